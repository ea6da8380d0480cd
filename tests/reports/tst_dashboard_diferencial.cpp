// The dashboard's figures are summed straight from PARCELA and CONTA; the
// ledger procedure CAIXA is the reference. On random rows (fixed seeds) with
// settled and open installments, amounts paid and not, payment dates with
// and without a settled status, missing payment types, installments without
// an account and accounts of neither kind, every cache must hold exactly the
// rows and values that the query over CAIXA gives, month by month. Also the
// start-up step that creates the indexes those queries read through.

#include "session/Tdm.h"
#include "session/VerificaEstruturaRelatorios.h"
#include "reports/DashboardConsultas.h"
#include "reports/TfrmDashboard.h"
#include "reports/TfrmRelProdutosMaisVendidos.h"
#include "reports/TfrmRelVendasCliente.h"
#include "reports/TfrmRelVendasMensal.h"
#include "tests/support/TestDatabase.h"
#include "ui/MessageService.h"

#include <QRandomGenerator>
#include <QtTest>

namespace {

// The dashboard's queries over the cash-flow ledger, as first written.
const QString MesAno = QStringLiteral(" AND EXTRACT(MONTH FROM C.DATA_PAGTO) =:MES AND EXTRACT(YEAR FROM C.DATA_PAGTO)  =:ANO ");

QString referencia(const QString& cache)
{
    if (cache == QLatin1String("ReceitaDiaria") || cache == QLatin1String("DespesaDiaria"))
        return QStringLiteral("SELECT EXTRACT(DAY FROM C.DATA_PAGTO)AS DIA, CAST(SUM(C.VALOR) AS NUMERIC(18, 2)) AS TOTAL_VALOR "
                              "FROM CAIXA C WHERE C.TIPO = '%1' AND C.DATA_PAGTO IS NOT NULL")
                   .arg(cache == QLatin1String("ReceitaDiaria") ? QLatin1Char('R') : QLatin1Char('P'))
               + MesAno + QStringLiteral("GROUP BY C.DATA_PAGTO");
    if (cache == QLatin1String("ReceitasRecebimento") || cache == QLatin1String("DespesaPagamento"))
        return QStringLiteral("SELECT C.TIPO_RECEBIMENTO, CAST(SUM(C.VALOR) AS NUMERIC(18, 2)) AS TOTAL_VALOR "
                              "FROM CAIXA C WHERE C.TIPO = '%1' AND C.STATUS = 'PG'")
                   .arg(cache == QLatin1String("ReceitasRecebimento") ? QLatin1Char('R') : QLatin1Char('P'))
               + MesAno + QStringLiteral("GROUP BY C.TIPO_RECEBIMENTO");
    return QStringLiteral("SELECT EXTRACT(DAY FROM C.DATA_PAGTO) AS DIA, "
                          "COALESCE(CASE WHEN C.TIPO = 'R' THEN CAST(SUM(C.VALOR) AS NUMERIC(18, 2)) END,0) AS RECEBER, "
                          "COALESCE(CASE WHEN C.TIPO = 'P' THEN CAST(SUM(C.VALOR) AS NUMERIC(18, 2)) END,0) AS PAGAR "
                          "FROM CAIXA C WHERE C.STATUS = 'PG'")
           + MesAno + QStringLiteral("GROUP BY C.DATA_PAGTO, C.TIPO");
}

QString direta(const QString& cache)
{
    if (cache == QLatin1String("ReceitaDiaria"))
        return DashboardConsultas::receitaDiaria();
    if (cache == QLatin1String("DespesaDiaria"))
        return DashboardConsultas::despesaDiaria();
    if (cache == QLatin1String("ReceitasRecebimento"))
        return DashboardConsultas::receitasRecebimento();
    if (cache == QLatin1String("DespesaPagamento"))
        return DashboardConsultas::despesaPagamento();
    return DashboardConsultas::caixa();
}

QString texto(const QVariant& v)
{
    return plainText(v, QStringLiteral("∅"));
}

QStringList linhas(const ResultSet& rs)
{
    QStringList out;
    for (const Row& r : rs.rows) {
        QStringList campos;
        for (const QVariant& v : r)
            campos << texto(v);
        out << campos.join(QLatin1Char('|'));
    }
    out.sort();
    return out;
}

QVariant talvez(QRandomGenerator& rnd, int chanceDeNulo, const QVariant& valor)
{
    return int(rnd.bounded(100)) < chanceDeNulo ? QVariant() : valor;
}

// Customers, suppliers, orders and accounts of every kind, and installments
// around December 2026 (November to January), in one transaction.
void semear(TestSession& s, quint32 semente, int parcelas)
{
    QRandomGenerator rnd(semente);
    FbConnection& c = s.connection();
    FbTransaction t(c);
    for (int i = 1; i <= 20; ++i) {
        c.execute(QStringLiteral("INSERT INTO CLIENTE (ID, FANTASIA, RAZAOSOCIAL) VALUES (%1, 'CLI %1', 'CLIENTE %1')").arg(i),
                  {}, &t);
        c.execute(QStringLiteral("INSERT INTO FORNECEDOR (ID, FANTASIA, RAZAOSOCIAL) VALUES (%1, 'FOR %1', 'FORN %1')").arg(i),
                  {}, &t);
        c.execute(QStringLiteral("INSERT INTO PEDIDO (ID, ID_CLIENTE, VALOR, EMITIDO) VALUES (%1, %1, 10, 'T')").arg(i), {}, &t);
    }
    const int contas = 60;
    const char* tipos[] = {"R", "R", "R", "P", "P", "X"};
    for (int i = 1; i <= contas; ++i) {
        const QString tipo = QString::fromLatin1(tipos[rnd.bounded(6)]);
        SqlParams p;
        p.set(QStringLiteral("ID"), i);
        p.set(QStringLiteral("T"), talvez(rnd, 5, tipo));
        p.set(QStringLiteral("O"), tipo == QLatin1String("P") ? QStringLiteral("FOR") : QStringLiteral("CLI"));
        p.set(QStringLiteral("E"), int(rnd.bounded(20)) + 1);
        p.set(QStringLiteral("PED"), tipo == QLatin1String("R") ? talvez(rnd, 50, int(rnd.bounded(20)) + 1) : QVariant());
        c.execute(QStringLiteral("INSERT INTO CONTA (ID, DESCRICAO, TIPO, ORIGEM, ID_EMPRESA, ID_PEDIDO) "
                                 "VALUES (:ID, 'CONTA', :T, :O, :E, :PED)"),
                  p, &t);
    }
    const QString meios[] = {QStringLiteral("DINHEIRO"), QStringLiteral("CARTÃO CRÉDITO"), QStringLiteral("CARTÃO DÉBITO"),
                             QStringLiteral("PIX")};
    const QDate inicio(2026, 11, 1);
    for (int i = 1; i <= parcelas; ++i) {
        const QDate pagamento = inicio.addDays(rnd.bounded(92));
        const bool paga = rnd.bounded(100) < 70;
        SqlParams p;
        p.set(QStringLiteral("ID"), i);
        p.set(QStringLiteral("C"), talvez(rnd, 3, int(rnd.bounded(contas)) + 1));
        p.set(QStringLiteral("V"), talvez(rnd, 2, QVariant::fromValue(Decimal::fromCents(rnd.bounded(1, 500000)))));
        p.set(QStringLiteral("VP"), paga ? talvez(rnd, 20, QVariant::fromValue(Decimal::fromCents(rnd.bounded(1, 500000))))
                                         : QVariant());
        p.set(QStringLiteral("VENC"), pagamento.addDays(-int(rnd.bounded(30))));
        // Mostly consistent, sometimes a payment date without the settled status and the other way round.
        p.set(QStringLiteral("PAG"), paga ? talvez(rnd, 5, pagamento) : talvez(rnd, 90, pagamento));
        p.set(QStringLiteral("ST"), paga ? talvez(rnd, 5, QStringLiteral("PG")) : QVariant());
        p.set(QStringLiteral("TR"), paga ? talvez(rnd, 10, meios[rnd.bounded(4)]) : QVariant());
        c.execute(QStringLiteral("INSERT INTO PARCELA (ID, ID_CONTA, VALOR, VALOR_PAGO, DATA_VENC, DATA_PAGTO, STATUS, "
                                 "TIPO_RECEBIMENTO) VALUES (:ID, :C, :V, :VP, :VENC, :PAG, :ST, :TR)"),
                  p, &t);
    }
    t.commit();
}

// Orders over three months, some open, some reversed, with items.
void semearVendas(TestSession& s, quint32 semente)
{
    QRandomGenerator rnd(semente);
    FbConnection& c = s.connection();
    FbTransaction t(c);
    for (int i = 1; i <= 30; ++i) {
        SqlParams p;
        p.set(QStringLiteral("ID"), i);
        p.set(QStringLiteral("DDD"), talvez(rnd, 30, QStringLiteral("11")));
        p.set(QStringLiteral("TEL"), talvez(rnd, 30, QStringLiteral("99999-0000")));
        c.execute(QStringLiteral("INSERT INTO CLIENTE (ID, FANTASIA, RAZAOSOCIAL, DDD, TELEFONE) "
                                 "VALUES (:ID, 'CLI', 'CLIENTE', :DDD, :TEL)"), p, &t);
        c.execute(QStringLiteral("INSERT INTO PRODUTO (ID, DESCRICAO) VALUES (%1, 'PRODUTO %1')").arg(i), {}, &t);
    }
    int item = 1;
    for (int i = 1; i <= 400; ++i) {
        const QDate emissao = QDate(2026, 11, 1).addDays(rnd.bounded(92));
        const int estado = int(rnd.bounded(10)); // 0 open, 1 reversed, else emitted
        SqlParams p;
        p.set(QStringLiteral("ID"), i);
        p.set(QStringLiteral("CLI"), talvez(rnd, 5, int(rnd.bounded(30)) + 1));
        p.set(QStringLiteral("V"), talvez(rnd, 3, QVariant::fromValue(Decimal::fromCents(rnd.bounded(1, 90000)))));
        p.set(QStringLiteral("D"), emissao.addDays(-int(rnd.bounded(40))));
        p.set(QStringLiteral("E"), estado >= 2 ? QVariant(emissao) : QVariant());
        p.set(QStringLiteral("EM"), estado >= 2 ? QStringLiteral("T") : QStringLiteral("F"));
        c.execute(QStringLiteral("INSERT INTO PEDIDO (ID, ID_CLIENTE, VALOR, DATA, DATA_EMISS, EMITIDO) "
                                 "VALUES (:ID, :CLI, :V, :D, :E, :EM)"), p, &t);
        for (int k = 0; k < 3; ++k) {
            SqlParams q;
            q.set(QStringLiteral("ID"), item++);
            q.set(QStringLiteral("PED"), i);
            q.set(QStringLiteral("PROD"), int(rnd.bounded(30)) + 1);
            q.set(QStringLiteral("Q"), QVariant::fromValue(Decimal::fromCents(rnd.bounded(1, 1000))));
            q.set(QStringLiteral("T"), QVariant::fromValue(Decimal::fromCents(rnd.bounded(1, 30000))));
            q.set(QStringLiteral("E"), estado >= 2 ? QVariant(emissao) : QVariant());
            q.set(QStringLiteral("EM"), estado >= 2 ? QStringLiteral("T") : estado == 1 ? QStringLiteral("F") : QString());
            c.execute(QStringLiteral("INSERT INTO ITENS_PEDIDO (ID, ID_PEDIDO, ID_PRODUTO, QTDE, VALORTOTAL, DATA_EMISS, EMITIDO) "
                                     "VALUES (:ID, :PED, :PROD, :Q, :T, :E, :EM)"), q, &t);
        }
    }
    t.commit();
}

// The reports' queries as first written, with EXTRACT alone and the
// customer's total as a subquery per customer.
const char* const RelatorioMensal =
    "SELECT P.ID AS NUM_PEDIDO, P.ID_EMP, P.DATA, P.DATA_EMISS, C.ID AS COD_CLIENTE, C.FANTASIA, C.RAZAOSOCIAL, "
    "'('||C.DDD||')'||C.TELEFONE AS TELEFONE, P.CONDPAGTO, P.OBS, P.VALOR AS TOTAL_PEDIDO FROM PEDIDO P "
    "LEFT JOIN CLIENTE C ON C.ID = P.ID_CLIENTE WHERE P.DATA_EMISS IS NOT NULL AND P.EMITIDO = 'T' "
    "AND EXTRACT(MONTH FROM P.DATA_EMISS ) = :MES AND EXTRACT(YEAR FROM P.DATA_EMISS ) = :ANO ORDER BY P.DATA_EMISS";
const char* const RelatorioCliente =
    "SELECT C.ID AS COD_CLIENTE, C.FANTASIA, C.RAZAOSOCIAL, '('||C.DDD||')'||C.TELEFONE AS TELEFONE, "
    "COALESCE((SELECT CAST(SUM(P.VALOR) AS NUMERIC(15,2)) FROM PEDIDO P WHERE P.id_cliente = C.ID "
    "AND P.DATA_EMISS IS NOT NULL AND P.EMITIDO = 'T' AND EXTRACT(MONTH FROM P.DATA_EMISS ) = :MES "
    "AND EXTRACT(YEAR FROM P.DATA_EMISS ) = :ANO), 0) AS TOTAL_PEDIDO FROM CLIENTE C ORDER BY TOTAL_PEDIDO DESC";
const char* const RelatorioProdutos =
    "SELECT I.ID_PRODUTO AS COD_PRODUTO, PROD.DESCRICAO, CAST(SUM(I.QTDE) AS NUMERIC(18, 2)) AS QTDE, "
    "CAST(SUM(I.VALORTOTAL) AS NUMERIC(18, 2)) AS TOTAL_VALOR FROM ITENS_PEDIDO I "
    "LEFT JOIN PRODUTO PROD ON PROD.ID = I.ID_PRODUTO WHERE I.DATA_EMISS IS NOT NULL AND I.EMITIDO = 'T' "
    "AND EXTRACT(MONTH FROM I.DATA_EMISS ) = :MES AND EXTRACT(YEAR FROM I.DATA_EMISS ) = :ANO "
    "GROUP BY I.ID_PRODUTO, PROD.DESCRICAO ORDER BY SUM(I.VALORTOTAL) DESC";

} // namespace

class TestDashboardDiferencial : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cachesMatchTheLedger_data()
    {
        QTest::addColumn<quint32>("semente");
        QTest::newRow("semente 1") << 1u;
        QTest::newRow("semente 2") << 20261213u;
        QTest::newRow("semente 3") << 777u;
    }
    void cachesMatchTheLedger()
    {
        QFETCH(quint32, semente);
        TestSession s;
        semear(s, semente, 1500);
        const QStringList caches = {QStringLiteral("ReceitaDiaria"), QStringLiteral("ReceitasRecebimento"),
                                    QStringLiteral("DespesaDiaria"), QStringLiteral("DespesaPagamento"),
                                    QStringLiteral("Caixa")};
        const QVector<QPair<int, int>> periodos = {{11, 2026}, {12, 2026}, {1, 2027}, {2, 2027}, {12, 2025}};
        int comparadas = 0;
        for (const auto& [mes, ano] : periodos) {
            SqlParams p;
            p.set(QStringLiteral("MES"), mes);
            p.set(QStringLiteral("ANO"), ano);
            for (const QString& cache : caches) {
                const QStringList esperado = linhas(s.connection().select(referencia(cache), p));
                const QStringList obtido = linhas(s.connection().select(direta(cache), p));
                QVERIFY2(obtido == esperado, qPrintable(QStringLiteral("%1 %2/%3:\nesperado %4\nobtido   %5")
                                                           .arg(cache).arg(mes).arg(ano)
                                                           .arg(esperado.join(QLatin1String(" ; ")),
                                                                obtido.join(QLatin1String(" ; ")))));
                comparadas += int(esperado.size());
            }
        }
        QVERIFY2(comparadas > 200, "the seeded months should give many rows to compare");

        // And the screen's caches themselves, opened on the current month.
        TfrmDashboard frm;
        frm.show();
        QApplication::processEvents();
        SqlParams dezembro;
        dezembro.set(QStringLiteral("MES"), 12);
        dezembro.set(QStringLiteral("ANO"), 2026);
        const QVector<QPair<QString, ClientDataSet*>> naTela = {
            {QStringLiteral("ReceitaDiaria"), frm.cdsReceitaDiaria()},
            {QStringLiteral("ReceitasRecebimento"), frm.cdsReceitasRecebimento()},
            {QStringLiteral("DespesaDiaria"), frm.cdsDespesaDiaria()},
            {QStringLiteral("DespesaPagamento"), frm.cdsDespesaPagamento()},
            {QStringLiteral("Caixa"), frm.cdsCaixa()}};
        for (const auto& [cache, cds] : naTela) {
            QStringList guardadas;
            for (int r = 0; r < cds->rowCount(); ++r) {
                QStringList campos;
                for (int f = 0; f < cds->fieldCount(); ++f)
                    campos << texto(cds->rowValue(r, f));
                guardadas << campos.join(QLatin1Char('|'));
            }
            guardadas.sort();
            QCOMPARE(guardadas, linhas(s.connection().select(referencia(cache), dezembro)));
        }
    }

    void reportsMatchTheirFirstQueries()
    {
        TestSession s;
        semearVendas(s, 99);
        TfrmRelVendasMensal mensal;
        TfrmRelVendasCliente cliente;
        TfrmRelProdutosMaisVendidos produtos;
        const QVector<QPair<const char*, QString>> pares = {{RelatorioMensal, mensal.sqlVendas->sql()},
                                                            {RelatorioCliente, cliente.sqlVendas->sql()},
                                                            {RelatorioProdutos, produtos.sqlVendas->sql()}};
        int comparadas = 0;
        for (const auto& [mes, ano] : QVector<QPair<int, int>>{{11, 2026}, {12, 2026}, {1, 2027}, {3, 2027}}) {
            SqlParams p;
            p.set(QStringLiteral("MES"), mes);
            p.set(QStringLiteral("ANO"), ano);
            for (const auto& [referencia, usada] : pares) {
                const ResultSet esperado = s.connection().select(QString::fromLatin1(referencia), p);
                const ResultSet obtido = s.connection().select(usada, p);
                QCOMPARE(linhas(obtido), linhas(esperado));
                // Same order of the sort key (ties may differ: ours break them by code).
                const int chave = esperado.columns.size() == 11 ? 3 : int(esperado.columns.size()) - 1;
                for (int r = 0; r < esperado.rows.size(); ++r)
                    QCOMPARE(texto(obtido.rows[r][chave]), texto(esperado.rows[r][chave]));
                comparadas += int(esperado.rows.size());
            }
        }
        QVERIFY(comparadas > 150);
    }

    void receiptsAgainstPaymentsRunInDateOrder()
    {
        TestSession s;
        semear(s, 42, 800);
        SqlParams p;
        p.set(QStringLiteral("MES"), 12);
        p.set(QStringLiteral("ANO"), 2026);
        const ResultSet rs = s.connection().select(DashboardConsultas::caixa(), p);
        QVERIFY(rs.rows.size() > 20);
        for (int i = 1; i < rs.rows.size(); ++i)
            QVERIFY(rs.rows[i - 1][0].toInt() <= rs.rows[i][0].toInt());
    }

    void startUpCreatesMissingIndexes()
    {
        RecordingMessageService msg;
        TestSession s;
        for (const QString& indice : VerificaEstruturaRelatorios::indices())
            QVERIFY2(VerificaEstruturaRelatorios::IndiceExiste(indice), qPrintable(indice));
        s.exec(QStringLiteral("DROP INDEX IX_PARCELA_DATA_PAGTO"));
        s.exec(QStringLiteral("DROP INDEX IX_ITENS_PEDIDO_DATA_EMISS"));
        s.dm().Reconectar();
        QVERIFY(!VerificaEstruturaRelatorios::IndiceExiste(QStringLiteral("IX_PARCELA_DATA_PAGTO")));
        VerificaEstruturaRelatorios::IndicesRelatorios();
        for (const QString& indice : VerificaEstruturaRelatorios::indices())
            QVERIFY2(VerificaEstruturaRelatorios::IndiceExiste(indice), qPrintable(indice));
        // Running it again changes nothing.
        VerificaEstruturaRelatorios::IndicesRelatorios();
        QVERIFY(msg.shown().isEmpty());
    }
};

QTEST_MAIN(TestDashboardDiferencial)
#include "tst_dashboard_diferencial.moc"
