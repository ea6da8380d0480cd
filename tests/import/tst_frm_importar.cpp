// The import window driven as a user would: a file with good rows and rows
// with errors, the counts and the red rows, "Importar", the errors saved
// beside the file, undo; and a picture of it at 1366x768.

#include "data/FbConnection.h"
#include "registries/TfrmImportar.h"
#include "session/Tdm.h"
#include "tests/support/ArquivosDeTeste.h"
#include "tests/support/GuiDriver.h"
#include "tests/support/TestDatabase.h"
#include "ui/MessageService.h"

#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

using namespace Importacao;

class TestFrmImportar : public QObject {
    Q_OBJECT
    std::unique_ptr<TestSession> m_sessao;
    QTemporaryDir m_dir;

private Q_SLOTS:
    void initTestCase()
    {
        pinTestLocale();
        m_sessao = std::make_unique<TestSession>();
        m_sessao->signIn(1, m_sessao->addCompany());
    }

    void importarSalvarErrosEDesfazer()
    {
        RecordingMessageService caixas;
        const QString arquivo = m_dir.filePath(QStringLiteral("contatos.csv"));
        arquivos::gravar(arquivo, "Nome;Celular;CPF\nAna Lima;(11) 99876-5432;98765432100\n"
                                  "=cmd|' /C calc'!A0;11 98888-7777;\nSem Telefone Bom;123;\n"
                                  "CPF Errado;21 97777-6666;98765432101\n");
        TfrmImportar janela;
        janela.resize(1366, 740);
        janela.show();
        janela.abrirArquivo(arquivo);
        auto* contagem = janela.findChild<QLabel*>(QStringLiteral("lblContagem"));
        QCOMPARE(contagem->text(), QStringLiteral("Novos: 2    Já cadastrados: 0    Com erro: 2"));
        auto* grade = janela.findChild<QTableView*>(QStringLiteral("gridPrevia"));
        const QModelIndex erro = grade->model()->index(2, 1);
        QCOMPARE(erro.data().toString(),
                 QStringLiteral("Com erro: telefone \"123\" não pode ser brasileiro (DDD e 8 ou 9 dígitos)"));
        QCOMPARE(erro.data(Qt::ForegroundRole).value<QBrush>().color(), QColor(0xC0, 0, 0));
        QVERIFY(janela.grab().save(QDir::temp().filePath(QStringLiteral("lumerio-importar.png"))));

        gui::click(janela.findChild<QPushButton*>(QStringLiteral("btnImportar")));
        QVERIFY2(caixas.lastText().startsWith(QStringLiteral("Importados: 2.")), qPrintable(caixas.lastText()));
        QCOMPARE(scalar(m_sessao->connection(), QStringLiteral("SELECT COUNT(*) FROM CLIENTE")).toInt(), 2);
        QCOMPARE(scalar(m_sessao->connection(), QStringLiteral("SELECT FANTASIA FROM CLIENTE WHERE DDD = '11' AND TELEFONE = '98888-7777'")).toString(),
                 QStringLiteral("=CMD|' /C CALC'!A0"));
        QCOMPARE(contagem->text(), QStringLiteral("Novos: 0    Já cadastrados: 2    Com erro: 2"));

        gui::click(janela.findChild<QPushButton*>(QStringLiteral("btnSalvarErros")));
        QFile erros(janela.caminhoDosErros());
        QVERIFY(erros.open(QIODevice::ReadOnly));
        const QString texto = QString::fromUtf8(erros.readAll());
        QVERIFY2(texto.contains(QStringLiteral("Sem Telefone Bom;123;;\"Linha 4: telefone \"\"123\"\"")), qPrintable(texto));

        caixas.answerNext(true);
        gui::click(janela.findChild<QPushButton*>(QStringLiteral("btnDesfazer")));
        QCOMPARE(caixas.lastText(), QStringLiteral("Removidos: 2."));
        QCOMPARE(scalar(m_sessao->connection(), QStringLiteral("SELECT COUNT(*) FROM CLIENTE")).toInt(), 0);
        QVERIFY(!janela.findChild<QPushButton*>(QStringLiteral("btnDesfazer"))->isEnabled());
    }

    void arquivoRuimDizPorque()
    {
        RecordingMessageService caixas;
        const QString arquivo = m_dir.filePath(QStringLiteral("renomeado.xlsx"));
        arquivos::gravar(arquivo, "isto é texto");
        TfrmImportar janela;
        janela.abrirArquivo(arquivo);
        QCOMPARE(caixas.shown().size(), 1);
        QVERIFY(caixas.lastText().contains(QStringLiteral("não é uma planilha XLSX válida")));
        QVERIFY(!janela.findChild<QPushButton*>(QStringLiteral("btnImportar"))->isEnabled());
    }
};

QTEST_MAIN(TestFrmImportar)
#include "tst_frm_importar.moc"
