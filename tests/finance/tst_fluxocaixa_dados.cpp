// The cash-flow figures and list read without the ledger procedure equal the
// procedure's, on seeded random ledgers changed through every kind of write
// (settling, reversing, moving between types, changing an account's kind,
// deleting accounts and installments), type by type; and a customer's
// installments follow the ledger's rule of whose installment it is.

#include "session/Tdm.h"
#include "session/VerificaEstruturaBD.h"
#include "data/ClientDataSet.h"
#include "data/DbError.h"
#include "data/FbConnection.h"
#include "data/SqlQuery.h"
#include "db/DatabaseScripts.h"
#include "finance/FluxoCaixaCliente.h"
#include "finance/FluxoCaixaFiguras.h"
#include "finance/FluxoCaixaPaginas.h"
#include "finance/FluxoCaixaProvider.h"
#include "finance/FluxoCaixaRazao.h"
#include "finance/FluxoCaixaSemana.h"
#include "tests/finance/CaixaDiaRecontagem.h"
#include "tests/support/TestDatabase.h"

#include <QRandomGenerator>
#include <QTest>

#include <algorithm>

namespace {

const QStringList Tipos = {QStringLiteral("DINHEIRO"), QStringLiteral("CARTÃO CRÉDITO"),
                           QStringLiteral("CARTÃO DÉBITO"), QStringLiteral("PIX")};

QString text(const QVariant& v) { return v.isValid() && !v.isNull() ? valueToText(v) : QStringLiteral("<nulo>"); }

// Row by row, column by column, as text (decimals to the cent, texts exactly).
void compareLedgers(const ResultSet& mine, const ResultSet& reference, const QString& what)
{
    QCOMPARE(mine.rows.size(), reference.rows.size());
    for (int r = 0; r < mine.rows.size(); ++r)
        for (int c = 0; c < mine.columns.size(); ++c) {
            const int rc = reference.indexOf(mine.columns[c].name);
            QVERIFY2(rc >= 0, qPrintable(mine.columns[c].name));
            const QString a = text(mine.rows[r][c]);
            const QString b = text(reference.rows[r][rc]);
            if (a != b)
                QFAIL(qPrintable(QStringLiteral("%1, linha %2, %3: %4 <> %5")
                                     .arg(what).arg(r + 1).arg(mine.columns[c].name, a, b)));
        }
}

class RandomLedger {
public:
    RandomLedger(TestSession& s, quint32 seed, bool irregular) : m_s(s), m_rng(seed), m_irregular(irregular) {}

    void build()
    {
        for (int i = 1; i <= 6; ++i)
            exec("INSERT INTO CLIENTE (ID, FANTASIA, RAZAOSOCIAL) VALUES (%1, 'CLI %1', %2)", i,
                 i == 3 ? QStringLiteral("NULL") : QStringLiteral("'CLIENTE %1 LTDA'").arg(i));
        for (int i = 1; i <= 3; ++i)
            exec("INSERT INTO FORNECEDOR (ID, FANTASIA, RAZAOSOCIAL) VALUES (%1, 'FOR %1', 'FORNECEDOR %1')", i);
        for (int i = 1; i <= 8; ++i)
            exec("INSERT INTO PEDIDO (ID, ID_CLIENTE) VALUES (%1, %2)", i,
                 i == 8 ? QStringLiteral("NULL") : QString::number(pick(1, 6)));
        for (int i = 1; i <= 14; ++i)
            addAccount(i);
        for (m_next = 1; m_next <= 90; ++m_next)
            addInstallment(m_next);
    }

    // One random write of the kinds the screens make, and some they don't.
    // A write the database refuses (a key that is gone) changes nothing.
    void mutate()
    {
        try {
            tryMutate();
        } catch (const DbError&) {
        }
    }

private:
    void tryMutate()
    {
        const int id = pick(1, m_next - 1);
        switch (pick(0, 8)) {
        case 0: // settle
            exec("UPDATE PARCELA SET STATUS = 'PG', DATA_PAGTO = CURRENT_DATE - %2, VALOR_PAGO = %3, "
                 "TIPO_RECEBIMENTO = '%4' WHERE ID = %1",
                 id, pick(0, 5), amountOrNull(), Tipos[pick(0, 3)]);
            break;
        case 1: // reverse
            exec("UPDATE PARCELA SET STATUS = NULL, DATA_PAGTO = NULL, VALOR_PAGO = NULL, TIPO_RECEBIMENTO = NULL "
                 "WHERE ID = %1", id);
            break;
        case 2: // another means of payment
            exec("UPDATE PARCELA SET TIPO_RECEBIMENTO = '%2' WHERE ID = %1", id, Tipos[pick(0, 3)]);
            break;
        case 3: // the account's kind changes
            exec("UPDATE CONTA SET TIPO = '%2' WHERE ID = %1", pick(1, 14),
                 QStringLiteral("RPX").mid(pick(0, 2), 1));
            break;
        case 4: // an account goes, with its installments
            exec("DELETE FROM CONTA WHERE ID = %1", pick(1, 14));
            break;
        case 5:
            exec("DELETE FROM PARCELA WHERE ID = %1", id);
            break;
        case 6:
            addInstallment(m_next++);
            break;
        case 7: // moved to another account, or to none
            exec("UPDATE PARCELA SET ID_CONTA = %2 WHERE ID = %1", id, accountOrNull());
            break;
        case 8: // a new account reusing a deleted one's key
            exec("UPDATE OR INSERT INTO CONTA (ID, DESCRICAO, TIPO, ORIGEM, ID_EMPRESA) "
                 "VALUES (%1, 'CONTA NOVA %1', 'R', 'CLI', %2) MATCHING (ID)", pick(1, 14), pick(1, 6));
            break;
        }
    }

public:
    void compareAll()
    {
        FbConnection& c = m_s.connection();
        const FluxoCaixaFiguras mine = FluxoCaixaFiguras::ler(c);
        const FluxoCaixaFiguras ref = FluxoCaixaFiguras::lerDoRazao(c);
        QCOMPARE(mine.saldo, ref.saldo);
        QCOMPARE(mine.pagarHoje, ref.pagarHoje);
        QCOMPARE(mine.receberHoje, ref.receberHoje);
        if (!m_irregular)
            QVERIFY(!mine.saldoDoRazao); // the totals answered, not the ledger
        const ResultSet caixa = c.select(QStringLiteral("SELECT * FROM CAIXA"));
        compareLedgers(FluxoCaixaRazao::ler(c), caixa, QStringLiteral("CAIXA"));
        // And as the list holds it, row by row on demand.
        SqlQuery sql(&c, QStringLiteral("SELECT * FROM CAIXA"));
        FluxoCaixaProvider dsp(&sql);
        ClientDataSet lista;
        lista.setProvider(&dsp);
        lista.open();
        // Read by pages from the ledger counted by day, which equals a recount.
        QVERIFY(dynamic_cast<const RazaoPorPaginas*>(lista.rowSource()));
        QCOMPARE(caixaDiaMantido(c), caixaDiaRecontado(c));
        compareLedgers(lista.visibleRows(), caixa, QStringLiteral("lista"));
        QStringList tipos = Tipos;
        tipos << QString() << QStringLiteral("BOLETO") << QStringLiteral("pix");
        for (const QString& t : tipos) {
            QCOMPARE(FluxoCaixaFiguras::ler(c, t).saldo, FluxoCaixaFiguras::lerDoRazao(c, t).saldo);
            SqlParams p;
            p.set(QStringLiteral("T"), t);
            const ResultSet doTipo = c.select(QStringLiteral("SELECT * FROM CAIXA_TIPO_RECEBIMENTO(:T)"), p);
            compareLedgers(FluxoCaixaRazao::ler(c, t), doTipo, t);
            dsp.setTipoRecebimento(t);
            lista.refresh();
            compareLedgers(lista.visibleRows(), doTipo, QStringLiteral("lista ") + t);
        }
    }

private:
    template <typename... A>
    void exec(const char* sql, A... args)
    {
        QString s = QLatin1String(sql);
        ((s = s.arg(args)), ...);
        m_s.exec(s);
    }
    int pick(int lo, int hi) { return int(m_rng.bounded(lo, hi + 1)); }
    QString amountOrNull() { return pick(0, 12) == 0 ? QStringLiteral("NULL") : QStringLiteral("%1.%2").arg(pick(0, 900)).arg(pick(10, 99)); }
    QString accountOrNull() { return pick(0, 10) == 0 ? QStringLiteral("NULL") : QString::number(pick(1, 14)); }
    QString dayOrNull(int lo, int hi)
    {
        return pick(0, 25) == 0 ? QStringLiteral("NULL") : QStringLiteral("CURRENT_DATE + %1").arg(pick(lo, hi));
    }

    void addAccount(int id)
    {
        const bool receivable = pick(0, 3) != 0;
        const int order = receivable && pick(0, 1) ? pick(1, 8) : 0;
        // Some order accounts name another customer than the order's.
        exec("INSERT INTO CONTA (ID, DESCRICAO, TIPO, ORIGEM, ID_EMPRESA, ID_PEDIDO) VALUES (%1, %2, '%3', '%4', %5, %6)",
             id, pick(0, 8) ? QStringLiteral("'FATURA %1'").arg(id) : QStringLiteral("NULL"),
             receivable ? QStringLiteral("R") : QStringLiteral("P"), receivable ? QStringLiteral("CLI") : QStringLiteral("FOR"),
             receivable ? pick(1, 6) : pick(1, 3), order ? QString::number(order) : QStringLiteral("NULL"));
    }

    void addInstallment(int id)
    {
        // Several rows on one day: dates come from a narrow range.
        const bool settled = pick(0, 2) == 0;
        QString status = settled ? QStringLiteral("'PG'") : QStringLiteral("NULL");
        QString pagto = settled ? QStringLiteral("CURRENT_DATE - %1").arg(pick(0, 6)) : QStringLiteral("NULL");
        if (m_irregular && pick(0, 15) == 0) // a date without 'PG', or 'PG' without a date
            status = settled ? QStringLiteral("NULL") : QStringLiteral("'PG'");
        exec("INSERT INTO PARCELA (ID, ID_CONTA, VALOR, VALOR_PAGO, DATA_VENC, DATA_PAGTO, STATUS, TIPO_RECEBIMENTO) "
             "VALUES (%1, %2, %3, %4, %5, %6, %7, %8)",
             id, accountOrNull(), amountOrNull(), settled && pick(0, 3) ? amountOrNull() : QStringLiteral("NULL"),
             pick(0, 5) == 0 ? QStringLiteral("CURRENT_DATE") : dayOrNull(-8, 8), pagto, status,
             settled || pick(0, 10) == 0 ? QStringLiteral("'%1'").arg(Tipos[pick(0, 3)]) : QStringLiteral("NULL"));
    }

    TestSession& m_s;
    QRandomGenerator m_rng;
    bool m_irregular;
    int m_next = 1;
};

} // namespace

class TestFluxoCaixaDados : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sameAsTheLedger_data()
    {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<bool>("irregular"); // rows whose status and payment date disagree
        for (quint32 seed : {1u, 2u, 3u, 4u, 5u, 6u})
            QTest::addRow("semente %u", seed) << seed << false;
        for (quint32 seed : {11u, 12u})
            QTest::addRow("semente %u, status e data em desacordo", seed) << seed << true;
    }
    void sameAsTheLedger()
    {
        QFETCH(quint32, seed);
        QFETCH(bool, irregular);
        TestSession s;
        RandomLedger ledger(s, seed, irregular);
        ledger.build();
        ledger.compareAll();
        for (int round = 0; round < 6; ++round) {
            for (int i = 0; i < 8; ++i)
                ledger.mutate();
            ledger.compareAll();
            if (QTest::currentTestFailed())
                return;
        }
        // The trigger rows fold into one per means of payment without
        // changing any figure.
        s.exec(QStringLiteral("EXECUTE PROCEDURE CAIXA_TOTAL_COMPACTAR"));
        QVERIFY(scalar(s.connection(), "SELECT COUNT(*) FROM CAIXA_TOTAL").toInt() <= 5);
        // So do the day rows, into one per day, place and means of payment.
        s.exec(QStringLiteral("EXECUTE PROCEDURE CAIXA_DIA_COMPACTAR"));
        QCOMPARE(scalar(s.connection(), "SELECT COUNT(*) FROM CAIXA_DIA WHERE NOVO = 1").toInt(), 0);
        QCOMPARE(scalar(s.connection(), "SELECT COUNT(*) FROM (SELECT 1 AS X FROM CAIXA_DIA GROUP BY ABERTA, DIA, "
                                        "TIPO_RECEBIMENTO HAVING COUNT(*) > 1)").toInt(), 0);
        ledger.compareAll();
    }

    // The list read by pages, against the procedure at its edges: rows asked
    // for in any order (the first, the last, jumps back and forth, each page
    // found from the day counts), the week the window opens on for every day
    // of a ledger over a month's and a year's turn with days without rows,
    // for the whole ledger and one means of payment; and a back-dated
    // settlement by another workstation while the list is open: the open list
    // keeps the moment it was read, its refresh shows every later balance moved.
    void pagesAtTheEdges()
    {
        TestSession s;
        s.exec(QStringLiteral("INSERT INTO CLIENTE (ID, FANTASIA, RAZAOSOCIAL) VALUES (1, 'ANA', 'ANA SILVA')"));
        for (int i = 1; i <= 6; ++i)
            s.exec(QStringLiteral("INSERT INTO CONTA (ID, DESCRICAO, TIPO, ORIGEM, ID_EMPRESA) VALUES (%1, 'FATURA %1', '%2', "
                                  "'CLI', 1)").arg(i).arg(i % 3 == 0 ? QLatin1Char('P') : QLatin1Char('R')));
        // 700 installments from 20.11.2025 to 15.02.2026, several a day, none
        // on some days; a third settled (some before they fall due), a few
        // without a due date.
        s.exec(QStringLiteral(
            "EXECUTE BLOCK AS DECLARE I INTEGER = 1; DECLARE D INTEGER; DECLARE V DATE; BEGIN "
            "WHILE (I <= 700) DO BEGIN "
            "  D = MOD(I * 7, 88); IF (MOD(D, 11) = 5) THEN D = D + 1; "
            "  V = DATE '2025-11-20' + D; IF (MOD(I, 97) = 0) THEN V = NULL; "
            "  IF (MOD(I, 3) = 0 AND V IS NOT NULL) THEN "
            "    INSERT INTO PARCELA (ID, ID_CONTA, VALOR, VALOR_PAGO, DATA_VENC, DATA_PAGTO, STATUS, TIPO_RECEBIMENTO) "
            "    VALUES (:I, MOD(:I, 6) + 1, MOD(:I, 50) + 1, MOD(:I, 50) + 1, :V, :V - MOD(:I, 4), 'PG', "
            "    DECODE(MOD(:I, 4), 0, 'DINHEIRO', 1, 'CARTÃO CRÉDITO', 2, 'CARTÃO DÉBITO', 'PIX')); "
            "  ELSE INSERT INTO PARCELA (ID, ID_CONTA, VALOR, DATA_VENC) VALUES (:I, MOD(:I, 6) + 1, MOD(:I, 50) + 1, :V); "
            "  I = I + 1; END END"));
        FbConnection& c = s.connection();
        SqlQuery sql(&c, QStringLiteral("SELECT * FROM CAIXA"));
        FluxoCaixaProvider dsp(&sql);
        ClientDataSet lista;
        lista.setProvider(&dsp);

        for (const QString& tipo : {QString(), QStringLiteral("PIX")}) {
            dsp.setTipoRecebimento(tipo.isEmpty() ? std::nullopt : std::optional<QString>(tipo));
            lista.close();
            lista.open();
            QVERIFY(dynamic_cast<const RazaoPorPaginas*>(lista.rowSource()));
            SqlParams p;
            p.set(QStringLiteral("T"), tipo);
            const ResultSet ref = c.select(tipo.isEmpty() ? QStringLiteral("SELECT * FROM CAIXA")
                                                          : QStringLiteral("SELECT * FROM CAIXA_TIPO_RECEBIMENTO(:T)"),
                                           p);
            QCOMPARE(lista.rowCount(), int(ref.rows.size()));
            QVERIFY(ref.rows.size() > (tipo.isEmpty() ? 600 : 50));
            // Every row once, last and first first, then in a shuffled order.
            QVector<int> ordem{int(ref.rows.size()) - 1, 0};
            for (int r = 1; r < ref.rows.size() - 1; ++r)
                ordem << r;
            QRandomGenerator rng(7);
            std::shuffle(ordem.begin() + 2, ordem.end(), rng);
            for (int r : ordem)
                for (int f = 0; f < lista.fieldCount(); ++f) {
                    const QString a = text(lista.rowValue(r, f));
                    const QString b = text(ref.rows[r][ref.indexOf(lista.fieldDef(f).name)]);
                    if (a != b)
                        QFAIL(qPrintable(QStringLiteral("%1 linha %2, %3: %4 <> %5")
                                             .arg(tipo).arg(r + 1).arg(lista.fieldDef(f).name, a, b)));
                }
            // The week's first row, for every day from before the first row
            // to after the last.
            const int venc = ref.indexOf(QStringLiteral("DATA_VENC"));
            for (QDate hoje(2025, 11, 10); hoje <= QDate(2026, 2, 25); hoje = hoje.addDays(1)) {
                const auto [segunda, domingo] = FluxoCaixaSemana::semanaDe(hoje);
                int esperada = 0;
                for (int r = 0; r < ref.rows.size(); ++r) {
                    const QDate v = ref.rows[r][venc].toDate();
                    if (v.isValid() && v >= segunda && v <= domingo) {
                        esperada = r;
                        break;
                    }
                }
                QVERIFY2(FluxoCaixaSemana::linhaDaSemana(lista, hoje) == esperada,
                         qPrintable(QStringLiteral("%1 %2").arg(tipo, hoje.toString(Qt::ISODate))));
            }
        }

        // Another workstation settles the last open installment, paid before
        // every other row.
        dsp.setTipoRecebimento(std::nullopt);
        lista.close();
        lista.open();
        const ResultSet antes = c.select(QStringLiteral("SELECT * FROM CAIXA"));
        lista.rowValue(0, 0); // the first page read, the others not yet
        const int ultima = scalar(c, QStringLiteral("SELECT MAX(ID) FROM PARCELA WHERE DATA_PAGTO IS NULL AND ID_CONTA = 1")).toInt();
        {
            FbConnection outra;
            outra.setDatabase(s.database().path());
            outra.open();
            FbTransaction t(outra);
            outra.execute(QStringLiteral("UPDATE PARCELA SET STATUS = 'PG', DATA_PAGTO = DATE '2025-11-01', VALOR_PAGO = 1000, "
                                         "TIPO_RECEBIMENTO = 'PIX' WHERE ID = %1").arg(ultima), {}, &t);
            t.commit();
        }
        compareLedgers(lista.visibleRows(), antes, QStringLiteral("lista aberta antes da baixa"));
        lista.refresh();
        const ResultSet depois = c.select(QStringLiteral("SELECT * FROM CAIXA"));
        compareLedgers(lista.visibleRows(), depois, QStringLiteral("lista recarregada"));
        QCOMPARE(lista.rowValue(0, QStringLiteral("ID")).toInt(), ultima);
        // Every other row's balance moved.
        const int saldo = depois.indexOf(QStringLiteral("SALDO_ACUMULADO"));
        QHash<int, QString> saldoAntes;
        for (const Row& r : antes.rows)
            saldoAntes.insert(r[0].toInt(), valueToText(r[saldo]));
        for (int r = 1; r < depois.rows.size(); ++r)
            QVERIFY2(valueToText(depois.rows[r][saldo]) != saldoAntes.value(depois.rows[r][0].toInt()),
                     qPrintable(QString::number(r)));
    }

    // The totals reach a database that already holds installments (the
    // start-up upgrade counts them), and a write is counted in its own
    // transaction: rolled back, it leaves the figures as they were.
    void upgradeCountsExistingRowsAndWritesShareTheirTransaction()
    {
        TestSession s;
        RandomLedger ledger(s, 42, false);
        ledger.build();
        for (const char* name : {"PARCELA_CAIXA_TOTAL", "CONTA_CAIXA_TOTAL", "CONTA_CAIXA_TOTAL_EXCLUSAO"})
            s.exec(QStringLiteral("DROP TRIGGER %1").arg(QLatin1String(name)));
        s.exec(QStringLiteral("DROP PROCEDURE CAIXA_TOTAL_COMPACTAR"));
        s.exec(QStringLiteral("DROP TABLE CAIXA_TOTAL"));
        VerificaEstruturaBD::AtualizarFluxoCaixa();
        QVERIFY(VerificaEstruturaBD::TabelaExiste(QStringLiteral("CAIXA_TOTAL")));
        QVERIFY(VerificaEstruturaBD::GatilhoExiste(QStringLiteral("PARCELA_CAIXA_TOTAL")));
        ledger.compareAll();

        FbConnection& c = s.connection();
        const Decimal before = FluxoCaixaFiguras::ler(c).saldo;
        {
            FbTransaction tr(c);
            c.execute(QStringLiteral("INSERT INTO CONTA (ID, TIPO, ORIGEM) VALUES (900, 'R', 'CLI')"), {}, &tr);
            c.execute(QStringLiteral("INSERT INTO PARCELA (ID, ID_CONTA, VALOR, VALOR_PAGO, DATA_VENC, DATA_PAGTO, STATUS, "
                                     "TIPO_RECEBIMENTO) VALUES (900, 900, 10, 10, CURRENT_DATE, CURRENT_DATE, 'PG', 'PIX')"),
                      {}, &tr);
            tr.rollback();
        }
        QCOMPARE(FluxoCaixaFiguras::ler(c).saldo, before);
    }

    // The start-up step of the ledger counted by day, on a database cut at any
    // point of it: without the objects (an older database), with them but no
    // finished count (stopped before the count committed, its rows wrong), or
    // finished (left alone). Each run leaves the counts equal to a recount
    // and the list read by pages equal to the procedure.
    void dayCountStepFinishesWhatWasCut()
    {
        TestSession s;
        RandomLedger ledger(s, 21, false);
        ledger.build();
        FbConnection& c = s.connection();
        const QStringList cortes = {QStringLiteral("sem objetos"), QStringLiteral("versão antiga"),
                                   QStringLiteral("sem contagem"), QString()};
        for (const QString& corte : cortes) {
            if (corte == QLatin1String("sem objetos")) { // an older database
                for (const char* gatilho : {"PARCELA_CAIXA_DIA", "CONTA_CAIXA_DIA", "CONTA_CAIXA_DIA_EXCLUSAO"})
                    s.exec(QStringLiteral("DROP TRIGGER %1").arg(QLatin1String(gatilho)));
                s.exec(QStringLiteral("DROP PROCEDURE CAIXA_DIA_COMPACTAR"));
                s.exec(QStringLiteral("DROP INDEX IX_PARCELA_CAIXA_ORDEM"));
                s.exec(QStringLiteral("DROP TABLE CAIXA_DIA"));
                s.exec(QStringLiteral("DROP TABLE CAIXA_DIA_CONTADO"));
                ledger.mutate(); // written while nothing counts
            } else if (corte == QStringLiteral("versão antiga")) { // triggers that summed past the column
                QString antiga = DatabaseScripts::cashDayObjects()[7].statement;
                QVERIFY(antiga.contains(QLatin1String("CONTA_CAIXA_DIA FOR CONTA")));
                s.exec(antiga.replace(QLatin1String("CAIXA_DIA_SEM_ESTOURO"), QLatin1String("CAIXA_DIA")));
                s.exec(QStringLiteral("INSERT INTO CAIXA_DIA (ABERTA, DIA, QTDE, SALDO) VALUES (0, CURRENT_DATE, 2, 11)"));
            } else if (corte == QLatin1String("sem contagem")) { // stopped before the count committed
                s.exec(QStringLiteral("DELETE FROM CAIXA_DIA_CONTADO"));
                s.exec(QStringLiteral("INSERT INTO CAIXA_DIA (ABERTA, DIA, QTDE, SALDO) VALUES (0, CURRENT_DATE, 5, 77)"));
            }
            // Until counted, the list reads the whole ledger, with the same rows.
            if (!corte.isEmpty() && corte != QStringLiteral("versão antiga")) {
                SqlQuery sql(&c, QStringLiteral("SELECT * FROM CAIXA"));
                FluxoCaixaProvider dsp(&sql);
                ClientDataSet lista;
                lista.setProvider(&dsp);
                lista.open();
                QVERIFY2(!dynamic_cast<const RazaoPorPaginas*>(lista.rowSource()), qPrintable(corte));
                compareLedgers(lista.visibleRows(), c.select(QStringLiteral("SELECT * FROM CAIXA")), corte);
            }
            int antes = 0;
            QCOMPARE(DatabaseScripts::upgradeCashDays(c, [&] { ++antes; }), !corte.isEmpty());
            QCOMPARE(antes, corte.isEmpty() ? 0 : 1);
            QVERIFY(DatabaseScripts::cashDaysCounted(c));
            ledger.compareAll();
            if (QTest::currentTestFailed())
                return;
        }
    }

    // Totals past the engine's numeric never refuse a write: two receipts of
    // 50 quadrillion on one day (a day's total past the column) settled,
    // folded, counted again, their account's kind changed and back, an
    // installment moved between a payable and a receivable and back, the
    // account deleted. The list, still read by pages, equals the procedure
    // after each step, and the kept counts a recount. An amount whose sign
    // cannot even be turned is written too, and the list reads the whole
    // ledger until a count no longer finds it.
    void totalsPastTheNumericNeverRefuseAWrite()
    {
        TestSession s;
        FbConnection& c = s.connection();
        const QString enorme = QStringLiteral("50000000000000000.00");
        s.exec(QStringLiteral("INSERT INTO CONTA (ID, DESCRICAO, TIPO, ORIGEM) VALUES (1, 'ALUGUEL', 'P', 'FOR')"));
        s.exec(QStringLiteral("INSERT INTO CONTA (ID, DESCRICAO, TIPO, ORIGEM) VALUES (2, 'VENDA', 'R', 'CLI')"));
        s.exec(QStringLiteral("INSERT INTO CONTA (ID, DESCRICAO, TIPO, ORIGEM) VALUES (3, 'SERVICO', 'R', 'CLI')"));
        auto parcela = [&](int id, int conta, const QString& valor, const QString& pagto) {
            s.exec(QStringLiteral("INSERT INTO PARCELA (ID, ID_CONTA, VALOR, VALOR_PAGO, DATA_VENC, DATA_PAGTO, STATUS, "
                                  "TIPO_RECEBIMENTO) VALUES (%1, %2, %3, %5, CURRENT_DATE - 3, %4, %6, %7)")
                       .arg(id).arg(conta).arg(valor, pagto.isEmpty() ? QStringLiteral("NULL") : pagto,
                                               pagto.isEmpty() ? QStringLiteral("NULL") : valor,
                                               pagto.isEmpty() ? QStringLiteral("NULL") : QStringLiteral("'PG'"),
                                               pagto.isEmpty() ? QStringLiteral("NULL") : QStringLiteral("'PIX'")));
        };
        auto conferir = [&](const char* passo) {
            SqlQuery sql(&c, QStringLiteral("SELECT * FROM CAIXA"));
            FluxoCaixaProvider dsp(&sql);
            ClientDataSet lista;
            lista.setProvider(&dsp);
            lista.open();
            QVERIFY2(dynamic_cast<const RazaoPorPaginas*>(lista.rowSource()), passo);
            compareLedgers(lista.visibleRows(), c.select(QStringLiteral("SELECT * FROM CAIXA")), QLatin1String(passo));
            QCOMPARE(caixaDiaMantido(c), caixaDiaRecontado(c));
            QVERIFY2(caixaDiaSemMarcaDeRecontagem(c), passo);
        };
        parcela(1, 1, enorme, QStringLiteral("CURRENT_DATE - 3"));
        parcela(2, 2, enorme, QStringLiteral("CURRENT_DATE - 2"));
        parcela(3, 2, enorme, QStringLiteral("CURRENT_DATE - 2"));
        parcela(4, 3, QStringLiteral("10000000000000000.00"), QString());
        parcela(5, 3, QStringLiteral("12.34"), QStringLiteral("CURRENT_DATE - 2"));
        parcela(6, 1, enorme, QString());
        conferir("gravadas");
        s.exec(QStringLiteral("EXECUTE PROCEDURE CAIXA_DIA_COMPACTAR"));
        QCOMPARE(scalar(c, "SELECT COUNT(*) FROM CAIXA_DIA WHERE NOVO = 1").toInt(), 0);
        conferir("compactadas");
        DatabaseScripts::fillCashDays(c);
        conferir("recontadas");
        s.exec(QStringLiteral("UPDATE CONTA SET TIPO = 'X' WHERE ID = 2"));
        conferir("conta sem tipo");
        s.exec(QStringLiteral("UPDATE CONTA SET TIPO = 'R' WHERE ID = 2"));
        conferir("conta a receber de novo");
        // An open payable to a receivable and back: each change past the column.
        s.exec(QStringLiteral("UPDATE PARCELA SET ID_CONTA = 2 WHERE ID = 6"));
        s.exec(QStringLiteral("UPDATE PARCELA SET ID_CONTA = 1 WHERE ID = 6"));
        s.exec(QStringLiteral("EXECUTE PROCEDURE CAIXA_DIA_COMPACTAR"));
        conferir("parcela movida e de volta");
        s.exec(QStringLiteral("DELETE FROM CONTA WHERE ID = 2"));
        conferir("conta excluída");

        // The least amount the column holds, on a payable: written, and the
        // list reads the whole ledger (as the procedure would, which gives up
        // on it too) until a count finds it gone.
        s.exec(QStringLiteral("INSERT INTO PARCELA (ID, ID_CONTA, VALOR, DATA_VENC) "
                              "VALUES (9, 1, -92233720368547758.08, CURRENT_DATE)"));
        QVERIFY(!caixaDiaSemMarcaDeRecontagem(c));
        QVERIFY(!DatabaseScripts::cashDaysCounted(c));
        {
            SqlQuery sql(&c, QStringLiteral("SELECT * FROM CAIXA"));
            FluxoCaixaProvider dsp(&sql);
            ClientDataSet lista;
            lista.setProvider(&dsp);
            lista.open();
            QVERIFY(!dynamic_cast<const RazaoPorPaginas*>(lista.rowSource()));
        }
        s.exec(QStringLiteral("DELETE FROM PARCELA WHERE ID = 9"));
        QVERIFY(DatabaseScripts::upgradeCashDays(c, {}));
        conferir("contadas de novo");
    }

    // An older procedure (one that lets an empty amount empty the balance) is
    // replaced at start; a current one is left alone.
    void olderProceduresAreReplaced()
    {
        TestSession s;
        QString old = DatabaseScripts::procedureCaixa();
        old.replace(QStringLiteral("COALESCE(VALOR, 0)"), QStringLiteral("VALOR"));
        s.exec(old);
        QVERIFY(!VerificaEstruturaBD::ProcedureContem(QStringLiteral("CAIXA"), DatabaseScripts::procedureCaixaMarker()));
        VerificaEstruturaBD::AtualizarFluxoCaixa();
        QVERIFY(VerificaEstruturaBD::ProcedureContem(QStringLiteral("CAIXA"), DatabaseScripts::procedureCaixaMarker()));
        QVERIFY(VerificaEstruturaBD::ProcedureContem(QStringLiteral("CAIXA_TIPO_RECEBIMENTO"),
                                                     DatabaseScripts::procedureCaixaMarker()));
    }

    // An installment belongs to one customer: the order's, else the account's.
    // The credit page and "EM ATRASO" list it under that customer only.
    void customerInstallmentsFollowTheLedgerRule()
    {
        TestSession s;
        s.exec(QStringLiteral("INSERT INTO CLIENTE (ID, FANTASIA, RAZAOSOCIAL) VALUES (1, 'ANA', 'ANA SILVA')"));
        s.exec(QStringLiteral("INSERT INTO CLIENTE (ID, FANTASIA, RAZAOSOCIAL) VALUES (2, 'BETO', 'ROBERTO')"));
        s.exec(QStringLiteral("INSERT INTO PEDIDO (ID, ID_CLIENTE) VALUES (1, 1)"));
        s.exec(QStringLiteral("INSERT INTO PEDIDO (ID) VALUES (2)"));
        // order of ANA, account naming BETO: ANA's
        s.exec(QStringLiteral("INSERT INTO CONTA (ID, TIPO, ORIGEM, ID_EMPRESA, ID_PEDIDO, DESCRICAO) VALUES (1, 'R', 'CLI', 2, 1, 'A')"));
        // BETO's own account, and one on an order without customer
        s.exec(QStringLiteral("INSERT INTO CONTA (ID, TIPO, ORIGEM, ID_EMPRESA, DESCRICAO) VALUES (2, 'R', 'CLI', 2, 'B')"));
        s.exec(QStringLiteral("INSERT INTO CONTA (ID, TIPO, ORIGEM, ID_EMPRESA, ID_PEDIDO, DESCRICAO) VALUES (3, 'R', 'CLI', 2, 2, 'C')"));
        // a supplier account with the same number as BETO: nobody's customer
        s.exec(QStringLiteral("INSERT INTO CONTA (ID, TIPO, ORIGEM, ID_EMPRESA, DESCRICAO) VALUES (4, 'P', 'FOR', 2, 'D')"));
        int id = 0;
        for (int conta = 1; conta <= 4; ++conta) {
            s.exec(QStringLiteral("INSERT INTO PARCELA (ID, ID_CONTA, VALOR, DATA_VENC) VALUES (%1, %2, 10, CURRENT_DATE - 3)")
                       .arg(++id).arg(conta));
            s.exec(QStringLiteral("INSERT INTO PARCELA (ID, ID_CONTA, VALOR, DATA_VENC) VALUES (%1, %2, 1, CURRENT_DATE + 3)")
                       .arg(++id).arg(conta));
        }
        s.exec(QStringLiteral("INSERT INTO PARCELA (ID, ID_CONTA, VALOR, VALOR_PAGO, DATA_VENC, DATA_PAGTO, STATUS) "
                              "VALUES (99, 2, 7, 7, CURRENT_DATE - 9, CURRENT_DATE, 'PG')"));
        FbConnection& c = s.connection();
        auto parcelas = [&](int cliente) {
            SqlParams p;
            p.set(QStringLiteral("ID_CLIENTE"), cliente);
            QStringList ids;
            for (const Row& r : c.select(FluxoCaixaCliente::sqlParcelasAberto(), p).rows)
                ids << r[0].toString();
            return ids.join(QLatin1Char(','));
        };
        auto atraso = [&](int cliente) {
            SqlParams p;
            p.set(QStringLiteral("ID_CLIENTE"), cliente);
            return variantToDecimal(c.select(FluxoCaixaCliente::sqlEmAtraso(), p).rows.first()[0]).cents();
        };
        QCOMPARE(parcelas(1), QStringLiteral("1,2"));
        QCOMPARE(parcelas(2), QStringLiteral("3,5,4,6"));
        QCOMPARE(atraso(1), 1000LL);
        QCOMPARE(atraso(2), 2000LL);
        QCOMPARE(atraso(3), 0LL);
        // The ledger names the same customers.
        const ResultSet l = c.select(QStringLiteral("SELECT ID, EMPRESA FROM CAIXA WHERE ID IN (1, 3, 5) ORDER BY ID"));
        QCOMPARE(l.rows[0][1].toString(), QStringLiteral("ANA - ANA SILVA"));
        QCOMPARE(l.rows[1][1].toString(), QStringLiteral("BETO - ROBERTO"));
        QCOMPARE(l.rows[2][1].toString(), QStringLiteral("BETO - ROBERTO"));
    }
};

QTEST_MAIN(TestFluxoCaixaDados)
#include "tst_fluxocaixa_dados.moc"
