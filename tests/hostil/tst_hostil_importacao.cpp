// Hostile texts in the cells of an imported file, through the import
// window: each is either refused with a clear message (the file, or the row
// with its reason) or stored exactly as the preview showed it; nothing else
// changes. One window and one database serve every case.

#include "data/Decimal.h"
#include "data/FbConnection.h"
#include "registries/TfrmImportar.h"
#include "reports/ExportTabela.h"
#include "session/Tdm.h"
#include "tests/support/GuiDriver.h"
#include "tests/support/HostileSweep.h"
#include "tests/support/TestDatabase.h"

#include <QComboBox>
#include <QPushButton>
#include <QtTest>

using namespace Importacao;

// One window and one session serve every row. Each row that imports wipes its table and the import
// log afterwards, so every row starts from the same data.
class TestHostilImportacao : public QObject {
    Q_OBJECT
    std::unique_ptr<TestSession> m_sessao;
    std::unique_ptr<TfrmImportar> m_janela;
    QTemporaryDir m_dir;

private Q_SLOTS:
    void initTestCase()
    {
        pinTestLocale();
        m_sessao = std::make_unique<TestSession>();
        m_sessao->signIn(1, m_sessao->addCompany());
        m_janela = std::make_unique<TfrmImportar>();
    }
    void cleanupTestCase()
    {
        m_janela.reset();
        m_sessao.reset();
    }

    void celulaHostil_data()
    {
        QTest::addColumn<int>("cadastro");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("texto");
        struct Coluna {
            Cadastro cadastro;
            const char* titulo;
            const char* campo;
            hostil::Tipo tipo;
        };
        // Each column is swept with the hostile texts of its kind; the CPF column takes the
        // Dinheiro set.
        const Coluna colunas[] = {{Cadastro::Clientes, "Nome", "FANTASIA", hostil::Tipo::Texto},
                                  {Cadastro::Clientes, "Obs", "OBS", hostil::Tipo::Texto},
                                  {Cadastro::Clientes, "CPF", "CNPJ", hostil::Tipo::Dinheiro},
                                  {Cadastro::Produtos, "Descrição", "DESCRICAO", hostil::Tipo::Texto},
                                  {Cadastro::Produtos, "Preço", "VALORUNIT", hostil::Tipo::Dinheiro}};
        for (const Coluna& c : colunas) {
            const QStringList textos = hostil::textosHostis(c.tipo);
            // Rows are named by field and index, such as OBS/3.
            for (int i = 0; i < textos.size(); ++i)
                QTest::addRow("%s/%d", c.campo, i) << int(c.cadastro) << QString::fromUtf8(c.titulo)
                                                    << QString::fromLatin1(c.campo) << textos[i];
        }
    }

    void celulaHostil()
    {
        QFETCH(int, cadastro);
        QFETCH(QString, titulo);
        QFETCH(QString, campo);
        QFETCH(QString, texto);
        RecordingMessageService caixas;
        const Cadastro c = Cadastro(cadastro);
        const QString tabela = tabelaDoCadastro(c);
        // A row with the hostile cell and the others good: a name (or a
        // description) and a phone, so the row stands on the hostile text.
        TabelaExportada arquivo;
        // Example: Clientes with Obs gives the columns Nome, Obs and Celular, and the row
        // "Registro Bom", the hostile text, the phone. With Nome, the hostile text is the name
        // itself and there are only two columns.
        const QString nome = c == Cadastro::Produtos ? QStringLiteral("Descrição") : QStringLiteral("Nome");
        arquivo.colunas.append({nome, ColunaExportada::Tipo::Texto});
        if (titulo != nome)
            arquivo.colunas.append({titulo, ColunaExportada::Tipo::Texto});
        arquivo.colunas.append({QStringLiteral("Celular"), ColunaExportada::Tipo::Texto});
        QVector<QVariant> linha{titulo == nome ? texto : QStringLiteral("Registro Bom")};
        if (titulo != nome)
            linha.append(texto);
        linha.append(QStringLiteral("(11) 99876-5432"));
        arquivo.linhas.append(linha);
        const QString caminho = m_dir.filePath(QStringLiteral("hostil.csv"));
        // Written as CSV, so the hostile text reaches the window through the file's own quoting.
        exportarCsv(arquivo, caminho);

        FbConnection& conexao = m_sessao->connection();
        // A snapshot of the table, compared afterwards to prove that a refusal stored nothing.
        const QMap<QString, QString> antes = hostil::linhas(conexao, tabela);
        // The index is the Cadastro number itself, which relies on the combo's items following
        // Cadastro's order.
        m_janela->findChild<QComboBox*>(QStringLiteral("cbCadastro"))->setCurrentIndex(cadastro);
        m_janela->abrirArquivo(caminho);
        const Previa& previa = m_janela->previa();
        // There are three outcomes: the whole file refused with a message, the row marked with an
        // error and nothing importable, or the row new and imported.
        if (previa.linhas.isEmpty()) {
            QVERIFY2(hostil::mensagemClara(caixas.lastText()), qPrintable(caixas.lastText()));
            QCOMPARE(hostil::linhas(conexao, tabela), antes);
            return;
        }
        // The file holds a single data row, so the first preview row is the hostile one.
        const LinhaAnalisada l = previa.linhas.first();
        if (l.veredito == Veredito::ComErro) {
            QVERIFY2(hostil::mensagemClara(l.motivo), qPrintable(l.motivo));
            // An error row on its own leaves nothing to import.
            QVERIFY(!m_janela->findChild<QPushButton*>(QStringLiteral("btnImportar"))->isEnabled());
            QCOMPARE(hostil::linhas(conexao, tabela), antes);
            return;
        }
        QCOMPARE(l.veredito, Veredito::Novo);
        gui::click(m_janela->findChild<QPushButton*>(QStringLiteral("btnImportar")));
        QVERIFY2(caixas.lastText().startsWith(QStringLiteral("Importados: 1.")), qPrintable(caixas.lastText()));
        const QVariant esperado = l.valores.value(campo);
        // The newest row by ID is the one just imported.
        const QVariant gravado = scalar(conexao, QStringLiteral("SELECT FIRST 1 %1 FROM %2 ORDER BY ID DESC").arg(campo, tabela));
        // The stored value must equal what the preview showed, ignoring surrounding spaces.
        QCOMPARE(plainText(gravado).trimmed(), plainText(esperado).trimmed());
        QCOMPARE(hostil::linhas(conexao, tabela).size(), antes.size() + 1);
        // Both are cleared so the next row starts from an empty table and an empty import log, as
        // this one did.
        m_sessao->exec(QStringLiteral("DELETE FROM IMPORTACAO"));
        m_sessao->exec(QStringLiteral("DELETE FROM ") + tabela);
    }
};

QTEST_MAIN(TestHostilImportacao)
#include "tst_hostil_importacao.moc"
