// The dataset chain against a real database: reading CHAR values, writing
// changes back, refusing rows changed meanwhile, filters and aggregates.

#include "session/Tdm.h"
#include "data/ClientDataSet.h"
#include "data/DbError.h"
#include "data/FbConnection.h"
#include "data/FilterExpression.h"
#include "data/Provider.h"
#include "data/RowSource.h"
#include "data/SqlQuery.h"
#include "tests/support/TestDatabase.h"

#include <QSignalSpy>
#include <QTest>

namespace {
// sql/dsp/cds over one query, as a screen builds them.
struct Chain {
    // The three members must stay in this order: `dsp` is built from `&sql` in the initializer
    // list, so `sql` has to be constructed first. Destruction runs in reverse, so `cds` goes
    // before the provider and the query it reads through.
    SqlQuery sql;
    Provider dsp;
    ClientDataSet cds;
    // The chain is only wired here and never opened; each test calls `cds.open()` after setting
    // field sizes, required fields, parameters or aggregates that must be in place before the
    // first read.
    Chain(FbConnection& c, const QString& text) : sql(&c, text), dsp(&sql)
    {
        cds.setProvider(&dsp);
    }
};

// A read-only list whose rows are worked out on demand: ID (read as a
// 64-bit number for an INTEGER column), NOME and VALOR (in centavos), one
// row per name. Counts the values asked for.
class NomesSource : public RowSource {
public:
    explicit NomesSource(QStringList nomes) : m_nomes(std::move(nomes)) {}
    // The column list is rebuilt on every call. ID is declared Integer even though `value` hands
    // back a 64-bit number, so a reader has to convert to the field's own type (checked in
    // rowsWorkedOutOnDemand). VALOR has no size set.
    QVector<ColumnInfo> columns() const override
    {
        QVector<ColumnInfo> c(3);
        c[0].name = QStringLiteral("ID");
        c[0].type = FieldType::Integer;
        c[1].name = QStringLiteral("NOME");
        c[1].type = FieldType::String;
        c[1].size = 20;
        c[2].name = QStringLiteral("VALOR");
        c[2].type = FieldType::Decimal;
        return c;
    }
    // One row per name, so an empty list gives an empty dataset.
    int rowCount() const override { return int(m_nomes.size()); }
    // Every call counts as one value asked for, including repeated calls for the same cell. For
    // example, row 2 gives ID 3, the third name, and VALOR 300 centavos.
    QVariant value(int row, int column) const override
    {
        // `asked` is mutable because this method is const; tests compare it before and after a
        // step to see whether the dataset read the source again.
        ++asked;
        switch (column) {
        // Row numbers are zero-based, so IDs run 1..n with no gaps.
        case 0: return qlonglong(row + 1);
        case 1: return m_nomes[row];
        // Any column past NOME lands here. VALOR is 100 centavos times the 1-based row, so four
        // rows sum to 100+200+300+400 = 1000.
        default: return QVariant::fromValue(Decimal::fromCents(100 * (row + 1)));
        }
    }
    mutable int asked = 0;

private:
    QStringList m_nomes;
};

// A provider with no query behind it. Each open or refresh takes whatever `next` holds at that
// moment, which lets a test swap in new rows before calling `refresh()`.
class SourceProvider : public Provider {
public:
    SourceProvider() : Provider(nullptr) {}
    // The parameters are ignored and the same shared source is returned every time until `next` is
    // replaced.
    std::shared_ptr<const RowSource> readSource(const SqlParams&) override { return next; }
    std::shared_ptr<NomesSource> next;
};

// Values are pasted into the SQL text, not bound as parameters, so a caller passing a quote must
// double it itself (as with D''AVILA, which is stored as D'AVILA). TIPO is always 'PF'.
void addCustomer(TestSession& s, int id, const QString& fantasia, const QString& razao, const QString& cnpj,
                 const QString& inativo = QStringLiteral("F"))
{
    // `.arg(id)` fills %1 first; the multi-argument `.arg` then fills the remaining lowest
    // markers, %2 to %5, in order.
    s.exec(QStringLiteral("INSERT INTO CLIENTE (ID, FANTASIA, RAZAOSOCIAL, CNPJ, INATIVO, TIPO) VALUES "
                          "(%1, '%2', '%3', '%4', '%5', 'PF')")
               .arg(id)
               .arg(fantasia, razao, cnpj, inativo));
}
} // namespace

// Each test builds its own TestSession and chain, so no dataset or row from one slot is seen by
// the next through these objects.
class TestDataSet : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The join yields exactly one row: customer 1, its order 1 and its one item.
    void readsCharValuesUntrimmedAndExactTypes()
    {
        TestSession s;
        addCustomer(s, 1, QStringLiteral("ANA"), QStringLiteral("ANA SILVA"), QStringLiteral("12345678909"));
        s.exec(QStringLiteral("INSERT INTO PRODUTO (ID, DESCRICAO, VALORUNIT) VALUES (1, 'CORTE', 10.50)"));
        s.exec(QStringLiteral("INSERT INTO PEDIDO (ID, ID_CLIENTE, VALOR, DATA) VALUES (1, 1, 31.50, '13.12.2026')"));
        s.exec(QStringLiteral("INSERT INTO ITENS_PEDIDO (ID, ID_PEDIDO, ID_PRODUTO, QTDE, VALORUNIT, VALORTOTAL, EMITIDO) "
                              "VALUES (1, 1, 1, 3, 10.50, 31.50, 'T')"));
        Chain c(s.connection(), QStringLiteral("SELECT C.INATIVO, C.CNPJ, C.FANTASIA, I.EMITIDO, I.VALORTOTAL, "
                                               "P.DATA FROM CLIENTE C JOIN PEDIDO P ON P.ID_CLIENTE = C.ID "
                                               "JOIN ITENS_PEDIDO I ON I.ID_PEDIDO = P.ID"));
        c.cds.open();
        // CHAR values keep their padding: 'F' comes back as one letter plus nine blanks, and the
        // 11-digit CNPJ comes back with three trailing blanks.
        QCOMPARE(c.cds.value("INATIVO").toString(), QStringLiteral("F         "));
        QCOMPARE(c.cds.value("EMITIDO").toString(), QStringLiteral("T         "));
        QCOMPARE(c.cds.value("CNPJ").toString(), QStringLiteral("12345678909   "));
        // 31.50 is read as an exact decimal, 3150 centavos, not as a floating value.
        QCOMPARE(c.cds.asDecimal("VALORTOTAL").cents(), 3150LL);
        QCOMPARE(c.cds.asDate("DATA"), QDate(2026, 12, 13));
        // The field's size comes from the column, 50 here, with no size set on the dataset.
        QCOMPARE(c.cds.fieldDef(c.cds.fieldIndex("FANTASIA")).size, 50);
    }

    // A CHAR column keeps its width in characters, whatever their size in
    // UTF-8 or UTF-16: nothing typed is cut and the padding is the column's.
    void readsCharWidthInCharacters_data()
    {
        // The width counts characters. "😀AB" is three characters (the emoji is two UTF-16 units
        // and four UTF-8 bytes), so one blank is added. Four emoji fill CHAR(4) exactly, with no
        // cut and no blank.
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("lido");
        QTest::newRow("plain") << QStringLiteral("AB") << QStringLiteral("AB  ");
        QTest::newRow("accents") << QStringLiteral("çã") << QStringLiteral("çã  ");
        QTest::newRow("emoji and letters") << QStringLiteral("😀AB") << QStringLiteral("😀AB ");
        QTest::newRow("full of emoji") << QStringLiteral("😀👩😀👩") << QStringLiteral("😀👩😀👩");
        QTest::newRow("empty") << QString() << QStringLiteral("    ");
    }
    void readsCharWidthInCharacters()
    {
        QFETCH(QString, valor);
        QFETCH(QString, lido);
        TestSession s;
        SqlParams p;
        // A null QString is swapped for an empty one, so the engine receives '' rather than SQL
        // NULL; casting NULL would give NULL, not four blanks.
        p.set(QStringLiteral("V"), valor.isNull() ? QStringLiteral("") : valor);
        const ResultSet rs =
            s.connection().select(QStringLiteral("SELECT CAST(:V AS CHAR(4)) FROM RDB$DATABASE"), p);
        // `value(0)` on the rows and on the row gives an empty QVariant when out of range, so an
        // empty result fails the compare instead of crashing.
        QCOMPARE(rs.rows.value(0).value(0).toString(), lido);
    }

    // Dates come back as the engine stores them, across its whole range,
    // and compare equal to the engine's own reading of the same date.
    void readsDatesAcrossTheCalendar_data()
    {
        // The rows cover both ends of the date range, the day the data names the epoch and the day
        // before it, 1900 (not a leap year) and the 2000 leap day.
        QTest::addColumn<QString>("literal");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("first day") << "0001-01-01" << QDate(1, 1, 1);
        QTest::newRow("before the epoch") << "1858-11-16" << QDate(1858, 11, 16);
        QTest::newRow("epoch") << "1858-11-17" << QDate(1858, 11, 17);
        QTest::newRow("not a leap year") << "1900-03-01" << QDate(1900, 3, 1);
        QTest::newRow("leap day") << "2000-02-29" << QDate(2000, 2, 29);
        QTest::newRow("today") << "2026-12-13" << QDate(2026, 12, 13);
        QTest::newRow("last day") << "9999-12-31" << QDate(9999, 12, 31);
    }
    void readsDatesAcrossTheCalendar()
    {
        QFETCH(QString, literal);
        QFETCH(QDate, expected);
        TestSession s;
        SqlParams params;
        params.set(QStringLiteral("D"), literal);
        // The same :D parameter is used four times. The engine's own EXTRACT of year, month and
        // day is compared against the client's reading of the DATE value, so any conversion error
        // on the client side shows up as a mismatch.
        const ResultSet rs = s.connection().select(
            QStringLiteral("SELECT CAST(:D AS DATE), EXTRACT(YEAR FROM CAST(:D AS DATE)), "
                           "EXTRACT(MONTH FROM CAST(:D AS DATE)), EXTRACT(DAY FROM CAST(:D AS DATE)) "
                           "FROM RDB$DATABASE"),
            params);
        QCOMPARE(rs.rows.size(), 1);
        QCOMPARE(rs.rows[0][0].toDate(), expected);
        QCOMPARE(QDate(rs.rows[0][1].toInt(), rs.rows[0][2].toInt(), rs.rows[0][3].toInt()), expected);
    }

    // The query selects only some of EMPRESA's columns plus the expression OBS. IE and CNAE are
    // not selected and must keep their stored values after the update. The change to OBS must stay
    // out of the statement; the applyUpdates at 729 succeeding shows it was not written.
    void appliesInsertUpdateDeleteAndKeepsUntouchedColumns()
    {
        TestSession s;
        s.exec(QStringLiteral("INSERT INTO EMPRESA (ID, FANTASIA, IE, CNAE, CRT) VALUES (7, 'A', '123', '9602501', '1')"));
        Chain c(s.connection(), QStringLiteral("SELECT ID, FANTASIA, RAZAOSOCIAL, '' AS OBS FROM EMPRESA"));
        c.cds.open();
        // No post() comes before applyUpdates here; the pending edit is still written, as the
        // following checks show.
        c.cds.edit();
        c.cds.setValue("FANTASIA", QStringLiteral("SALAO"));
        c.cds.setValue("OBS", QStringLiteral("never written"));
        c.cds.applyUpdates();
        QCOMPARE(scalar(s.connection(), "SELECT FANTASIA FROM EMPRESA WHERE ID = 7").toString(), QStringLiteral("SALAO"));
        // IE is trimmed before comparing, because a CHAR column comes back padded.
        QCOMPARE(scalar(s.connection(), "SELECT IE FROM EMPRESA WHERE ID = 7").toString().trimmed(), QStringLiteral("123"));
        QCOMPARE(scalar(s.connection(), "SELECT CNAE FROM EMPRESA WHERE ID = 7").toString(), QStringLiteral("9602501"));
        QVERIFY(!c.cds.hasChanges());

        c.cds.append();
        c.cds.setValue("ID", 8);
        c.cds.setValue("FANTASIA", QStringLiteral("NOVA"));
        c.cds.post();
        c.cds.applyUpdates();
        // Columns left empty take the table's defaults.
        QCOMPARE(scalar(s.connection(), "SELECT INATIVO FROM EMPRESA WHERE ID = 8").toString(), QStringLiteral("F"));

        // Row 7 is found by value and deleted, leaving only row 8; so the count is 1.
        QVERIFY(c.cds.locate("ID", 7));
        c.cds.deleteRecord();
        c.cds.applyUpdates();
        QCOMPARE(scalar(s.connection(), "SELECT COUNT(*) FROM EMPRESA").toLongLong(), 1LL);
    }

    // Rows another tool filled (empty texts, values wider than the screen's
    // field) are read as stored, so editing and deleting them find them.
    void rowsAreLocatedByTheirStoredValues()
    {
        TestSession s;
        s.exec(QStringLiteral("INSERT INTO CLIENTE (ID, FANTASIA, OBS, EMAIL, INATIVO) VALUES (1, 'ANA', '', '', 'F')"));
        // 55 characters: wider than the 50 the screen field gets at 774, but within the column's
        // 60. The read at 776 must still return all 55.
        const QString endereco = QString(55, QLatin1Char('R'));
        s.exec(QStringLiteral("INSERT INTO EMPRESA (ID, FANTASIA, ENDERECO) VALUES (1, 'SALAO', '%1')").arg(endereco));

        Chain cli(s.connection(), QStringLiteral("SELECT * FROM CLIENTE WHERE ID = 1"));
        cli.cds.open();
        // The empty text is read as a non-null string, not turned into NULL.
        QCOMPARE(cli.cds.value("OBS").typeId(), int(QMetaType::QString));
        QVERIFY(!cli.cds.value("OBS").isNull());
        cli.cds.edit();
        cli.cds.setValue("OBS", QString()); // an empty control over the empty text changes nothing
        QVERIFY(!cli.cds.isNull("OBS"));
        cli.cds.setValue("FANTASIA", QStringLiteral("ANA MARIA"));
        cli.cds.applyUpdates();
        QCOMPARE(scalar(s.connection(), "SELECT FANTASIA FROM CLIENTE WHERE ID = 1").toString(), QStringLiteral("ANA MARIA"));
        // After the edit, both empty texts are still '' in the table, not NULL, so the update
        // didn't rewrite them as NULL.
        QCOMPARE(scalar(s.connection(), "SELECT COUNT(*) FROM CLIENTE WHERE OBS = '' AND EMAIL = ''").toInt(), 1);
        cli.cds.deleteRecord();
        cli.cds.applyUpdates();
        QCOMPARE(scalar(s.connection(), "SELECT COUNT(*) FROM CLIENTE").toInt(), 0);

        Chain emp(s.connection(), QStringLiteral("SELECT * FROM EMPRESA"));
        emp.cds.setFieldSize("ENDERECO", 50); // the screen's width; the column holds 60
        emp.cds.open();
        QCOMPARE(emp.cds.asString("ENDERECO"), endereco);
        emp.cds.edit();
        emp.cds.setValue("FANTASIA", QStringLiteral("SALAO NOVO"));
        emp.cds.applyUpdates();
        QCOMPARE(scalar(s.connection(), "SELECT ENDERECO FROM EMPRESA").toString(), endereco);
        emp.cds.deleteRecord();
        emp.cds.applyUpdates();
        QCOMPARE(scalar(s.connection(), "SELECT COUNT(*) FROM EMPRESA").toInt(), 0);
    }

    // An inserted row takes the table's defaults into the cache, so a second
    // save without a reload finds it.
    void insertedRowKeepsTheDefaultsTheTableGave()
    {
        // Again applyUpdates runs with no post(). The cache then shows the padded default at 797
        // with no reopen.
        TestSession s;
        Chain c(s.connection(), QStringLiteral("SELECT * FROM CLIENTE"));
        c.cds.open();
        c.cds.append();
        c.cds.setValue("ID", 5);
        c.cds.setValue("FANTASIA", QStringLiteral("BRUNO"));
        c.cds.applyUpdates();
        QCOMPARE(c.cds.asString("INATIVO"), QStringLiteral("F         "));
        QVERIFY(!c.cds.hasChanges());
        c.cds.edit();
        c.cds.setValue("FANTASIA", QStringLiteral("BRUNO BARBEARIA"));
        c.cds.applyUpdates();
        QCOMPARE(scalar(s.connection(), "SELECT FANTASIA FROM CLIENTE WHERE ID = 5").toString(),
                 QStringLiteral("BRUNO BARBEARIA"));

        Chain p(s.connection(), QStringLiteral("SELECT * FROM PEDIDO"));
        p.cds.open();
        p.cds.append();
        p.cds.setValue("ID", 1);
        p.cds.setValue("ID_CLIENTE", 5);
        p.cds.applyUpdates();
        // The same holds on a second table: EMITIDO was never set, yet the cache shows the table's
        // 'F'.
        QCOMPARE(p.cds.asString("EMITIDO").trimmed(), QStringLiteral("F"));
        p.cds.edit();
        p.cds.setValue("CONDPAGTO", QStringLiteral("30"));
        p.cds.applyUpdates();
        QCOMPARE(scalar(s.connection(), "SELECT CONDPAGTO FROM PEDIDO WHERE ID = 1").toString(), QStringLiteral("30"));
    }

    // The local LIKE: what it matches, and no exponential backtracking on
    // many '%' (this case took over a minute before).
    void likeMatchesInLinearTime_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("matches");
        // "%_B" on "AB": % matches nothing, _ takes A, B matches. "%ABC" on "ABABC": the first AB
        // leads to a miss at the second A, so the match has to resume two characters later.
        QTest::newRow("contains") << "ANA CABELOS" << "%CABE%" << true;
        QTest::newRow("prefix") << "ANA CABELOS" << "ANA%" << true;
        QTest::newRow("suffix miss") << "ANA CABELOS" << "%ANA" << false;
        QTest::newRow("underscore") << "ANA" << "A_A" << true;
        QTest::newRow("underscore needs a char") << "AA" << "A_A" << false;
        // Trailing blanks of the text are ignored: a padded CHAR flag matches its bare letter.
        QTest::newRow("trailing blanks of CHAR") << "F         " << "F" << true;
        QTest::newRow("empty pattern") << "" << "" << true;
        QTest::newRow("only percent") << "" << "%%" << true;
        QTest::newRow("percent then underscore") << "AB" << "%_B" << true;
        QTest::newRow("backtrack needed") << "ABABC" << "%ABC" << true;
        QTest::newRow("many percent, miss") << QString(60, QLatin1Char('A')) << "%A%A%A%A%A%A%A%A%B" << false;
        // 20000 characters and 17 '%' with no B anywhere. A matcher that retries every split per
        // '%' would not finish here; the row guards the linear bound.
        QTest::newRow("many percent, long miss") << QString(20000, QLatin1Char('A'))
                                                 << "%A%A%A%A%A%A%A%A%A%A%A%A%A%A%A%A%B" << false;
        QTest::newRow("many percent, hit") << QString(60, QLatin1Char('A')) + "B" << "%A%A%A%A%A%A%A%A%B" << true;
    }
    void likeMatchesInLinearTime()
    {
        QFETCH(QString, text);
        QFETCH(QString, pattern);
        QFETCH(bool, matches);
        // The matcher is called directly, without a dataset or database.
        QCOMPARE(likeMatch(text, pattern), matches);
    }

    void refusesARowChangedMeanwhile()
    {
        TestSession s;
        addCustomer(s, 1, QStringLiteral("ANA"), QStringLiteral("ANA SILVA"), QStringLiteral("12345678909"));
        // Both chains read the same row from the same connection before either writes.
        Chain mine(s.connection(), QStringLiteral("SELECT * FROM CLIENTE"));
        Chain theirs(s.connection(), QStringLiteral("SELECT * FROM CLIENTE"));
        mine.cds.open();
        theirs.cds.open();

        theirs.cds.edit();
        theirs.cds.setValue("FANTASIA", QStringLiteral("ANINHA"));
        // `theirs` changes FANTASIA, a column `mine` does not touch.
        theirs.cds.applyUpdates();

        mine.cds.edit();
        mine.cds.setValue("RAZAOSOCIAL", QStringLiteral("ANA S. SOUZA"));
        // `mine` edits only RAZAOSOCIAL, yet is refused. So the check for a row changed meanwhile
        // looks at more than the edited column: FANTASIA no longer matches what `mine` read.
        QVERIFY_THROWS_EXCEPTION(DbError, mine.cds.applyUpdates());
        QVERIFY(mine.cds.hasChanges()); // the typed change is kept for a retry
        // The stored row holds `theirs`' FANTASIA and the original RAZAOSOCIAL, so nothing of the
        // refused change got through.
        QCOMPARE(scalar(s.connection(), "SELECT FANTASIA || '/' || RAZAOSOCIAL FROM CLIENTE").toString(),
                 QStringLiteral("ANINHA/ANA SILVA"));

        // A row deleted meanwhile is refused as well.
        s.exec(QStringLiteral("DELETE FROM CLIENTE"));
        // `theirs`' cached row is the one it wrote, but the row is gone from the table, so the
        // delete matches nothing and is refused.
        theirs.cds.deleteRecord();
        QVERIFY_THROWS_EXCEPTION(DbError, theirs.cds.applyUpdates());
    }

    void failingRowWritesNothing()
    {
        TestSession s;
        Chain c(s.connection(), QStringLiteral("SELECT * FROM PRODUTO"));
        c.cds.open();
        // The second pass posts a row with the same ID 1, so applying the batch hits a duplicate
        // key on its second insert.
        for (int id : {1, 1}) { // the second insert repeats the key
            c.cds.append();
            c.cds.setValue("ID", id);
            c.cds.setValue("DESCRICAO", QStringLiteral("ESCOVA"));
            c.cds.post();
        }
        QVERIFY_THROWS_EXCEPTION(DbError, c.cds.applyUpdates());
        // A count of zero means the first insert, which was valid on its own, was undone too: the
        // batch writes all or nothing.
        QCOMPARE(scalar(s.connection(), "SELECT COUNT(*) FROM PRODUTO").toLongLong(), 0LL);
        // Both logged changes stay after the failure, so the user can correct and retry.
        QCOMPARE(c.cds.changeCount(), 2);
    }

    void cutsTextToTheNarrowerWidth()
    {
        TestSession s;
        Chain c(s.connection(), QStringLiteral("SELECT * FROM EMPRESA"));
        c.cds.setFieldSize("RAZAOSOCIAL", 100); // the table column holds 50
        c.cds.open();
        // The field keeps the narrower of the two widths: the dataset's 100 against the column's
        // 50 gives 50.
        QCOMPARE(c.cds.fieldDef(c.cds.fieldIndex("RAZAOSOCIAL")).size, 50);
        c.cds.append();
        c.cds.setValue("ID", 1);
        c.cds.setValue("RAZAOSOCIAL", QString(80, QLatin1Char('X')));
        // The 80 characters are cut to 50 on setValue itself, so applyUpdates then writes a value
        // that fits the column.
        QCOMPARE(c.cds.asString("RAZAOSOCIAL").size(), 50);
        c.cds.applyUpdates();
    }

    void editingEventsAndRequiredFields()
    {
        TestSession s;
        Chain c(s.connection(), QStringLiteral("SELECT * FROM PRODUTO"));
        c.cds.setRequired("ID");
        c.cds.open();
        // newRecord fires inside append(). The handler fills ID from the generator, which is why
        // ID is set at 915 without the test setting it.
        QObject::connect(&c.cds, &ClientDataSet::newRecord, [&] {
            c.cds.setValue("ID", s.dm().GerarNovoID(QStringLiteral("GEN_PRODUTO_ID")));
        });
        QSignalSpy changes(&c.cds, &ClientDataSet::fieldChanged);
        c.cds.append();
        QVERIFY(c.cds.value("ID").toInt() > 0);
        c.cds.setValue("VALORUNIT", QStringLiteral("10,50"));
        // The two signals counted are the handler's ID and VALORUNIT. Argument 0 is the field name
        // and argument 2 the new value, already converted.
        QCOMPARE(changes.size(), 2);
        QCOMPARE(changes.last().at(0).toString(), QStringLiteral("VALORUNIT"));
        // "10,50" with a decimal comma is parsed to 1050 centavos.
        QCOMPARE(changes.last().at(2).value<Decimal>().cents(), 1050LL);
        // Text that isn't a number is refused on setValue, before any post.
        QVERIFY_THROWS_EXCEPTION(DbError, c.cds.setValue("VALORUNIT", QStringLiteral("dez")));
        c.cds.setValue("ID", QVariant());
        // Clearing the required ID makes post() fail, and the row stays in edit mode.
        QVERIFY_THROWS_EXCEPTION(DbError, c.cds.post());
        QVERIFY(c.cds.isEditing());
        c.cds.cancel();
        // cancel() drops the appended row, so the dataset is empty again.
        QVERIFY(c.cds.isEmpty());
        // Browsing rows can't be written without edit().
        QVERIFY_THROWS_EXCEPTION(DbError, c.cds.setValue("DESCRICAO", QStringLiteral("X")));
    }

    void filtersAndAggregates_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("ids");
        // "AN" appears in ANA's FANTASIA and in CAIO SANTANA's RAZAOSOCIAL. BEATRIZ, DAVI and
        // D'AVILA have no "AN".
        QTest::newRow("like either name") << "FANTASIA LIKE '%AN%' OR RAZAOSOCIAL LIKE '%AN%'" << "1,3";
        QTest::newRow("like is case-sensitive") << "FANTASIA LIKE '%an%'" << "";
        QTest::newRow("upper like") << "UPPER(FANTASIA) LIKE '%BIA%'" << "2";
        QTest::newRow("document exact, CHAR padding ignored") << "CNPJ = '12345678909'" << "1";
        QTest::newRow("document partial does not match") << "CNPJ = '1234567890'" << "";
        QTest::newRow("flag") << "INATIVO = 'T'" << "3";
        // ID >= 2 keeps 2, 3 and 4; customer 3 is inactive, so 2 and 4 remain.
        QTest::newRow("numbers and and") << "ID >= 2 AND NOT (INATIVO = 'T')" << "2,4";
        QTest::newRow("quote inside literal") << "FANTASIA = 'D''AVILA'" << "4";
        QTest::newRow("containing, any case") << "RAZAOSOCIAL CONTAINING 'san'" << "3";
        QTest::newRow("containing takes % as a character") << "FANTASIA CONTAINING '%'" << "";
        // Every FANTASIA contains an A in some case (ANA, BIA, CAIO, D'AVILA), so the negation
        // keeps none.
        QTest::newRow("not containing") << "NOT FANTASIA CONTAINING 'a'" << "";
        QTest::newRow("containing a quote") << "FANTASIA CONTAINING 'd''a'" << "4";
    }
    void filtersAndAggregates()
    {
        QFETCH(QString, filter);
        QFETCH(QString, ids);
        TestSession s;
        addCustomer(s, 1, QStringLiteral("ANA"), QStringLiteral("ANA SILVA"), QStringLiteral("12345678909"));
        addCustomer(s, 2, QStringLiteral("BIA"), QStringLiteral("BEATRIZ"), QStringLiteral("98765432100"));
        addCustomer(s, 3, QStringLiteral("CAIO"), QStringLiteral("CAIO SANTANA"), QStringLiteral("11144477735"),
                    QStringLiteral("T"));
        addCustomer(s, 4, QStringLiteral("D''AVILA"), QStringLiteral("DAVI"), QStringLiteral("00000000000"));
        // PESO is ID × 1.5, giving 1.5, 3.0, 4.5 and 6.0; unfiltered the sum is 15.00, i.e. 1500
        // centavos. The "1,3" filter sums 1.5 + 4.5 = 6.0.
        Chain c(s.connection(), QStringLiteral("SELECT C.*, C.ID * 1.5 AS PESO FROM CLIENTE C ORDER BY ID"));
        c.cds.addAggregate("TOTAL", "SUM(PESO)");
        c.cds.open();
        c.cds.setFilter(filter);
        c.cds.setFiltered(true);
        QStringList seen;
        Decimal sum;
        for (c.cds.first(); !c.cds.eof(); c.cds.next()) {
            seen << c.cds.asString("ID");
            sum += c.cds.asDecimal("PESO");
        }
        QCOMPARE(seen.join(QLatin1Char(',')), ids);
        const QVariant total = c.cds.aggregateValue("TOTAL");
        // The aggregate follows the filter. When no row passes, it is an invalid QVariant, not a
        // zero.
        QCOMPARE(total.isValid(), !ids.isEmpty());
        if (total.isValid())
            QCOMPARE(total.value<Decimal>(), sum);
        c.cds.setFiltered(false);
        QCOMPARE(c.cds.rowCount(), 4);
        QCOMPARE(c.cds.aggregateValue("TOTAL").value<Decimal>().cents(), 1500LL);
    }

    void malformedFilterIsAnError()
    {
        TestSession s;
        Chain c(s.connection(), QStringLiteral("SELECT * FROM CLIENTE"));
        c.cds.open();
        // Both an unclosed literal and an unknown column are refused when the filter is set, not
        // when rows are read.
        QVERIFY_THROWS_EXCEPTION(DbError, c.cds.setFilter("FANTASIA LIKE '%A"));
        QVERIFY_THROWS_EXCEPTION(DbError, c.cds.setFilter("NAOEXISTE = 1"));
    }

    // A list whose rows are worked out on demand reads like any other: it
    // asks for no value on opening, filters, locates and sums through the
    // source, and an edit first takes every row as held values.
    void rowsWorkedOutOnDemand()
    {
        // No database is involved; all rows come from the NomesSource the provider hands out.
        SourceProvider dsp;
        dsp.next = std::make_shared<NomesSource>(QStringList{QStringLiteral("ANA"), QStringLiteral("BIA"),
                                                             QStringLiteral("CAIO"), QStringLiteral("DORA")});
        const std::shared_ptr<NomesSource> source = dsp.next;
        ClientDataSet cds;
        cds.setProvider(&dsp);
        cds.addAggregate("TOTAL", "SUM(VALOR)");
        cds.open();
        QCOMPARE(cds.rowCount(), 4);
        // At most three values may be read on opening: the current row's three columns.
        QVERIFY2(source->asked <= 3, "opening asks at most for the current row");
        // The source gives a 64-bit number, but ID is declared Integer, so it reads as Int.
        QCOMPARE(cds.value("ID").typeId(), int(QMetaType::Int)); // in the field's stored form
        QCOMPARE(cds.rowValue(2, "NOME").toString(), QStringLiteral("CAIO"));
        QCOMPARE(cds.aggregateValue("TOTAL").value<Decimal>().cents(), 1000LL);
        QVERIFY(cds.locate("NOME", QStringLiteral("DORA")));
        // recNo is zero-based: DORA is the fourth name.
        QCOMPARE(cds.recNo(), 3);
        QCOMPARE(cds.oldValue("ID").toInt(), 4);
        cds.setFilter("NOME LIKE '%A' AND ID > 1");
        cds.setFiltered(true);
        // '%A' keeps ANA, BIA and DORA; ID > 1 drops ANA (ID 1). VALOR is then 200 + 400 = 600
        // centavos.
        QCOMPARE(cds.rowCount(), 2); // BIA, DORA
        QCOMPARE(cds.rowValue(1, "NOME").toString(), QStringLiteral("DORA"));
        QCOMPARE(cds.aggregateValue("TOTAL").value<Decimal>().cents(), 600LL);
        QVERIFY(!cds.hasChanges());
        cds.cancelUpdates(); // nothing logged: the view and row stay
        QCOMPARE(cds.rowCount(), 2);

        // Editing a row keeps every other row and the view as they were.
        cds.setRecNo(1);
        cds.edit();
        cds.setValue("NOME", QStringLiteral("DORALINA"));
        cds.post();
        QCOMPARE(cds.changeCount(), 1);
        QCOMPARE(cds.value("NOME").toString(), QStringLiteral("DORALINA"));
        QCOMPARE(cds.oldValue("NOME").toString(), QStringLiteral("DORA"));
        cds.setFiltered(false);
        QCOMPARE(cds.rowCount(), 4);
        QCOMPARE(cds.rowValue(0, "NOME").toString(), QStringLiteral("ANA"));
        // After the first edit the rows are held values, so deleting and appending must read
        // nothing more from the source.
        const int askedAfterEdit = source->asked;
        cds.deleteRecord();
        cds.append();
        cds.setValue("ID", 9);
        cds.post();
        QCOMPARE(source->asked, askedAfterEdit); // held values from the edit on
        // cancelUpdates undoes the edit, the delete and the append together, bringing back all
        // four rows with DORA unchanged.
        cds.cancelUpdates();
        QCOMPARE(cds.rowCount(), 4);
        QCOMPARE(cds.rowValue(3, "NOME").toString(), QStringLiteral("DORA"));

        // A refresh takes the provider's new rows, again on demand.
        dsp.next = std::make_shared<NomesSource>(QStringList{QStringLiteral("EVA")});
        cds.refresh();
        QCOMPARE(cds.rowCount(), 1);
        QCOMPARE(cds.value("NOME").toString(), QStringLiteral("EVA"));
        cds.close();
        // Each pointer is held only by its own variable: the old source by `source`, the new one
        // by `dsp.next`. The closed dataset keeps no reference to either.
        QVERIFY(source.use_count() == 1 && dsp.next.use_count() == 1); // a closed list holds no rows
    }

    void parametersAndRefresh()
    {
        TestSession s;
        addCustomer(s, 1, QStringLiteral("ANA"), QStringLiteral("ANA SILVA"), QStringLiteral("1"));
        // The :ID parameter is set on the dataset before open and used again by each refresh.
        Chain c(s.connection(), QStringLiteral("SELECT * FROM CLIENTE WHERE ID = :ID"));
        c.cds.setParam("ID", 1);
        c.cds.open();
        QCOMPARE(c.cds.rowCount(), 1);
        s.exec(QStringLiteral("UPDATE CLIENTE SET FANTASIA = 'ANINHA'"));
        // The refresh reruns the query with the same parameter and sees the change made behind it.
        c.cds.refresh();
        QCOMPARE(c.cds.asString("FANTASIA"), QStringLiteral("ANINHA"));
        c.cds.edit();
        c.cds.setValue("FANTASIA", QStringLiteral("X"));
        c.cds.post();
        QVERIFY_THROWS_EXCEPTION(DbError, c.cds.refresh()); // pending change is not dropped
        // Closing with the pending change is allowed here; then a new parameter value is set and
        // the dataset reopened, finding no customer 2.
        c.cds.close();
        c.cds.setParam("ID", 2);
        c.cds.open();
        QVERIFY(c.cds.isEmpty());
    }
};

// QTEST_MAIN provides main(), which creates the application object and runs each private slot of
// the class in turn.
QTEST_MAIN(TestDataSet)
#include "tst_dataset.moc"
