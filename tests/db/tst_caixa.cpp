// The cash-flow ledger procedures: order, running balance, positions, the
// per-type restart, names of customers and suppliers, one row per installment.

#include "session/Tdm.h"
#include "data/FbConnection.h"
#include "tests/support/TestDatabase.h"

#include <QTest>

namespace {

struct Ledger {
    ResultSet rs;
    int rows() const { return int(rs.rows.size()); }
    QVariant at(int row, const char* col) const { return rs.rows[row][rs.indexOf(QLatin1String(col))]; }
    qlonglong cents(int row, const char* col) const { return at(row, col).value<Decimal>().cents(); }
    QString ids() const
    {
        QStringList out;
        for (int r = 0; r < rows(); ++r)
            out << at(r, "ID").toString();
        return out.join(QLatin1Char(','));
    }
};

class Fixture {
public:
    explicit Fixture(TestSession& s) : m_s(s) {}
    void customer(int id, const QString& fantasia, const QString& razao)
    {
        m_s.exec(QStringLiteral("INSERT INTO CLIENTE (ID, FANTASIA, RAZAOSOCIAL) VALUES (%1, '%2', '%3')")
                     .arg(id).arg(fantasia, razao));
    }
    void supplier(int id, const QString& fantasia, const QString& razao)
    {
        m_s.exec(QStringLiteral("INSERT INTO FORNECEDOR (ID, FANTASIA, RAZAOSOCIAL) VALUES (%1, '%2', '%3')")
                     .arg(id).arg(fantasia, razao));
    }
    void order(int id, int customer)
    {
        m_s.exec(QStringLiteral("INSERT INTO PEDIDO (ID, ID_CLIENTE) VALUES (%1, %2)").arg(id).arg(customer));
    }
    // tipo 'R' or 'P'; origem 'CLI' or 'FOR'; pedido 0 = none
    void account(int id, const char* tipo, const char* origem, int counterpart, int pedido = 0)
    {
        m_s.exec(QStringLiteral("INSERT INTO CONTA (ID, DESCRICAO, TIPO, ORIGEM, ID_EMPRESA, ID_PEDIDO) "
                                "VALUES (%1, 'CONTA %1', '%2', '%3', %4, %5)")
                     .arg(id)
                     .arg(QLatin1String(tipo), QLatin1String(origem))
                     .arg(counterpart)
                     .arg(pedido ? QString::number(pedido) : QStringLiteral("NULL")));
    }
    // dates as 'dd.mm.yyyy' or NULL; paid installments get STATUS 'PG'
    void installment(int id, const QString& conta, const char* valor, const char* pago, const char* venc,
                     const char* pagto, const char* tipoReceb = "NULL")
    {
        const bool settled = QLatin1String(pagto) != QLatin1String("NULL");
        auto lit = [](const char* v) {
            const QString t = QLatin1String(v);
            return t == QLatin1String("NULL") ? t : QLatin1Char('\'') + t + QLatin1Char('\'');
        };
        m_s.exec(QStringLiteral("INSERT INTO PARCELA (ID, ID_CONTA, VALOR, VALOR_PAGO, DATA_VENC, DATA_PAGTO, STATUS, "
                                "TIPO_RECEBIMENTO) VALUES (%1, %2, %3, %4, %5, %6, %7, %8)")
                     .arg(id)
                     .arg(conta, QLatin1String(valor), QLatin1String(pago), lit(venc), lit(pagto),
                          settled ? QStringLiteral("'PG'") : QStringLiteral("NULL"), lit(tipoReceb)));
    }
    Ledger select(const QString& sql) { return {m_s.connection().select(sql)}; }

private:
    TestSession& m_s;
};

} // namespace

class TestCaixa : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void emptyLedger()
    {
        TestSession s;
        Fixture f(s);
        QCOMPARE(f.select("SELECT * FROM CAIXA").rows(), 0);
        QCOMPARE(f.select("SELECT FIRST 1 COALESCE(C.SALDO_ACUMULADO,0) AS VALOR FROM CAIXA C WHERE C.STATUS = 'PG' "
                          "ORDER BY C.POSICAO DESC").rows(), 0);
    }

    void settledFirstWithRunningBalance()
    {
        TestSession s;
        Fixture f(s);
        f.customer(1, "ANA", "ANA SILVA");
        f.supplier(1, "DISTRIB", "DISTRIBUIDORA LTDA");
        f.account(1, "R", "CLI", 1);
        f.account(2, "P", "FOR", 1);
        f.installment(10, "2", "30.00", "NULL", "12.12.2026", "NULL");          // open payable due yesterday
        f.installment(11, "1", "100.00", "80.00", "01.12.2026", "13.12.2026", "PIX"); // paid today with 80
        const Ledger l = f.select("SELECT * FROM CAIXA");
        QCOMPARE(l.rs.columns.size(), 16);
        QCOMPARE(l.ids(), QStringLiteral("11,10"));
        QCOMPARE(l.cents(0, "VALOR"), 8000LL);
        QCOMPARE(l.cents(0, "SALDO_ACUMULADO"), 8000LL);
        QCOMPARE(l.at(0, "POSICAO").toInt(), 1);
        QCOMPARE(l.at(0, "MOVIMENTACAO").toString(), QStringLiteral("ENTRADA"));
        QCOMPARE(l.at(0, "EMPRESA").toString(), QStringLiteral("ANA - ANA SILVA"));
        QCOMPARE(l.cents(1, "VALOR"), 3000LL);
        QCOMPARE(l.cents(1, "SALDO_ACUMULADO"), 5000LL);
        QCOMPARE(l.at(1, "POSICAO").toInt(), 2);
        QCOMPARE(l.at(1, "MOVIMENTACAO").toString(), QStringLiteral("SAIDA"));
        QCOMPARE(l.at(1, "EMPRESA").toString(), QStringLiteral("DISTRIB - DISTRIBUIDORA LTDA"));
        QCOMPARE(l.at(1, "ORIGEM").toString(), QStringLiteral("FOR"));
        // The cash balance is the last settled row's.
        const Ledger cash = f.select("SELECT FIRST 1 COALESCE(C.SALDO_ACUMULADO,0) AS VALOR FROM CAIXA C "
                                     "WHERE C.STATUS = 'PG' ORDER BY C.POSICAO DESC");
        QCOMPARE(cash.cents(0, "VALOR"), 8000LL);
        // Arguments restrict nothing.
        QCOMPARE(f.select("SELECT * FROM CAIXA(1, 'P')").ids(), l.ids());
    }

    void orderOfOpenRowsAndOrphans()
    {
        TestSession s;
        Fixture f(s);
        f.account(1, "R", "CLI", 0);
        f.account(2, "P", "FOR", 0);
        f.installment(1, "1", "10.00", "NULL", "20.12.2026", "NULL");
        f.installment(2, "1", "10.00", "NULL", "NULL", "NULL");           // no due date: first among the open
        f.installment(3, "2", "100.00", "90.00", "01.12.2026", "05.12.2026"); // settled payable: -90
        f.installment(4, "NULL", "50.00", "NULL", "15.12.2026", "NULL");  // no account
        f.installment(5, "1", "10.00", "10.00", "01.12.2026", "05.12.2026"); // same payment day as 3
        f.installment(6, "1", "7.00", "NULL", "20.12.2026", "NULL");      // same due day as 1
        const Ledger l = f.select("SELECT * FROM CAIXA");
        QCOMPARE(l.ids(), QStringLiteral("3,5,2,4,1,6"));
        QCOMPARE(l.cents(0, "SALDO_ACUMULADO"), -9000LL);
        QCOMPARE(l.cents(1, "SALDO_ACUMULADO"), -8000LL);
        // the orphan: no kind, "SAIDA", balance unchanged, a position of its own
        QVERIFY(l.at(3, "TIPO").isNull());
        QCOMPARE(l.at(3, "MOVIMENTACAO").toString(), QStringLiteral("SAIDA"));
        QCOMPARE(l.cents(3, "SALDO_ACUMULADO"), l.cents(2, "SALDO_ACUMULADO"));
        QCOMPARE(l.at(3, "POSICAO").toInt(), 4);
        QCOMPARE(l.cents(5, "SALDO_ACUMULADO"), -5300LL);
        // Every refresh gives the same ledger.
        QCOMPARE(f.select("SELECT * FROM CAIXA").ids(), l.ids());
    }

    void oneRowPerInstallmentWhenTheAccountNamesAnotherCustomer()
    {
        TestSession s;
        Fixture f(s);
        f.customer(1, "ANA", "ANA SILVA ME");
        f.customer(2, "BETO", "ROBERTO");
        f.order(1, 1);
        f.account(1, "R", "CLI", 2, 1); // the order's customer is 1, the account names 2
        f.installment(1, "1", "40.00", "NULL", "20.12.2026", "NULL");
        const Ledger l = f.select("SELECT * FROM CAIXA");
        QCOMPARE(l.rows(), 1);
        QCOMPARE(l.cents(0, "SALDO_ACUMULADO"), 4000LL);
        QCOMPARE(l.at(0, "EMPRESA").toString(), QStringLiteral("ANA - ANA SILVA ME"));
        QCOMPARE(l.at(0, "PEDIDO").toInt(), 1);
    }

    void perTypeLedgerRestarts()
    {
        TestSession s;
        Fixture f(s);
        f.account(1, "R", "CLI", 0);
        f.account(2, "P", "FOR", 0);
        f.installment(1, "1", "50.00", "50.00", "01.12.2026", "02.12.2026", "DINHEIRO");
        f.installment(2, "1", "20.00", "20.00", "01.12.2026", "03.12.2026", "PIX");
        f.installment(3, "2", "5.00", "5.00", "01.12.2026", "04.12.2026", "PIX");
        f.installment(4, "1", "9.00", "NULL", "01.12.2026", "NULL");
        const Ledger pix = f.select("SELECT * FROM CAIXA_TIPO_RECEBIMENTO('PIX')");
        QCOMPARE(pix.ids(), QStringLiteral("2,3"));
        QCOMPARE(pix.at(0, "POSICAO").toInt(), 1);
        QCOMPARE(pix.cents(0, "SALDO_ACUMULADO"), 2000LL);
        QCOMPARE(pix.cents(1, "SALDO_ACUMULADO"), 1500LL);
        QCOMPARE(f.select("SELECT * FROM CAIXA_TIPO_RECEBIMENTO('')").rows(), 0);
        QCOMPARE(f.select("SELECT * FROM CAIXA_TIPO_RECEBIMENTO('BOLETO')").rows(), 0);
    }

    // A row without any amount counts as zero instead of emptying the
    // balance of every row after it, in both procedures.
    void nullAmountCountsAsZero()
    {
        TestSession s;
        Fixture f(s);
        f.account(1, "R", "CLI", 0);
        f.installment(1, "1", "NULL", "NULL", "01.12.2026", "NULL");
        f.installment(2, "1", "10.00", "NULL", "02.12.2026", "NULL");
        f.installment(3, "1", "NULL", "NULL", "01.12.2026", "02.12.2026", "PIX");
        f.installment(4, "1", "5.00", "5.00", "01.12.2026", "03.12.2026", "PIX");
        const Ledger l = f.select("SELECT * FROM CAIXA");
        QCOMPARE(l.ids(), QStringLiteral("3,4,1,2"));
        QVERIFY(l.at(0, "VALOR").isNull());
        QCOMPARE(l.cents(0, "SALDO_ACUMULADO"), 0LL);
        QCOMPARE(l.cents(1, "SALDO_ACUMULADO"), 500LL);
        QCOMPARE(l.cents(2, "SALDO_ACUMULADO"), 500LL);
        QCOMPARE(l.cents(3, "SALDO_ACUMULADO"), 1500LL);
        const Ledger pix = f.select("SELECT * FROM CAIXA_TIPO_RECEBIMENTO('PIX')");
        QCOMPARE(pix.cents(0, "SALDO_ACUMULADO"), 0LL);
        QCOMPARE(pix.cents(1, "SALDO_ACUMULADO"), 500LL);
    }

    void deletingAnAccountTakesItsInstallments()
    {
        TestSession s;
        Fixture f(s);
        f.account(1, "R", "CLI", 0);
        f.account(2, "R", "CLI", 0);
        f.installment(1, "1", "10.00", "NULL", "01.12.2026", "NULL");
        f.installment(2, "2", "10.00", "NULL", "01.12.2026", "NULL");
        s.exec(QStringLiteral("DELETE FROM CONTA WHERE ID = 1"));
        QCOMPARE(f.select("SELECT * FROM CAIXA").ids(), QStringLiteral("2"));
    }
};

QTEST_MAIN(TestCaixa)
#include "tst_caixa.moc"
