// Hostile input in the backup and restore windows: folder and file names
// with quotes and other shell characters (taken as they are, never
// interpreted), 10,000 characters, a line break, and files that are not
// backups. Each is either done exactly as asked or refused with a message;
// the live database never changes and no half file is left.

#include "tests/backup/CopiaFixture.h"

#include "maintenance/TfrmCopiaSeguranca.h"
#include "maintenance/TfrmRestaurarCopia.h"
#include "backup/NomesCopia.h"
#include "session/Tdm.h"
#include "tests/support/GuiDriver.h"
#include "ui/MessageService.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

// One session serves the whole run, filled by the fixture; every row of both data-driven tests is
// checked afterwards against the table counts taken at the start. pasta must run before arquivo,
// because arquivo's good-copy row copies the backup that pasta left behind.
class TstHostilCopia : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TestSession> s;
    // Every folder the pasta rows create lives under this temporary directory, which is removed
    // when the test object is destroyed.
    QTemporaryDir raiz;
    QString contagem;
    // Path of the first backup written by a pasta row. If no pasta row succeeded it stays empty,
    // and the good-copy row's QFile::copy then fails.
    QString copiaBoa;

    // Returns every plain file in the folder, hidden ones too and not only .fbk, so any stray file
    // breaks the count of two. QDir's default name order puts the .fbk ahead of its .sha256.
    QStringList fbkSob(const QString& pasta) const
    {
        QStringList achados;
        const QStringList nomes = QDir(pasta).entryList(QDir::Files | QDir::Hidden);
        for (const QString& n : nomes)
            achados << n;
        return achados;
    }

private Q_SLOTS:
    void initTestCase()
    {
        s = std::make_unique<TestSession>(QDateTime(QDate(2026, 12, 13), QTime(18, 30)));
        CopiaFixture::preencher(*s);
        contagem = CopiaFixture::contagens(s->connection());
    }
    void cleanupTestCase() { s.reset(); }
    // Runs after each data row, so a row that touched the live database fails under its own name.
    void cleanup() { QCOMPARE(CopiaFixture::contagens(s->connection()), contagem); }

    void pasta_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<bool>("cria");
        QTest::addColumn<QString>("resposta");
        QTest::newRow("aspas") << "pasta \"com\" 'aspas'" << true << "Cópia de segurança gravada em:";
        QTest::newRow("shell") << "$(touch x); `rm -rf y` && | ; *" << true << "Cópia de segurança gravada em:";
        QTest::newRow("acentos e emoji") << "cópias ção 😀" << true << "Cópia de segurança gravada em:";
        QTest::newRow("10000 caracteres") << QString(10000, QLatin1Char('a')) << false << "não existe";
        QTest::newRow("quebra de linha") << "a\nb" << false << "caracteres inválidos";
        // A blank name is not joined under raiz (see caminho below), so the window gets only the
        // spaces and must ask for a folder.
        QTest::newRow("só espaços") << "   " << false << "Escolha a pasta";
    }
    void pasta()
    {
        QFETCH(QString, nome);
        QFETCH(bool, cria);
        QFETCH(QString, resposta);
        // Only a blank name is passed as it is; any other name is placed under raiz, so "a\nb"
        // becomes a path ending in a line break.
        const QString caminho = nome.trimmed().isEmpty() ? nome : raiz.filePath(nome);
        if (cria)
            QVERIFY(QDir().mkpath(caminho));
        RecordingMessageService caixas;
        TfrmCopiaSeguranca tela;
        tela.show();
        gui::child<QLineEdit>(&tela, "edtPasta")->setText(caminho);
        gui::click(gui::child<QPushButton>(&tela, "btnCopiar"));
        QCOMPARE(caixas.shown().size(), 1);
        QVERIFY2(caixas.lastText().contains(resposta), qPrintable(caixas.lastText().left(300)));
        if (cria) {
            // The copy and its checksum, under names the folder's own
            // characters never changed.
            const QStringList arquivos = fbkSob(caminho);
            QCOMPARE(arquivos.size(), 2);
            QVERIFY(arquivos.first().endsWith(QLatin1String(".fbk")));
            QCOMPARE(arquivos.last(), arquivos.first() + QStringLiteral(".sha256"));
            if (copiaBoa.isEmpty())
                copiaBoa = QDir(caminho).filePath(arquivos.first());
            // A file named x under raiz would mean the shell row's $(touch x) was run rather than
            // taken as part of the name.
            QVERIFY(!QFileInfo::exists(raiz.filePath(QStringLiteral("x"))));
        }
    }

    void arquivo_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QByteArray>("conteudo");
        QTest::addColumn<QString>("resposta");
        QTest::newRow("pdf") << "nota.pdf" << QByteArray("%PDF-1.4\n%%EOF\n") << "não é uma cópia";
        QTest::newRow("vazio") << "vazio.fbk" << QByteArray() << "está vazio";
        QTest::newRow("binário") << "lixo.fbk" << QByteArray(70000, '\x01') << "não é uma cópia";
        // At 200 characters or more nothing is written (see the else-if below), so the window sees
        // a path with no file behind it.
        QTest::newRow("10000 caracteres") << QString(10000, QLatin1Char('b')) << QByteArray() << "não existe";
        QTest::newRow("aspas, cópia boa") << "cópia \"boa\" 'x' $(y).fbk" << QByteArray("COPIA") << "";
    }
    void arquivo()
    {
        QFETCH(QString, nome);
        QFETCH(QByteArray, conteudo);
        QFETCH(QString, resposta);
        QTemporaryDir d;
        const QString caminho = d.filePath(nome);
        // Content "COPIA" asks for the backup pasta wrote, copied under this row's name full of
        // quotes and shell characters.
        if (conteudo == "COPIA")
            QVERIFY(QFile::copy(copiaBoa, caminho));
        else if (nome.size() < 200) {
            QFile f(caminho);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(conteudo);
        }
        RecordingMessageService caixas;
        TfrmRestaurarCopia tela;
        tela.show();
        gui::child<QLineEdit>(&tela, "edtArquivo")->setText(caminho);
        gui::click(gui::child<QPushButton>(&tela, "btnLer"));
        if (resposta.isEmpty()) {
            QVERIFY2(caixas.shown().isEmpty(), qPrintable(caixas.lastText()));
            // A readable backup is summarized without any message box and enables restoring; the
            // summary must report two customers.
            QVERIFY(gui::child<QLabel>(&tela, "lblResumo")->text().contains(QStringLiteral("Clientes: 2")));
            QVERIFY(gui::child<QPushButton>(&tela, "btnRestaurar")->isEnabled());
        } else {
            QCOMPARE(caixas.shown().size(), 1);
            QVERIFY2(caixas.lastText().contains(resposta), qPrintable(caixas.lastText().left(300)));
            // Every refusal ends by saying the current database was left as it was.
            QVERIFY2(caixas.lastText().endsWith(QStringLiteral("O banco de dados atual não foi alterado.")),
                     qPrintable(caixas.lastText().left(300)));
            QVERIFY(!gui::child<QPushButton>(&tela, "btnRestaurar")->isEnabled());
        }
        QVERIFY(s->connection().isOpen());
    }
};

QTEST_MAIN(TstHostilCopia)
#include "tst_hostil_copia.moc"
