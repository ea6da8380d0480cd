// The two windows of the "Cópia de Segurança" menu, driven as a user
// would: a copy into a folder (remembered), then the copy read back with
// what it holds, a "Não" to the confirmation that changes nothing, and a
// "Sim" that puts the copy's data in place of the current data; and a start
// whose database file was lost, offered the restore before anything else.

#include "tests/backup/CopiaFixture.h"

#include "maintenance/TfrmCopiaSeguranca.h"
#include "backup/NomesCopia.h"
#include "maintenance/RestauracaoNaPartida.h"
#include "maintenance/TfrmRestaurarCopia.h"
#include "session/AppConfig.h"
#include "session/AppExit.h"
#include "session/IniFile.h"
#include "session/ConfigCopia.h"
#include "session/Tdm.h"
#include "tests/support/GuiDriver.h"
#include "ui/Accessibility.h"
#include "ui/MessageService.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QtTest>

class TstFrmCopia : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TestSession> s;
    QTemporaryDir pasta;
    QString copia;

    static void foto(QWidget* w, const char* nome)
    {
        if (!qEnvironmentVariableIsSet("LUMERIO_FOTOS"))
            return;
        QApplication::processEvents();
        w->grab().save(QDir(qEnvironmentVariable("LUMERIO_FOTOS")).filePath(QString::fromLatin1(nome)));
    }

private Q_SLOTS:
    void initTestCase()
    {
        s = std::make_unique<TestSession>(QDateTime(QDate(2026, 12, 13), QTime(18, 30)));
        CopiaFixture::preencher(*s);
    }
    void cleanupTestCase() { s.reset(); }

    // The first day: no folder chosen yet and no "copias" beside the
    // database. The window proposes a folder that exists, and "Fazer Cópia"
    // works as proposed.
    void primeiraCopiaNaPastaProposta()
    {
        QVERIFY(ConfigCopia::pasta(s->dm().config()).isEmpty());
        const QString copias = NomesCopia::pastaPadrao(s->database().path());
        QVERIFY(!QFileInfo::exists(copias));
        RecordingMessageService caixas;
        TfrmCopiaSeguranca tela;
        tela.show();
        const QString proposta = gui::child<QLineEdit>(&tela, "edtPasta")->text();
        QCOMPARE(proposta, copias);
        QVERIFY(QFileInfo(proposta).isDir());
        gui::click(gui::child<QPushButton>(&tela, "btnCopiar"));
        QCOMPARE(caixas.shown().size(), 1);
        QVERIFY2(caixas.lastText().startsWith(QStringLiteral("Cópia de segurança gravada em:\n") + proposta),
                 qPrintable(caixas.lastText()));
        ConfigCopia::lembrarPasta(s->dm().config(), QString());
    }

    void fazerCopia()
    {
        RecordingMessageService caixas;
        TfrmCopiaSeguranca tela;
        QVERIFY(accessibleCaption(gui::child<QLineEdit>(&tela, "edtPasta")) == QStringLiteral("Pasta da cópia"));
        QCOMPARE(unnamedControls(&tela), QStringList());
        QVERIFY(!gui::child<QPushButton>(&tela, "btnCancelar")->isEnabled());
        QVERIFY(gui::child<QLabel>(&tela, "lblServidor")->isHidden());
        tela.show();
        gui::retype(gui::child<QLineEdit>(&tela, "edtPasta"), pasta.path());
        foto(&tela, "copia-antes.png");
        // The bar moves with the tables, the window still drawing meanwhile.
        QVector<int> valores;
        connect(gui::child<QProgressBar>(&tela, "pbProgresso"), &QProgressBar::valueChanged, &tela, [&](int v) {
            if (v > 0 && v < 100 && valores.isEmpty())
                foto(&tela, "copia-andamento.png");
            valores << v;
        });
        gui::click(gui::child<QPushButton>(&tela, "btnCopiar"));
        QCOMPARE(caixas.shown().size(), 1);
        QCOMPARE(caixas.shown().first().kind, MessageService::Kind::Information);
        copia = tela.ultimaCopia();
        QCOMPARE(QFileInfo(copia).fileName(), QStringLiteral("LUMERIO-2026-12-13-1830.fbk"));
        QVERIFY2(caixas.lastText().startsWith(QStringLiteral("Cópia de segurança gravada em:\n") + copia + QStringLiteral("\nTamanho: ")),
                 qPrintable(caixas.lastText()));
        QCOMPARE(gui::child<QProgressBar>(&tela, "pbProgresso")->value(), 100);
        QVERIFY2(valores.size() > 3, qPrintable(QString::number(valores.size())));
        QCOMPARE(ConfigCopia::pasta(s->dm().config()), pasta.path());
        QVERIFY(gui::child<QPushButton>(&tela, "btnCopiar")->isEnabled());
        foto(&tela, "copia-feita.png");

        // A second window starts on the remembered folder.
        TfrmCopiaSeguranca outra;
        QCOMPARE(gui::child<QLineEdit>(&outra, "edtPasta")->text(), pasta.path());
    }

    void restaurarCopia()
    {
        s->exec(QStringLiteral("UPDATE CLIENTE SET FANTASIA = 'ALTERADA' WHERE ID = 1"));
        RecordingMessageService caixas;
        TfrmRestaurarCopia tela;
        QCOMPARE(unnamedControls(&tela), QStringList());
        QVERIFY(!gui::child<QPushButton>(&tela, "btnRestaurar")->isEnabled());
        tela.show();
        gui::retype(gui::child<QLineEdit>(&tela, "edtArquivo"), copia);
        gui::click(gui::child<QPushButton>(&tela, "btnLer"));
        QVERIFY2(caixas.shown().isEmpty(), qPrintable(caixas.lastText()));
        QCOMPARE(gui::child<QLabel>(&tela, "lblResumo")->text(),
                 QStringLiteral("Cópia de 13/12/2026 18:30\nClientes: 2\nPedidos: 1\nContas: 1\nÚltimo pedido: 10/12/2026"));
        QVERIFY(gui::child<QPushButton>(&tela, "btnRestaurar")->isEnabled());
        foto(&tela, "restaurar-lida.png");

        caixas.answerNext(false);
        gui::click(gui::child<QPushButton>(&tela, "btnRestaurar"));
        QCOMPARE(caixas.shown().size(), 1);
        QCOMPARE(caixas.lastText(),
                 QStringLiteral("Os dados atuais serão substituídos pelos da cópia de 13/12/2026 18:30. Deseja continuar?"));
        QCOMPARE(scalar(s->connection(), QStringLiteral("SELECT FANTASIA FROM CLIENTE WHERE ID = 1")).toString(),
                 QStringLiteral("ALTERADA"));

        caixas.answerNext(true);
        gui::click(gui::child<QPushButton>(&tela, "btnRestaurar"));
        QCOMPARE(caixas.shown().size(), 3);
        QCOMPARE(caixas.shown().last().kind, MessageService::Kind::Information);
        QVERIFY2(caixas.lastText().startsWith(QStringLiteral("A cópia de 13/12/2026 18:30 foi restaurada.\nO banco anterior foi guardado em:\n")),
                 qPrintable(caixas.lastText()));
        QCOMPARE(scalar(s->connection(), QStringLiteral("SELECT FANTASIA FROM CLIENTE WHERE ID = 1")).toString(),
                 QStringLiteral("ANA CABELOS"));
        QCOMPARE(s->dm().cdsEmpresa->rowCount(), 1);
        QVERIFY(!gui::child<QPushButton>(&tela, "btnRestaurar")->isEnabled());
        foto(&tela, "restaurar-feita.png");
    }

    // The database file and its folder are gone: the start asks first; "Não"
    // opens nothing (the data module then says the file is missing), "Sim"
    // opens the restore window, and the start goes on with the copy's data.
    void bancoPerdidoNaPartida()
    {
        QTemporaryDir pastaNova;
        const QString banco = pastaNova.filePath(QStringLiteral("DADOS/DADOS.FDB"));
        IniFile::write(AppConfig(pastaNova.path()).path(), AppConfig::Section, AppConfig::DatabaseKey, banco);
        Tdm* sessao = dm;
        Tdm modulo(pastaNova.path());
        dm = &modulo;
        const auto volta = qScopeGuard([sessao] {
            dm = sessao;
            AppExit::reset();
        });
        RecordingMessageService caixas;
        QVERIFY(RestauracaoNaPartida::faltaOBanco(modulo.config()));

        bool aberta = false;
        caixas.answerNext(false);
        QVERIFY(!RestauracaoNaPartida::oferecer(modulo, [&] { aberta = true; }));
        QVERIFY(!aberta);
        QCOMPARE(caixas.lastText(), QStringLiteral("O banco de dados não foi encontrado em:\n%1\n\nSe você tem uma cópia "
                                                   "de segurança, pode restaurá-la agora. Deseja restaurar uma cópia de "
                                                   "segurança?").arg(banco));

        caixas.clear();
        caixas.answerNext(true); // restore now
        caixas.answerNext(true); // the copy's data in place
        QVERIFY(RestauracaoNaPartida::oferecer(modulo, [&] {
            aberta = true;
            TfrmRestaurarCopia tela;
            tela.show();
            gui::retype(gui::child<QLineEdit>(&tela, "edtArquivo"), copia);
            gui::click(gui::child<QPushButton>(&tela, "btnLer"));
            foto(&tela, "restaurar-na-partida.png");
            gui::click(gui::child<QPushButton>(&tela, "btnRestaurar"));
        }));
        QVERIFY(aberta);
        QCOMPARE(caixas.lastText(), QStringLiteral("A cópia de 13/12/2026 18:30 foi restaurada."));
        QVERIFY(!RestauracaoNaPartida::faltaOBanco(modulo.config()));
        QVERIFY(modulo.DataModuleCreate());
        QCOMPARE(CopiaFixture::contagens(*modulo.Conexao), CopiaFixture::contagens(s->connection()));
        QCOMPARE(modulo.cdsEmpresa->rowCount(), 1);
    }

    // A copy without its checksum beside it (made by gbak, or copied alone):
    // read, with the warning under what it holds.
    void copiaSemSomaAvisa()
    {
        QTemporaryDir d;
        const QString sozinha = d.filePath(QFileInfo(copia).fileName());
        QVERIFY(QFile::copy(copia, sozinha));
        RecordingMessageService caixas;
        TfrmRestaurarCopia tela;
        tela.show();
        gui::retype(gui::child<QLineEdit>(&tela, "edtArquivo"), sozinha);
        gui::click(gui::child<QPushButton>(&tela, "btnLer"));
        QVERIFY2(caixas.shown().isEmpty(), qPrintable(caixas.lastText()));
        const QString resumo = gui::child<QLabel>(&tela, "lblResumo")->text();
        QVERIFY2(resumo.contains(QStringLiteral("Clientes: 2")) && resumo.contains(QStringLiteral("não tem soma de verificação")),
                 qPrintable(resumo));
        QVERIFY(gui::child<QPushButton>(&tela, "btnRestaurar")->isEnabled());
        foto(&tela, "restaurar-sem-soma.png");
    }

    // Closing the window while nothing runs closes it; a different name in
    // the box makes the read copy no longer the one to restore.
    void trocarArquivoEsqueceLeitura()
    {
        RecordingMessageService caixas;
        TfrmRestaurarCopia tela;
        tela.show();
        gui::retype(gui::child<QLineEdit>(&tela, "edtArquivo"), copia);
        gui::click(gui::child<QPushButton>(&tela, "btnLer"));
        QVERIFY(gui::child<QPushButton>(&tela, "btnRestaurar")->isEnabled());
        QTest::keyClick(gui::child<QLineEdit>(&tela, "edtArquivo"), Qt::Key_X);
        QVERIFY(!gui::child<QPushButton>(&tela, "btnRestaurar")->isEnabled());
        QCOMPARE(gui::child<QLabel>(&tela, "lblResumo")->text(), QString());
    }
};

QTEST_MAIN(TstFrmCopia)
#include "tst_frm_copia.moc"
