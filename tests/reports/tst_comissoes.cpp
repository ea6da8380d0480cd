// The commission report against an independent sum: random orders of a
// month with items by several professionals, percents fixed on the item,
// overridden by the service or left to the professional, some orders
// reversed and some emitted in the next month. The report's items, its
// subtotals and its total must match what plain integer arithmetic over the
// raw rows gives. Also the printout (PDF) and the dashboard's sales per
// professional.

#include "data/FbConnection.h"
#include "report/ReportDocument.h"
#include "report/ReportRenderer.h"
#include "reports/TfrmDashboard.h"
#include "reports/TfrmRelComissoes.h"
#include "sales/PedidoProfissional.h"
#include "tests/support/TestDatabase.h"
#include "ui/MessageService.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <map>

namespace {
const QDate kMes(2026, 12, 1);
}

class TestComissoes : public QObject {
    Q_OBJECT
    std::unique_ptr<TestSession> m_session;
    std::unique_ptr<RecordingMessageService> m_msg;

    void exec(const QString& sql) { m_session->exec(sql); }

private Q_SLOTS:
    void initTestCase()
    {
        m_session = std::make_unique<TestSession>();
        m_session->signIn(1, m_session->addCompany());
        m_msg = std::make_unique<RecordingMessageService>();
        addSalonCustomers(*m_session);
        // Three professionals: 40 %, 12,5 % and none.
        exec("INSERT INTO USUARIO (ID, NOME, VENDEDOR, ATENDE_AGENDA, COMISSAO) VALUES (10, 'ALICE', 'T', 'T', 40)");
        exec("INSERT INTO USUARIO (ID, NOME, VENDEDOR, ATENDE_AGENDA, COMISSAO) VALUES (11, 'BEATRIZ', 'T', 'T', 12.5)");
        exec("INSERT INTO USUARIO (ID, NOME, VENDEDOR, ATENDE_AGENDA) VALUES (12, 'CARLA', 'T', 'T')");
        // Services: one with its own 33,33 %, two without.
        exec("INSERT INTO PRODUTO (ID, DESCRICAO, VALORUNIT, COMISSAO) VALUES (50, 'COLORAÇÃO', 180.00, 33.33)");
        exec("INSERT INTO PRODUTO (ID, DESCRICAO, VALORUNIT) VALUES (51, 'CORTE', 59.99)");
        exec("INSERT INTO PRODUTO (ID, DESCRICAO, VALORUNIT) VALUES (52, 'ESCOVA', 0.05)");

        QRandomGenerator rng(26);
        int item = 1;
        for (int pedido = 1; pedido <= 60; ++pedido) {
            const int dia = 1 + int(rng.bounded(31));
            const bool proximoMes = rng.bounded(8) == 0;
            const bool estornado = rng.bounded(6) == 0;
            const QDate emissao = proximoMes ? QDate(2027, 1, dia) : QDate(2026, 12, dia);
            const QString data = emissao.toString(QStringLiteral("dd.MM.yyyy"));
            exec(QStringLiteral("INSERT INTO PEDIDO (ID, ID_CLIENTE, VALOR, DATA, DATA_EMISS, EMITIDO, ESTORNADO) "
                                "VALUES (%1, %2, 0, '%3', %4, '%5', %6)")
                     .arg(pedido)
                     .arg(1 + pedido % 2)
                     .arg(data, estornado ? QStringLiteral("NULL") : QStringLiteral("'%1'").arg(data),
                          estornado ? QStringLiteral("F") : QStringLiteral("T"),
                          estornado ? QStringLiteral("'T'") : QStringLiteral("NULL")));
            const int itens = 1 + int(rng.bounded(3));
            for (int i = 0; i < itens; ++i, ++item) {
                const int produto = 50 + int(rng.bounded(3));
                const int profissional = rng.bounded(5) == 0 ? 0 : 10 + int(rng.bounded(3));
                const qint64 centavos = 1 + rng.bounded(50000);
                // Some items keep a percent of their own (fixed when sold).
                const QString fixo = rng.bounded(3) == 0 ? QStringLiteral("%1.%2").arg(rng.bounded(100)).arg(rng.bounded(100), 2, 10, QLatin1Char('0'))
                                                         : QStringLiteral("NULL");
                exec(QStringLiteral("INSERT INTO ITENS_PEDIDO (ID, ID_PEDIDO, ID_PRODUTO, DESCRICAO, VALORUNIT, QTDE, "
                                    "VALORTOTAL, ID_PROFISSIONAL, COMISSAO) VALUES (%1, %2, %3, 'ITEM %1', %4, 1, %4, "
                                    "%5, %6)")
                         .arg(item)
                         .arg(pedido)
                         .arg(produto)
                         .arg(Decimal::fromCents(centavos).toPlainString(),
                              profissional ? QString::number(profissional) : QStringLiteral("NULL"), fixo));
            }
        }
    }
    void cleanupTestCase()
    {
        m_msg.reset();
        m_session.reset();
    }

    void matchesAnIndependentSum()
    {
        // Independent: raw rows, integer centavos and hundredths of a percent.
        const ResultSet rs = m_session->connection().select(QStringLiteral(
            "SELECT I.ID_PROFISSIONAL, CAST(I.VALORTOTAL * 100 AS BIGINT), "
            "CAST(COALESCE(I.COMISSAO, PR.COMISSAO, U.COMISSAO, 0) * 100 AS BIGINT) "
            "FROM ITENS_PEDIDO I JOIN PEDIDO P ON P.ID = I.ID_PEDIDO JOIN PRODUTO PR ON PR.ID = I.ID_PRODUTO "
            "JOIN USUARIO U ON U.ID = I.ID_PROFISSIONAL "
            "WHERE P.EMITIDO = 'T' AND P.DATA_EMISS BETWEEN '01.12.2026' AND '31.12.2026'"));
        std::map<int, qint64> esperado;
        qint64 total = 0;
        int itens = 0;
        for (const Row& r : rs.rows) {
            const qint64 produto = r.value(1).toLongLong() * r.value(2).toLongLong();
            const qint64 c = produto / 10000 + (produto % 10000 >= 5000 ? 1 : 0);
            esperado[r.value(0).toInt()] += c;
            total += c;
            ++itens;
        }
        QVERIFY(itens > 40);

        TfrmRelComissoes frm;
        frm.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frm));
        QCOMPARE(frm.total().cents(), total);
        ClientDataSet* cds = frm.cdsVendas;
        int linhas = 0;
        std::map<int, qint64> subtotais;
        for (int r = 0; r < cds->rowCount(); ++r) {
            const int prof = cds->rowValue(r, QStringLiteral("ID_PROFISSIONAL")).toInt();
            if (cds->rowValue(r, QStringLiteral("TIPO")).toInt() == 1) {
                subtotais[prof] = cds->rowValue(r, QStringLiteral("SUBTOTAL")).value<Decimal>().cents();
                continue;
            }
            ++linhas;
            const Decimal valor = cds->rowValue(r, QStringLiteral("VALOR")).value<Decimal>();
            const Decimal pct = cds->rowValue(r, QStringLiteral("PERCENTUAL")).value<Decimal>();
            QCOMPARE(cds->rowValue(r, QStringLiteral("COMISSAO")).value<Decimal>(),
                     PedidoProfissional::comissao(valor, pct));
        }
        QCOMPARE(linhas, itens);
        QCOMPARE(subtotais, esperado);
    }

    void printedReport()
    {
        TfrmRelComissoes frm;
        frm.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frm));
        const ReportTable t = frm.tabelaImpressa();
        QVERIFY(t.headings.join(QLatin1Char(' ')).contains(QStringLiteral("Dezembro de 2026")));
        QVERIFY(t.headings.join(QLatin1Char(' ')).contains(QStringLiteral("metade para cima")));
        QCOMPARE(t.totals.first().second, moneyTextOf(frm.total()));
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("comissoes.pdf"));
        writeReportPdf(ReportRenderer(reportTableDefinition(t), reportTableData(t)).prepare(), pdf);
        if (!qEnvironmentVariableIsEmpty("LUMERIO_GRAVAR_TELAS"))
            QFile::copy(pdf, qEnvironmentVariable("LUMERIO_GRAVAR_TELAS") + QStringLiteral("/comissoes.pdf"));
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        if (pdftotext.isEmpty())
            QSKIP("pdftotext is not installed");
        QProcess p;
        p.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY(p.waitForFinished());
        const QString texto = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY(texto.contains(QStringLiteral("SUBTOTAL ALICE")));
        QVERIFY(texto.contains(QStringLiteral("TOTAL DE COMISSÕES")));
    }

    void dashboardSalesPerProfessional()
    {
        TfrmDashboard frm;
        frm.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frm));
        const qint64 esperado = scalar(m_session->connection(),
                                       QStringLiteral("SELECT CAST(SUM(I.VALORTOTAL) * 100 AS BIGINT) FROM ITENS_PEDIDO I "
                                                      "JOIN PEDIDO P ON P.ID = I.ID_PEDIDO WHERE P.EMITIDO = 'T' AND "
                                                      "P.DATA_EMISS BETWEEN '01.12.2026' AND '31.12.2026'"))
                                    .toLongLong();
        qint64 soma = 0;
        ClientDataSet* cds = frm.cdsVendasProfissional();
        for (int r = 0; r < cds->rowCount(); ++r)
            soma += cds->rowValue(r, QStringLiteral("TOTAL_VALOR")).value<Decimal>().cents();
        QCOMPARE(soma, esperado);
        QVERIFY(cds->rowCount() >= 3);
    }

private:
    static QString moneyTextOf(Decimal d);
};

#include "ui/DisplayFormat.h"
QString TestComissoes::moneyTextOf(Decimal d)
{
    return moneyText(d);
}

QTEST_MAIN(TestComissoes)
#include "tst_comissoes.moc"
