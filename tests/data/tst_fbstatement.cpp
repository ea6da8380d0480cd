// A statement prepared once and run for many rows: every run binds its own
// values (texts with quotes, nulls, exact decimals, a kind that changes), a
// failing run leaves it usable, and it dies cleanly with its connection.

#include "data/DbError.h"
#include "data/Decimal.h"
#include "data/FbConnection.h"
#include "tests/support/TestDatabase.h"

#include <QTest>

namespace {

// The markers are bound by name through SqlParams, and this one text is prepared once for the
// shared statement and again per transaction in the later tests.
const QString kInsert = QStringLiteral("INSERT INTO T_LOTE (ID, NOME, VALOR, DIA, QTD) VALUES (:ID, :NOME, :VALOR, "
                                       ":DIA, :QTD)");

// Wraps exact cents in a QVariant so that the binding receives a Decimal rather than a floating
// value.
QVariant money(qint64 cents)
{
    return QVariant::fromValue(Decimal::fromCents(cents));
}

// Builds the full parameter set for kInsert with every marker set; a defaulted empty QVariant
// binds as SQL null.
SqlParams row(int id, const QVariant& nome, const QVariant& valor = {}, const QVariant& dia = {},
              const QVariant& qtd = {})
{
    SqlParams p;
    p.set(QStringLiteral("ID"), id);
    p.set(QStringLiteral("NOME"), nome);
    p.set(QStringLiteral("VALOR"), valor);
    p.set(QStringLiteral("DIA"), dia);
    p.set(QStringLiteral("QTD"), qtd);
    return p;
}

} // namespace

class TestFbStatement : public QObject {
    Q_OBJECT

    TestDatabase m_db{Template::Fresh};
    FbConnection m_c;
    // Prepared in initTestCase and reused by every row of bindsEachRunsOwnValues, then reset
    // before the connection is closed.
    std::unique_ptr<FbStatement> m_insert; // shared by the table of values
    // Pre-incremented for each data row, so those rows get keys from 1001 upward and never repeat
    // a primary key.
    int m_nextId = 1000;

    // Returns NOME, VALOR, DIA and QTD for the key, or an empty Row when nothing matches, because
    // QList::value falls back to a default.
    Row read(int id)
    {
        SqlParams p;
        p.set(QStringLiteral("ID"), id);
        const ResultSet r = m_c.select(QStringLiteral("SELECT NOME, VALOR, DIA, QTD FROM T_LOTE WHERE ID = :ID"), p);
        return r.rows.value(0);
    }
    // Indexes the first row directly, which is safe because COUNT(*) always returns one row.
    int count() { return m_c.select(QStringLiteral("SELECT COUNT(*) FROM T_LOTE")).rows[0][0].toInt(); }

private Q_SLOTS:
    void initTestCase()
    {
        m_c.setDatabase(m_db.path());
        m_c.open();
        m_c.executeDirect(QStringLiteral("CREATE TABLE T_LOTE (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(200), "
                                         "VALOR NUMERIC(18,2), DIA DATE, QTD INTEGER)"));
        // Prepared only after the table exists, because the statement names T_LOTE.
        m_insert = std::make_unique<FbStatement>(m_c.prepare(kInsert));
    }
    void cleanupTestCase()
    {
        // The statement is released before the connection closes.
        m_insert.reset();
        m_c.close();
    }

    // One statement, each case run through it in turn (its own transaction):
    // the value stored is exactly the one bound, whatever came before.
    void bindsEachRunsOwnValues_data()
    {
        QTest::addColumn<QVariant>("nome");
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<QVariant>("dia");
        QTest::addColumn<QVariant>("qtd");
        QTest::addColumn<QString>("nomeLido");
        QTest::addColumn<QString>("valorLido");
        // A fixed date lets the stored DIA be compared exactly.
        const QDate d(2026, 12, 13);
        QTest::newRow("plain") << QVariant(QStringLiteral("ANA")) << money(1050) << QVariant(d) << QVariant(3)
                               << "ANA" << "10.50";
        // The expected texts come from plainText with "null" given for a SQL null, so a null and
        // an empty text stay distinct, as the "empty text" row checks.
        QTest::newRow("all null") << QVariant() << QVariant() << QVariant() << QVariant() << "null" << "null";
        QTest::newRow("quote") << QVariant(QStringLiteral("D'ÁVILA")) << money(1) << QVariant() << QVariant(0)
                               << "D'ÁVILA" << "0.01";
        // Quotes, a statement separator and markers inside the text must be stored verbatim; if
        // they ran as SQL, the table would change or the run would fail.
        QTest::newRow("injection") << QVariant(QStringLiteral("x'); DELETE FROM T_LOTE; --")) << money(-1)
                                   << QVariant(d) << QVariant() << "x'); DELETE FROM T_LOTE; --" << "-0.01";
        QTest::newRow("marker in text") << QVariant(QStringLiteral(":NOME :ID ?")) << QVariant() << QVariant()
                                        << QVariant() << ":NOME :ID ?" << "null";
        QTest::newRow("empty text") << QVariant(QStringLiteral("")) << money(0) << QVariant() << QVariant() << ""
                                    << "0.00";
        // 200 characters fill VARCHAR(200) exactly, and 99999999999 cents is 999999999.99.
        QTest::newRow("longest text") << QVariant(QString(200, QChar(0x00E7))) << money(99999999999LL) << QVariant()
                                      << QVariant() << QString(200, QChar(0x00E7)) << "999999999.99";
        // A short text and a negative value come right after the longest ones, so anything left in
        // the bindings by the previous run would show up in the read-back.
        QTest::newRow("after a long one") << QVariant(QStringLiteral("B")) << money(-999999999999LL) << QVariant(d)
                                          << QVariant(qlonglong(7)) << "B" << "-9999999999.99";
        QTest::newRow("emoji") << QVariant(QStringLiteral("CORTE ✂ 😀")) << money(5) << QVariant() << QVariant()
                               << "CORTE ✂ 😀" << "0.05";
        // Texts bound to the NUMERIC, DATE and INTEGER columns are expected to be converted, so
        // "3.25" reads back as 3.25.
        QTest::newRow("number as text") << QVariant(QStringLiteral("12")) << QVariant(QStringLiteral("3.25"))
                                        << QVariant(QStringLiteral("2026-01-31")) << QVariant(QStringLiteral("42"))
                                        << "12" << "3.25";
        QTest::newRow("back to null") << QVariant() << QVariant() << QVariant() << QVariant() << "null" << "null";
    }
    void bindsEachRunsOwnValues()
    {
        QFETCH(QVariant, nome);
        QFETCH(QVariant, valor);
        QFETCH(QVariant, dia);
        QFETCH(QVariant, qtd);
        QFETCH(QString, nomeLido);
        QFETCH(QString, valorLido);
        const int id = ++m_nextId;
        // Each run inserts exactly one row, which is reported as the affected count.
        QCOMPARE(m_insert->execute(row(id, nome, valor, dia, qtd)), qint64(1));
        const Row r = read(id);
        QCOMPARE(r.size(), 4);
        QCOMPARE(plainText(r[0], QStringLiteral("null")), nomeLido);
        QCOMPARE(plainText(r[1], QStringLiteral("null")), valorLido);
        // DIA and QTD are checked by null-ness and by value, because their expected columns hold
        // QVariants rather than text.
        if (dia.isValid())
            QCOMPARE(r[2].toDate(), dia.toDate());
        else
            QVERIFY(r[2].isNull());
        QCOMPARE(r[3].isNull(), !qtd.isValid());
        if (qtd.isValid())
            QCOMPARE(r[3].toLongLong(), qtd.toLongLong());
    }

    // Thousands of rows through one statement inside one transaction, texts
    // growing and shrinking, every seventh value null: each row as bound,
    // and the sum of the decimals exact.
    void manyRowsInOneTransaction()
    {
        // Clears the earlier test's rows so that ids 1..n are free and the count and sum cover
        // only this loop.
        m_c.executeDirect(QStringLiteral("DELETE FROM T_LOTE"));
        FbTransaction tr(m_c);
        FbStatement insert = m_c.prepare(kInsert, &tr);
        qint64 soma = 0;
        const int n = 3000;
        for (int i = 1; i <= n; ++i) {
            // The text length cycles through 1..200; for example, i = 1 gives 38 copies of 'B'.
            const QString nome = QString(1 + (i * 37) % 200, QChar(u'A' + i % 26));
            // The signs alternate and the modulo keeps each value below one million units; C++ %
            // keeps the dividend's sign, so i = 2 gives -2469134 cents.
            const qint64 centavos = (i % 2 ? 1 : -1) * qint64(i) * 1234567 % 100000000;
            const bool nulo = i % 7 == 0;
            if (!nulo)
                soma += centavos;
            // The statement was prepared in tr and each run passes tr, so all rows share one
            // transaction; DIA and QTD stay set even on the null rows.
            insert.execute(row(i, nulo ? QVariant() : QVariant(nome), nulo ? QVariant() : money(centavos),
                               QDate(2026, 1, 1).addDays(i % 365), i),
                           &tr);
        }
        // Committed before the checks, which run through the connection outside tr.
        tr.commit();
        QCOMPARE(count(), n);
        // Both sides are compared as plain text, so the database sum must match the exact cent
        // total digit for digit.
        QCOMPARE(plainText(scalar(m_c, QStringLiteral("SELECT SUM(VALOR) FROM T_LOTE"))),
                 Decimal::fromCents(soma).toPlainString());
        int conferidas = 0;
        // Rows stream through the callback with no transaction given; column 2 is the stored
        // length in characters, checked against the same formula that built the text.
        m_c.selectEach(QStringLiteral("SELECT ID, NOME, CHAR_LENGTH(NOME), DIA FROM T_LOTE ORDER BY ID"), {}, nullptr,
                       [&](const FbRowView& r) {
                           const int i = int(r.integer(0));
                           if (i % 7 == 0)
                               QVERIFY(r.isNull(1));
                           else
                               QCOMPARE(r.integer(2), qint64(1 + (i * 37) % 200));
                           QCOMPARE(r.julianDay(3), QDate(2026, 1, 1).addDays(i % 365).toJulianDay());
                           ++conferidas;
                       });
        // Confirms that the callback ran once per row, so no row was skipped.
        QCOMPARE(conferidas, n);
    }

    // A run refused by the engine (a repeated key, a text too long for its
    // column) leaves the statement and the transaction ready for the next.
    void reusedAfterAFailedRun()
    {
        m_c.executeDirect(QStringLiteral("DELETE FROM T_LOTE"));
        FbTransaction tr(m_c);
        FbStatement insert = m_c.prepare(kInsert, &tr);
        // This first run succeeds and sets up the duplicate-key failure that follows.
        insert.execute(row(1, QStringLiteral("PRIMEIRO")), &tr);
        try {
            insert.execute(row(1, QStringLiteral("REPETIDO")), &tr);
            QFAIL("a repeated key was accepted");
        } catch (const DbError& e) {
            // The engine's message is expected in Portuguese and is printed if the check fails.
            QVERIFY2(e.message().contains(QStringLiteral("Já existe")), qPrintable(e.message()));
        }
        // 201 characters exceed VARCHAR(200), a second kind of refusal inside the same
        // transaction.
        QVERIFY_THROWS_EXCEPTION(DbError, insert.execute(row(2, QString(201, QLatin1Char('X'))), &tr));
        // Key 2 is still free because the refused run stored nothing.
        insert.execute(row(2, QStringLiteral("SEGUNDO"), money(250)), &tr);
        tr.commit();
        // Only the two successful runs are counted after the commit.
        QCOMPARE(count(), 2);
        QCOMPARE(read(1).value(0).toString(), QStringLiteral("PRIMEIRO"));
        QCOMPARE(plainText(read(2).value(1)), QStringLiteral("2.50"));
    }

    // A prepared read run again with other values; a parameter never changes
    // what the query does.
    void preparedReadRunsAgain()
    {
        m_c.executeDirect(QStringLiteral("DELETE FROM T_LOTE"));
        m_c.executeDirect(QStringLiteral("INSERT INTO T_LOTE (ID, NOME) VALUES (1, 'ANA')"));
        // The quote is doubled in the SQL literal; the bound parameter later carries it as a
        // single quote.
        m_c.executeDirect(QStringLiteral("INSERT INTO T_LOTE (ID, NOME) VALUES (2, 'O''BRIEN')"));
        FbStatement busca = m_c.prepare(QStringLiteral("SELECT ID FROM T_LOTE WHERE NOME = :NOME"));
        SqlParams p;
        // A text shaped like an injection must match no row, and ANA again at the end shows that
        // earlier values leave nothing behind.
        for (const auto& [nome, id] : {std::pair{"ANA", 1}, std::pair{"O'BRIEN", 2}, std::pair{"X' OR '1'='1", 0},
                                       std::pair{"ANA", 1}}) {
            p.set(QStringLiteral("NOME"), QString::fromUtf8(nome));
            const ResultSet r = busca.select(p);
            QCOMPARE(r.rows.size(), id ? 1 : 0);
            if (id)
                QCOMPARE(r.rows[0][0].toInt(), id);
        }
        QCOMPARE(busca.select(SqlParams()).rows.size(), 0); // a missing value is a null
    }

    // Closing the connection frees the statement: a later run is a clear
    // error, and the statement may outlive the connection object.
    void endsWithItsConnection()
    {
        // A separate connection, so that closing it leaves m_c open for the rest of the test.
        auto outra = std::make_unique<FbConnection>();
        outra->setDatabase(m_db.path());
        outra->open();
        FbStatement conta = outra->prepare(QStringLiteral("SELECT COUNT(*) FROM T_LOTE"));
        QVERIFY(!conta.select({}).rows.isEmpty());
        outra->close();
        // After the close the statement object still exists, but running it throws DbError.
        QVERIFY_THROWS_EXCEPTION(DbError, conta.select({}));
        outra.reset();
        // The connection object is destroyed first; the statement itself is released at the end of
        // the scope.
        QVERIFY_THROWS_EXCEPTION(DbError, conta.execute({}));
        // A transaction of another connection is refused, not mixed in.
        FbStatement minha = m_c.prepare(QStringLiteral("SELECT 1 FROM RDB$DATABASE"));
        FbConnection terceira;
        terceira.setDatabase(m_db.path());
        terceira.open();
        FbTransaction alheia(terceira);
        // The statement belongs to m_c, so a transaction started on terceira is refused.
        QVERIFY_THROWS_EXCEPTION(DbError, minha.select({}, &alheia));
        // Invalid SQL is refused at prepare time.
        QVERIFY_THROWS_EXCEPTION(DbError, m_c.prepare(QStringLiteral("SELECT FROM NADA")));
    }
};

QTEST_GUILESS_MAIN(TestFbStatement)
#include "tst_fbstatement.moc"
