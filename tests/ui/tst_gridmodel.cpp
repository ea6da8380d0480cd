// The data grid: model over a cache, row colours, and the view's current
// row kept in step with the cache.

#include "tests/ui/LocalDataSet.h"
#include "ui/GridBinding.h"
#include "ui/ListFilter.h"
#include "ui/MessageService.h"
#include "ui/RowStyle.h"

#include <QAbstractItemModelTester>
#include <QFont>
#include <QHeaderView>
#include <QTableView>
#include <QtTest>

namespace {

using localds::field;

// Installments: ID, due date, amount (currency), amount paid (plain decimal), status.
void fillInstallments(ClientDataSet& ds)
{
    // The fixture fills four installments: ID, due date, amount, amount paid and a two-character
    // status.
    ds.defineField(field("ID", FieldType::Integer));
    ds.defineField(field("DATA_VENC", FieldType::Date));
    // The trailing true marks VALOR as a currency field, so it shows as money with no column
    // option; VALOR_PAGO is a plain decimal.
    ds.defineField(field("VALOR", FieldType::Decimal, 0, true));
    ds.defineField(field("VALOR_PAGO", FieldType::Decimal));
    ds.defineField(field("STATUS", FieldType::FixedString, 2));
    // The display label, not the field name, becomes the STATUS column title.
    ds.setDisplayLabel("STATUS", "SITUAÇÃO");
    ds.createDataSet();
    const QDate base(2025, 8, 14);
    for (int i = 1; i <= 4; ++i) {
        ds.append();
        ds.setValue("ID", i);
        // With base 14/08/2025, rows 1 to 4 fall due on 12/08, 13/08, 14/08 and 15/08: settled,
        // overdue, due today and tomorrow in the style tests.
        ds.setValue("DATA_VENC", base.addDays(i - 3));
        // Amounts are multiples of 100050 cents: 1000,50, 2001,00, 3001,50 and 4002,00.
        ds.setValue("VALOR", QVariant::fromValue(Decimal::fromCents(i * 100050)));
        // Only row 1 is paid with status PG; the other rows leave VALOR_PAGO and STATUS null.
        if (i == 1) {
            ds.setValue("VALOR_PAGO", QVariant::fromValue(Decimal::fromCents(100050)));
            ds.setValue("STATUS", "PG");
        }
        ds.post();
    }
    // Merging the change log starts each test with no pending changes, which editableCells relies
    // on when it checks hasChanges.
    ds.mergeChangeLog();
    // Returning to the first record makes row 0 current, as the view tests expect.
    ds.first();
}

QVariant cell(const QAbstractItemModel& m, int row, int col, int role = Qt::DisplayRole)
{
    return m.data(m.index(row, col), role);
}

} // namespace

// The LocalDataSet fixture provides m_ds, the cache under test; m_dts, which is passed to
// bindGrid; and m_msg, whose shown() lists the messages raised. init and cleanup give each test a
// freshly filled cache.
class TestGridModel : public QObject, localds::LocalDataSet {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }

    void init() { openCache(fillInstallments); }
    void cleanup() { closeCache(); }

    // A search by code: a whole number finds its row; any other text, none.
    void numberSearch_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("rows");
        QTest::newRow("code") << "3" << 1;
        QTest::newRow("spaces around") << " 2 " << 1;
        QTest::newRow("no such code") << "9" << 0;
        QTest::newRow("letters") << "abc" << 0;
        QTest::newRow("decimal") << "1.5" << 0;
        QTest::newRow("quote") << "1' OR '1'='1" << 0;
        QTest::newRow("empty") << "" << 0;
    }
    void numberSearch()
    {
        QFETCH(QString, typed);
        QFETCH(int, rows);
        ListFilter::apply(m_ds, ListFilter::number(QStringLiteral("ID"), typed));
        QCOMPARE(m_ds->rowCount(), rows);
    }

    void titlesAndCells()
    {
        // A column given only a field takes its title from the field's display label, or else from
        // the field name. asMoney formats a plain decimal field as money.
        DataSetTableModel model(m_ds, {{"ID", "#"},
                                       {"DATA_VENC", "DATA VENC."},
                                       {"VALOR"},
                                       GridColumn("VALOR_PAGO", "R$ VALOR PAGO").asMoney(),
                                       {"STATUS"}});
        QCOMPARE(model.columnCount(), 5);
        QCOMPARE(model.rowCount(), 4);
        const QStringList titles{"#", "DATA VENC.", "VALOR", "R$ VALOR PAGO", "SITUAÇÃO"};
        for (int c = 0; c < titles.size(); ++c) {
            QCOMPARE(model.headerData(c, Qt::Horizontal).toString(), titles[c]);
            QVERIFY(model.headerData(c, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
        }
        QCOMPARE(cell(model, 0, 0).toString(), QStringLiteral("1"));
        QCOMPARE(cell(model, 0, 1).toString(), QStringLiteral("12/08/2025"));
        QCOMPARE(cell(model, 0, 2).toString(), QStringLiteral(" R$ 1.000,50")); // the field is money
        QCOMPARE(cell(model, 0, 3).toString(), QStringLiteral(" R$ 1.000,50")); // the column is money
        // Row 2 has no amount paid; a null value shows as empty text, not as zero.
        QCOMPARE(cell(model, 1, 3).toString(), QString());                       // null
        QCOMPARE(cell(model, 0, 4).toString(), QStringLiteral("PG"));
        QCOMPARE(cell(model, 3, 2).toString(), QStringLiteral(" R$ 4.002,00"));
        // Numbers to the right, the rest to the left.
        const QVector<bool> right{true, false, true, true, false};
        // ID and both amounts are aligned right; the date and the status are aligned left.
        for (int c = 0; c < right.size(); ++c)
            QCOMPARE(bool(cell(model, 0, c, Qt::TextAlignmentRole).toInt() & Qt::AlignRight), right[c]);
        // ValueRole gives the raw Decimal rather than its text.
        QCOMPARE(cell(model, 0, 2, DataSetTableModel::ValueRole).value<Decimal>().cents(), 100050);
        QVERIFY(!(model.flags(model.index(0, 0)) & Qt::ItemIsEditable));
    }

    // With no columns given, every field becomes a column in field order, titled by its name.
    // columnOf matches field names regardless of case.
    void everyFieldWhenNoColumnsGiven()
    {
        DataSetTableModel model(m_ds, {});
        QCOMPARE(model.columnCount(), m_ds->fieldCount());
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("DATA_VENC"));
        QCOMPARE(model.columnOf("valor"), 2);
        QCOMPARE(model.fieldAt(4), QStringLiteral("STATUS"));
    }

    // The model follows the cache through its whole life, checked by Qt's tester.
    void followsCache()
    {
        DataSetTableModel model(m_ds, {{"ID"}, {"VALOR"}});
        // The tester checks every signal the model emits as the cache changes.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

        m_ds->setRecNo(2);
        m_ds->edit();
        m_ds->setValue("VALOR", QVariant::fromValue(Decimal::fromCents(1)));
        QVERIFY(!changed.isEmpty());
        // Editing a field signals a change on the cache's current row, and the model shows the
        // edit buffer before the edit is posted.
        QCOMPARE(changed.last()[0].toModelIndex().row(), 2);
        QCOMPARE(cell(model, 2, 1).toString(), QStringLiteral(" R$ 0,01")); // the edit buffer shows
        m_ds->cancel();
        QCOMPARE(cell(model, 2, 1).toString(), QStringLiteral(" R$ 3.001,50"));

        // An appended record counts as a row at once, and cancelling the append removes it again.
        m_ds->append();
        QCOMPARE(model.rowCount(), 5);
        m_ds->setValue("ID", 5);
        QCOMPARE(cell(model, 4, 0).toString(), QStringLiteral("5"));
        m_ds->cancel();
        QCOMPARE(model.rowCount(), 4);

        m_ds->deleteRecord();
        QCOMPARE(model.rowCount(), 3);
        m_ds->setFilter("STATUS = 'PG'");
        m_ds->setFiltered(true);
        QCOMPARE(model.rowCount(), 1);
        m_ds->setFiltered(false);
        // A closed cache gives no rows and no data. Reopening it empty still gives none, and so
        // does deleting the cache outright, which the model must survive.
        m_ds->close();
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(cell(model, 0, 0), QVariant());
        m_ds->createDataSet();
        QCOMPARE(model.rowCount(), 0);

        delete m_ds;
        m_ds = nullptr;
        QCOMPARE(model.rowCount(), 0);
        // A new cache is put in place so cleanup has one to close.
        m_ds = new ClientDataSet; // for cleanup
    }

    // The screen's handler decides the state of a row; one place gives its look.
    void editableCells_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("written");
        QTest::addColumn<QString>("shown");
        QTest::newRow("money in the locale's form") << 2 << "1.234,56" << true << " R$ 1.234,56";
        QTest::newRow("short date") << 1 << "20/01/2027" << true << "20/01/2027";
        QTest::newRow("not a date") << 1 << "31/02/2027" << false << "12/08/2025";
        QTest::newRow("letters in money") << 2 << "dez" << false << " R$ 1.000,50";
        QTest::newRow("unchanged text writes nothing") << 2 << "1.000,50" << false << " R$ 1.000,50";
    }
    void editableCells()
    {
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(bool, written);
        QFETCH(QString, shown);
        DataSetTableModel model(m_ds, {{"ID"}, {"DATA_VENC"}, {"VALOR"}});
        QAbstractItemModelTester tester(&model);
        // Read-only until switched on.
        QVERIFY(!(model.flags(model.index(0, column)) & Qt::ItemIsEditable));
        QVERIFY(!model.setData(model.index(0, column), typed));
        model.setEditable(true);
        QVERIFY(model.flags(model.index(0, column)) & Qt::ItemIsEditable);
        QCOMPARE(model.setData(model.index(0, column), typed), written);
        QCOMPARE(cell(model, 0, column).toString(), shown);
        QVERIFY(!m_ds->isEditing());
        QCOMPARE(m_ds->hasChanges(), written);
        // The test expects one message only for refused text; a write or unchanged text raises
        // none.
        QCOMPARE(m_msg->shown().size(), written || typed == QLatin1String("1.000,50") ? 0 : 1);
    }

    // Settled wins over any date. An open installment is Overdue before today, DueToday on today
    // and Normal after. One that is neither open nor settled is Normal.
    void installmentStates_data()
    {
        QTest::addColumn<int>("dueInDays");
        QTest::addColumn<bool>("open");
        QTest::addColumn<bool>("settled");
        QTest::addColumn<int>("state");
        QTest::newRow("due today, open") << 0 << true << false << int(RowState::DueToday);
        QTest::newRow("due yesterday, open") << -1 << true << false << int(RowState::Overdue);
        QTest::newRow("due tomorrow, open") << 1 << true << false << int(RowState::Normal);
        QTest::newRow("settled, was overdue") << -10 << false << true << int(RowState::Settled);
        QTest::newRow("settled today") << 0 << false << true << int(RowState::Settled);
        QTest::newRow("neither open nor settled") << -1 << false << false << int(RowState::Normal);
    }
    void installmentStates()
    {
        QFETCH(int, dueInDays);
        QFETCH(bool, open);
        QFETCH(bool, settled);
        QFETCH(int, state);
        const QDate today(2025, 8, 14);
        QCOMPARE(int(installmentState(today.addDays(dueInDays), open, settled, today)), state);
    }

    // Every state except Normal is bold, and only PastTime is struck out. Inactive and PastTime
    // have no background, and the view's own background is used.
    void stateLooks_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("background");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("strikeOut");
        QTest::newRow("normal") << int(RowState::Normal) << QString() << false << false;
        QTest::newRow("inactive") << int(RowState::Inactive) << QString() << true << false;
        QTest::newRow("due today") << int(RowState::DueToday) << "#ffffe0" << true << false;
        QTest::newRow("settled") << int(RowState::Settled) << "#f0fff0" << true << false;
        QTest::newRow("overdue") << int(RowState::Overdue) << "#f08080" << true << false;
        QTest::newRow("reversed") << int(RowState::Reversed) << "#f5deb3" << true << false;
        QTest::newRow("booked slot") << int(RowState::BookedSlot) << "#f08080" << true << false;
        QTest::newRow("free slot") << int(RowState::FreeSlot) << "#f0fff0" << true << false;
        QTest::newRow("past time") << int(RowState::PastTime) << QString() << true << true;
        QTest::newRow("low balance") << int(RowState::LowBalance) << "#ffd700" << true << false;
    }
    void stateLooks()
    {
        QFETCH(int, state);
        QFETCH(QString, background);
        QFETCH(bool, bold);
        QFETCH(bool, strikeOut);
        const RowStyle s = rowStyle(RowState(state));
        QCOMPARE(s.background ? s.background->name() : QString(), background);
        QCOMPARE(s.bold, bold);
        QCOMPARE(s.strikeOut, strikeOut);
    }

    // Row style from the handler, a cell style drawn over it.
    void styleCallbacks()
    {
        DataSetTableModel model(m_ds, {{"ID"}, {"DATA_VENC"}, {"VALOR"}});
        // With no style callbacks, the model returns no background and no font, so the view's
        // defaults apply.
        QCOMPARE(cell(model, 0, 0, Qt::BackgroundRole), QVariant());
        QCOMPARE(cell(model, 0, 0, Qt::FontRole), QVariant());
        const QDate today(2025, 8, 14);
        // The row callback receives a row number and reads that row through rowValue, not through
        // the current record, so every row is styled by its own data.
        model.setRowStyle([this, today](int row) {
            const bool settled = m_ds->rowValue(row, "STATUS").toString() == QLatin1String("PG");
            return rowStyle(installmentState(m_ds->rowValue(row, "DATA_VENC").toDate(), !settled, settled, today));
        });
        model.setCellStyle([](int row, const QString& f) {
            return row == 2 && f == QLatin1String("VALOR") ? rowStyle(RowState::LowBalance) : RowStyle{};
        });
        const QStringList expected{"#f0fff0", "#f08080", "#ffffe0", ""}; // settled, overdue, today, tomorrow
        for (int row = 0; row < 4; ++row) {
            const QVariant bg = cell(model, row, 0, Qt::BackgroundRole);
            QCOMPARE(bg.isValid() ? bg.value<QBrush>().color().name() : QString(), expected[row]);
            QCOMPARE(cell(model, row, 0, Qt::FontRole).value<QFont>().bold(), !expected[row].isEmpty());
        }
        // The cell style overrides the row's background in that one cell; the other cells of row 2
        // keep the due-today colour.
        QCOMPARE(cell(model, 2, 2, Qt::BackgroundRole).value<QBrush>().color().name(), QStringLiteral("#ffd700"));
        QCOMPARE(cell(model, 2, 1, Qt::BackgroundRole).value<QBrush>().color().name(), QStringLiteral("#ffffe0"));
        // Only what the style says overrides the view's font.
        model.setCellStyle([](int, const QString&) { return rowStyle(RowState::PastTime); });
        const QFont f = cell(model, 3, 0, Qt::FontRole).value<QFont>();
        QVERIFY(f.strikeOut());
        QVERIFY(f.resolveMask() & QFont::StrikeOutResolved);
        QVERIFY(!(f.resolveMask() & QFont::FamilyResolved));
    }

    void viewBehavesAsGrid()
    {
        QTableView view;
        // bindGrid gives the view the binding's model, single whole-row selection and no in-place
        // editing, and hides the columns marked hidden.
        GridBinding* grid = bindGrid(&view, m_dts, {{"ID", "#"}, {"DATA_VENC"}, GridColumn("STATUS").hidden()});
        QCOMPARE(view.model(), grid->model());
        QCOMPARE(view.selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(view.selectionMode(), QAbstractItemView::SingleSelection);
        QCOMPARE(view.editTriggers(), QAbstractItemView::NoEditTriggers);
        QVERIFY(view.isColumnHidden(2));
        QVERIFY(!view.isColumnHidden(1));
        // Binding again replaces the grid's binding.
        bindGrid(&view, m_dts, {{"ID"}});
        QCOMPARE(view.findChildren<GridBinding*>().size(), 1);
        QCOMPARE(view.model()->columnCount(), 1);
    }

    // The view's current row and the cache's current row move together.
    void currentRowSync()
    {
        QTableView view;
        GridBinding* grid = bindGrid(&view, m_dts, {{"ID"}, {"VALOR"}});
        view.resize(400, 300);
        view.show();
        QCOMPARE(view.currentIndex().row(), 0);

        // Moving the cache's record moves the view's current and selected row, and a click in the
        // view moves the cache. currentField reports the clicked column's field.
        m_ds->setRecNo(2);
        QCOMPARE(view.currentIndex().row(), 2);
        QCOMPARE(view.selectionModel()->selectedRows().size(), 1);
        QCOMPARE(view.selectionModel()->selectedRows().first().row(), 2);

        const QRect r = view.visualRect(grid->model()->index(1, 1));
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, r.center());
        QCOMPARE(m_ds->recNo(), 1);
        QCOMPARE(grid->currentField(), QStringLiteral("VALOR"));

        // A post rebuilds the rows; the selection stays on the cache's row.
        m_ds->edit();
        m_ds->setValue("VALOR", QVariant::fromValue(Decimal::fromCents(5)));
        m_ds->post();
        // After the post rebuilds the rows, the current index still follows the cache's record.
        QCOMPARE(view.currentIndex().row(), 1);

        // Emptying the cache leaves no current row; rows coming back select the first.
        m_ds->emptyDataSet();
        QVERIFY(!view.currentIndex().isValid());
        QVERIFY(m_msg->shown().isEmpty());
    }

    // Leaving a row whose edit cannot be posted reports it and stays there.
    void leavingUnpostableRow()
    {
        // STATUS is required and null on row 1. Clicking another row tries to post, fails, raises
        // one error and keeps the cache and the view on row 1, still editing.
        m_ds->setRequired("STATUS");
        QTableView view;
        GridBinding* grid = bindGrid(&view, m_dts, {{"ID"}, {"STATUS"}});
        view.resize(400, 300);
        view.show();
        m_ds->setRecNo(1);
        m_ds->edit();
        const QRect r = view.visualRect(grid->model()->index(3, 0));
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, r.center());
        QCOMPARE(m_msg->shown().size(), 1);
        QCOMPARE(m_msg->shown()[0].kind, MessageService::Kind::Error);
        QCOMPARE(m_ds->recNo(), 1);
        QVERIFY(m_ds->isEditing());
        QCOMPARE(view.currentIndex().row(), 1);
    }

    void doubleClickAndKeys()
    {
        QTableView view;
        GridBinding* grid = bindGrid(&view, m_dts, {{"ID"}, {"VALOR"}});
        view.resize(400, 300);
        view.show();
        // doubleClicked carries the row and field name, enterPressed carries the row, and
        // keyPressed carries the key. After both Return and Delete, keyPressed has fired only
        // once.
        QSignalSpy dbl(grid, &GridBinding::doubleClicked);
        QSignalSpy enter(grid, &GridBinding::enterPressed);
        QSignalSpy keys(grid, &GridBinding::keyPressed);

        const QRect r = view.visualRect(grid->model()->index(2, 1));
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, r.center());
        QCOMPARE(dbl.size(), 1);
        QCOMPARE(dbl[0][0].toInt(), 2);
        QCOMPARE(dbl[0][1].toString(), QStringLiteral("VALOR"));
        QCOMPARE(m_ds->recNo(), 2);

        QTest::keyClick(&view, Qt::Key_Return);
        QCOMPARE(enter.size(), 1);
        QCOMPARE(enter[0][0].toInt(), 2);
        QTest::keyClick(&view, Qt::Key_Delete);
        QCOMPARE(keys.size(), 1);
        QCOMPARE(keys[0][0].toInt(), int(Qt::Key_Delete));
        // Arrow keys move the cache too.
        QTest::keyClick(&view, Qt::Key_Down);
        QCOMPARE(m_ds->recNo(), 3);
    }
};

QTEST_MAIN(TestGridModel)
#include "tst_gridmodel.moc"
