// The dashboard's figures are summed straight from PARCELA and CONTA; the
// ledger procedure CAIXA is the reference. On random rows (fixed seeds) with
// settled and open installments, amounts paid and not, payment dates with
// and without a settled status, missing payment types, installments without
// an account and accounts of neither kind, every cache must hold exactly the
// rows and values that the query over CAIXA gives, month by month. Also the
// start-up step that creates the indexes those queries read through.

#include "app/Tdm.h"
#include "app/VerificaEstruturaRelatorios.h"
#include "reports/DashboardConsultas.h"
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
    if (!v.isValid() || v.isNull())
        return QStringLiteral("∅");
    if (v.typeId() == qMetaTypeId<Decimal>())
        return v.value<Decimal>().toPlainString();
    return v.toString();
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
