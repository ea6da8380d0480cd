// Data-aware controls over a local cache: what they show, what typing
// writes, and how they behave when the cache cannot take a value.

#include "data/DbError.h"
#include "tests/ui/LocalDataSet.h"
#include "ui/Bind.h"
#include "ui/DisplayFormat.h"
#include "ui/MessageService.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest>

namespace {

using localds::field;

// Two customers, browsing the first.
void fillCustomers(ClientDataSet& ds)
{
    ds.defineField(field("ID", FieldType::Integer));
    ds.defineField(field("FANTASIA", FieldType::String, 10));
    ds.defineField(field("CNPJ", FieldType::FixedString, 14));
    ds.defineField(field("DDD", FieldType::String, 2));
    ds.defineField(field("TELEFONE", FieldType::String, 20));
    ds.defineField(field("CEP", FieldType::FixedString, 8));
    ds.defineField(field("OBS", FieldType::String, 12));
    ds.defineField(field("TIPO", FieldType::FixedString, 2));
    ds.defineField(field("INATIVO", FieldType::FixedString, 10));
    ds.defineField(field("ID_CLIENTE", FieldType::Integer));
    ds.defineField(field("VALOR", FieldType::Decimal, 0, true));
    ds.defineField(field("DATA", FieldType::Date));
    ds.createDataSet();
    auto add = [&ds](int id, const QString& name, const QString& cnpj, const QString& fone, qint64 cents,
                     const QDate& date, const QString& inativo) {
        ds.append();
        ds.setValue("ID", id);
        ds.setValue("FANTASIA", name);
        ds.setValue("CNPJ", cnpj);
        ds.setValue("DDD", "11");
        ds.setValue("TELEFONE", fone);
        ds.setValue("TIPO", cnpj.trimmed().size() == 11 ? "PF" : "PJ");
        ds.setValue("INATIVO", inativo);
        ds.setValue("ID_CLIENTE", id * 10);
        ds.setValue("VALOR", QVariant::fromValue(Decimal::fromCents(cents)));
        ds.setValue("DATA", date);
        ds.post();
    };
    add(1, "ALFA", "11222333000181", "99876-5432", 123450, QDate(2025, 8, 14), "F         ");
    add(2, "BETA", "12345678909   ", "3333-4444", 0, QDate(), "T         ");
    ds.mergeChangeLog(); // as if read from the database
    ds.first();
}

void focusOut(QWidget* w, Qt::FocusReason reason = Qt::TabFocusReason)
{
    QFocusEvent out(QEvent::FocusOut, reason);
    QApplication::sendEvent(w, &out);
}

void focusIn(QWidget* w)
{
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(w, &in);
}

// Key presses carrying any character (QTest::keyClicks takes ASCII only).
void type(QWidget* w, const QString& text)
{
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Replaces the whole text as a user would: select all, type.
void retype(QLineEdit* edit, const QString& text)
{
    edit->selectAll();
    type(edit, text);
}

} // namespace

class TestBindings : public QObject, localds::LocalDataSet {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }

    void init() { openCache(fillCustomers); }
    void cleanup() { closeCache(); }

    // The edit follows the current row, code writes and state changes.
    void textShowsCurrentRow()
    {
        QLineEdit edit;
        bindText(&edit, m_dts, "FANTASIA");
        QCOMPARE(edit.text(), QStringLiteral("ALFA"));
        m_ds->next();
        QCOMPARE(edit.text(), QStringLiteral("BETA"));
        m_ds->edit();
        m_ds->setValue("FANTASIA", "GAMA");
        QCOMPARE(edit.text(), QStringLiteral("GAMA"));
        m_ds->cancel();
        QCOMPARE(edit.text(), QStringLiteral("BETA"));
        m_ds->close();
        QCOMPARE(edit.text(), QString());
    }

    // Non-text fields are shown in the locale's form.
    void textShowsFieldKinds_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        QTest::newRow("integer") << "ID_CLIENTE" << "10";
        QTest::newRow("money") << "VALOR" << " R$ 1.234,50";
        QTest::newRow("date") << "DATA" << "14/08/2025";
        QTest::newRow("CHAR without its padding") << "INATIVO" << "F";
    }
    void textShowsFieldKinds()
    {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        QLineEdit edit;
        bindText(&edit, m_dts, name);
        QCOMPARE(edit.text(), shown);
    }

    // Typing puts the cache in edit mode at the first key; leaving writes.
    void typingWritesOnCommit()
    {
        QLineEdit edit;
        bindText(&edit, m_dts, "FANTASIA");
        QSignalSpy changes(m_ds, &ClientDataSet::fieldChanged);
        retype(&edit, "DELTA");
        QCOMPARE(m_ds->state(), ClientDataSet::State::Edit);
        QCOMPARE(m_ds->asString("FANTASIA"), QStringLiteral("ALFA")); // not yet committed
        focusOut(&edit, Qt::PopupFocusReason);                           // a context menu
        QCOMPARE(m_ds->asString("FANTASIA"), QStringLiteral("ALFA"));
        focusOut(&edit);
        QCOMPARE(m_ds->asString("FANTASIA"), QStringLiteral("DELTA"));
        QCOMPARE(changes.size(), 1);
        QCOMPARE(changes[0][1].toString(), QStringLiteral("ALFA"));
        QCOMPARE(changes[0][2].toString(), QStringLiteral("DELTA"));
        // Enter commits as well; clearing the text stores a null.
        edit.selectAll();
        QTest::keyClick(&edit, Qt::Key_Delete);
        QTest::keyClick(&edit, Qt::Key_Return);
        QVERIFY(m_ds->isNull("FANTASIA"));
        QVERIFY(m_msg->shown().isEmpty());
    }

    void leavingUntouchedWritesNothing()
    {
        QLineEdit edit;
        bindText(&edit, m_dts, "FANTASIA");
        focusOut(&edit);
        QCOMPARE(m_ds->state(), ClientDataSet::State::Browse);
        QVERIFY(!m_ds->hasChanges());
    }

    // A cache that cannot take the typing: the key is undone, nothing breaks.
    void typingRefused_data()
    {
        QTest::addColumn<int>("situation");
        QTest::newRow("source without auto edit") << 0;
        QTest::newRow("empty cache") << 1;
        QTest::newRow("closed cache") << 2;
        QTest::newRow("no cache at all") << 3;
    }
    void typingRefused()
    {
        QFETCH(int, situation);
        QLineEdit edit;
        bindText(&edit, m_dts, "FANTASIA");
        const QString before = situation == 0 ? QStringLiteral("ALFA") : QString();
        switch (situation) {
        case 0: m_dts->setAutoEdit(false); break;
        case 1: m_ds->emptyDataSet(); break;
        case 2: m_ds->close(); break;
        case 3: m_dts->setDataSet(nullptr); break;
        }
        QCOMPARE(edit.text(), before);
        QTest::keyClicks(&edit, "X");
        QCOMPARE(edit.text(), before);
        focusOut(&edit);
        QVERIFY(!m_ds->isEditing());
        QVERIFY(!m_ds->hasChanges());
        QVERIFY(m_msg->shown().isEmpty());
    }

    // A value the cache refuses is reported and the field's value shown again.
    void refusedValueReportedAndRestored_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shownAfter");
        QTest::newRow("integer") << "ID_CLIENTE" << "12x" << "10";
        QTest::newRow("money in a text box") << "VALOR" << "1,2,3" << " R$ 1.234,50";
        QTest::newRow("date in a text box") << "DATA" << "31/02/2025" << "14/08/2025";
    }
    void refusedValueReportedAndRestored()
    {
        QFETCH(QString, name);
        QFETCH(QString, typed);
        QFETCH(QString, shownAfter);
        QLineEdit edit;
        bindText(&edit, m_dts, name);
        const QVariant before = m_ds->value(name);
        retype(&edit, typed);
        // The box takes the focus from the edit while it is shown.
        m_msg->onShow = [&edit](const RecordingMessageService::Shown&) {
            focusOut(&edit, Qt::ActiveWindowFocusReason);
        };
        focusOut(&edit);
        QCOMPARE(m_msg->shown().size(), 1);
        QCOMPARE(m_msg->shown()[0].kind, MessageService::Kind::Error);
        QVERIFY2(m_msg->lastText().contains(typed), qPrintable(m_msg->lastText()));
        QCOMPARE(edit.text(), shownAfter);
        QVERIFY(sameValue(m_ds->value(name), before));
    }

    // A refusal names the field as the screen shows it (its label, else its
    // accessible name, else the field's name in words), never the column.
    void messagesNameTheCaption_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("accessible");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("caption");
        QTest::newRow("integer, label") << "text" << "ID_CLIENTE" << "CÓD. CLIENTE:" << "" << "12x" << "CÓD. CLIENTE";
        QTest::newRow("integer, accessible name") << "text" << "ID_CLIENTE" << "" << "Código do cliente" << "abc"
                                                  << "Código do cliente";
        QTest::newRow("integer, no caption") << "text" << "ID_CLIENTE" << "" << "" << "abc" << "ID CLIENTE";
        QTest::newRow("money") << "currency" << "VALOR" << "&Valor pago:" << "" << "abc" << "Valor pago";
        QTest::newRow("money in a text box") << "text" << "VALOR" << "Valor pago" << "" << "1,2,3" << "Valor pago";
        QTest::newRow("date in a text box") << "text" << "DATA" << "Vencimento:" << "" << "31/02/2025" << "Vencimento";
        QTest::newRow("incomplete mask") << "mask" << "TELEFONE" << "Celular:" << "" << "1234" << "Celular";
    }
    void messagesNameTheCaption()
    {
        QFETCH(QString, kind);
        QFETCH(QString, name);
        QFETCH(QString, label);
        QFETCH(QString, accessible);
        QFETCH(QString, typed);
        QFETCH(QString, caption);
        QWidget screen;
        auto* edit = new QLineEdit(&screen);
        if (!label.isEmpty())
            (new QLabel(label, &screen))->setBuddy(edit);
        if (!accessible.isEmpty())
            edit->setAccessibleName(accessible);
        if (kind == QLatin1String("currency"))
            bindCurrency(edit, m_dts, name);
        else if (kind == QLatin1String("mask"))
            bindMask(edit, m_dts, name, R"(!00000\-0000;1;_)");
        else
            bindText(edit, m_dts, name);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        edit->setCursorPosition(0);
        QTest::keyClicks(edit, typed);
        focusOut(edit);
        QCOMPARE(m_msg->shown().size(), 1);
        const QString text = m_msg->lastText();
        QVERIFY2(text.contains(QStringLiteral("campo ") + caption), qPrintable(text));
        if (name.contains(QLatin1Char('_')))
            QVERIFY2(!text.contains(name), qPrintable(text));
    }

    // A required field left empty is named by its caption when posting.
    void requiredNamesTheCaption()
    {
        QWidget screen;
        auto* edit = new QLineEdit(&screen);
        (new QLabel(QStringLiteral("Nome fantasia:"), &screen))->setBuddy(edit);
        bindText(edit, m_dts, "FANTASIA");
        m_ds->setRequired(QStringLiteral("FANTASIA"));
        m_ds->append();
        try {
            m_ds->post();
            QFAIL("posted without the required field");
        } catch (const DbError& e) {
            QCOMPARE(e.message(), QStringLiteral("O campo 'Nome fantasia' precisa ser preenchido."));
        }
        m_ds->cancel();
    }

    // Another field written by code (a lookup filling the address) leaves the
    // text being typed alone.
    void otherFieldChangeKeepsTyping()
    {
        QLineEdit name;
        QLineEdit obs;
        bindText(&name, m_dts, "FANTASIA");
        bindText(&obs, m_dts, "OBS");
        retype(&name, "NOVO");
        m_ds->setValue("OBS", "preenchido");
        QCOMPARE(name.text(), QStringLiteral("NOVO"));
        QCOMPARE(obs.text(), QStringLiteral("preenchido"));
        QVERIFY(FieldBinding::commitAll(&name));
        QCOMPARE(m_ds->asString("FANTASIA"), QStringLiteral("NOVO"));
    }

    void upperCaseKeepsCursor()
    {
        QLineEdit edit;
        bindText(&edit, m_dts, "FANTASIA", Upper);
        retype(&edit, QStringLiteral("joão"));
        QCOMPARE(edit.text(), QStringLiteral("JOÃO"));
        edit.setCursorPosition(1);
        type(&edit, QStringLiteral("ç"));
        QCOMPARE(edit.text(), QStringLiteral("JÇOÃO"));
        QCOMPARE(edit.cursorPosition(), 2);
        focusOut(&edit);
        QCOMPARE(m_ds->asString("FANTASIA"), QStringLiteral("JÇOÃO"));
        // Values set by the program are shown as stored.
        m_ds->setValue("FANTASIA", "misto");
        QCOMPARE(edit.text(), QStringLiteral("misto"));
    }

    void fieldSizeLimitsTyping()
    {
        QLineEdit edit;
        bindText(&edit, m_dts, "FANTASIA");
        QCOMPARE(edit.maxLength(), 10);
        retype(&edit, "ABCDEFGHIJKLMNO");
        QCOMPARE(edit.text(), QStringLiteral("ABCDEFGHIJ"));
        focusOut(&edit);
        QCOMPARE(m_ds->asString("FANTASIA"), QStringLiteral("ABCDEFGHIJ"));
    }

    // Masks: shown with literals, stored with or without them.
    void maskRoundTrip_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("stored");
        QTest::newRow("phone stores the hyphen")
            << "TELEFONE" << R"(!00000\-0000;1;_)" << "99876-5432" << "912345678" << "91234-5678";
        QTest::newRow("area code stores digits") << "DDD" << R"(!\(99\);0;_)" << "(11)" << "21" << "21";
        QTest::newRow("CNPJ stores digits")
            << "CNPJ" << R"(99\.999\.999\/9999\-99;0;_)" << "11.222.333/0001-81" << "60701190000104"
            << "60701190000104";
    }
    void maskRoundTrip()
    {
        QFETCH(QString, name);
        QFETCH(QString, mask);
        QFETCH(QString, shown);
        QFETCH(QString, keys);
        QFETCH(QString, stored);
        QLineEdit edit;
        bindMask(&edit, m_dts, name, mask);
        QCOMPARE(edit.displayText(), shown);
        edit.selectAll();
        QTest::keyClick(&edit, Qt::Key_Delete);
        edit.setCursorPosition(0);
        QTest::keyClicks(&edit, keys);
        focusOut(&edit);
        QCOMPARE(m_ds->asString(name), stored);
        QVERIFY(m_msg->shown().isEmpty());
    }

    // The document mask follows the person type; a CPF in the CHAR(14) column shows whole.
    void maskChangesAtRunTime()
    {
        QLineEdit edit;
        MaskBinding* b = bindMask(&edit, m_dts, "CNPJ", QString());
        m_ds->next();
        QCOMPARE(edit.text(), QStringLiteral("12345678909"));
        b->setEditMask(R"(999\.999\.999\-99;0;_)");
        QCOMPARE(edit.displayText(), QStringLiteral("123.456.789-09"));
        b->setEditMask(R"(99\.999\.999\/9999\-99;0;_)");
        QCOMPARE(edit.displayText(), QStringLiteral("12.345.678/909_-__"));
        QVERIFY(!m_ds->isEditing());
    }

    void incompleteMaskReported()
    {
        QLineEdit edit;
        bindMask(&edit, m_dts, "TELEFONE", R"(!00000\-0000;1;_)");
        edit.selectAll();
        QTest::keyClick(&edit, Qt::Key_Delete);
        edit.setCursorPosition(0);
        QTest::keyClicks(&edit, "1234");
        focusOut(&edit);
        QCOMPARE(m_msg->shown().size(), 1);
        QCOMPARE(m_ds->asString("TELEFONE"), QStringLiteral("99876-5432"));
        QCOMPARE(edit.displayText(), QStringLiteral("99876-5432"));
        // Emptying the whole mask is a null, not an error.
        edit.selectAll();
        QTest::keyClick(&edit, Qt::Key_Delete);
        focusOut(&edit);
        QCOMPARE(m_msg->shown().size(), 1);
        QVERIFY(m_ds->isNull("TELEFONE"));
    }

    void currency_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<qint64>("cents");
        QTest::newRow("comma decimals") << "12,5" << true << qint64(1250);
        QTest::newRow("with groups and sign") << "R$ 2.500,00" << true << qint64(250000);
        QTest::newRow("keypad point") << "7.25" << true << qint64(725);
        QTest::newRow("three decimals") << "1,005" << false << qint64(123450);
        QTest::newRow("two commas") << "1,2,3" << false << qint64(123450);
        QTest::newRow("letters") << "doze" << false << qint64(123450);
    }
    void currency()
    {
        QFETCH(QString, typed);
        QFETCH(bool, valid);
        QFETCH(qint64, cents);
        QLineEdit edit;
        bindCurrency(&edit, m_dts, "VALOR");
        QCOMPARE(edit.text(), QStringLiteral(" R$ 1.234,50"));
        QVERIFY(edit.alignment() & Qt::AlignRight);
        focusIn(&edit);
        QCOMPARE(edit.text(), QStringLiteral("1.234,50"));
        retype(&edit, typed);
        focusOut(&edit);
        QCOMPARE(m_ds->asDecimal("VALOR").cents(), cents);
        QCOMPARE(edit.text(), moneyText(Decimal::fromCents(cents)));
        QCOMPARE(m_msg->shown().size(), valid ? 0 : 1);
        if (!valid)
            QCOMPARE(m_msg->shown()[0].kind, MessageService::Kind::Error);
    }

    void currencyBlankIsNull()
    {
        QLineEdit edit;
        bindCurrency(&edit, m_dts, "VALOR");
        retype(&edit, " R$ ");
        focusOut(&edit);
        QVERIFY(m_ds->isNull("VALOR"));
        QCOMPARE(edit.text(), QString());
        // Zero is a value, not a blank.
        m_ds->next();
        QCOMPARE(edit.text(), QStringLiteral(" R$ 0,00"));
    }

    void memo()
    {
        QPlainTextEdit memo;
        bindMemo(&memo, m_dts, "OBS");
        QCOMPARE(memo.toPlainText(), QString());
        memo.insertPlainText(QStringLiteral("linha 1\nlinha 2 longa demais"));
        QCOMPARE(memo.toPlainText(), QStringLiteral("linha 1\nlinh")); // 12 characters
        QCOMPARE(m_ds->state(), ClientDataSet::State::Edit);
        focusOut(&memo);
        QCOMPARE(m_ds->asString("OBS"), QStringLiteral("linha 1\nlinh"));
        m_ds->next();
        QCOMPARE(memo.toPlainText(), QString());
    }

    void date()
    {
        QDateEdit edit;
        bindDate(&edit, m_dts, "DATA");
        QCOMPARE(edit.date(), QDate(2025, 8, 14));
        QCOMPARE(edit.displayFormat(), QStringLiteral("dd/MM/yyyy"));
        m_ds->next();
        QCOMPARE(edit.date(), DateBinding::blankDate()); // null: blank box
        QCOMPARE(edit.text(), QStringLiteral(" "));
        m_ds->first();
        edit.setDate(QDate(2025, 9, 1)); // as the calendar or the arrows do
        focusOut(&edit);
        QCOMPARE(m_ds->asDate("DATA"), QDate(2025, 9, 1));
        QTest::keyClick(&edit, Qt::Key_Delete);
        focusOut(&edit);
        QVERIFY(m_ds->isNull("DATA"));
    }

    void combo()
    {
        QComboBox combo;
        combo.setEditable(true);
        combo.addItems({QStringLiteral("PF"), QStringLiteral("PJ")});
        bindCombo(&combo, m_dts, "TIPO");
        QCOMPARE(combo.currentText(), QStringLiteral("PJ"));
        m_ds->next();
        QCOMPARE(combo.currentText(), QStringLiteral("PF"));
        // Picking an item writes at once.
        QTest::keyClick(&combo, Qt::Key_Down);
        QCOMPARE(m_ds->asString("TIPO"), QStringLiteral("PJ"));
        // Typed text on leaving, and Enter adds no item.
        combo.lineEdit()->selectAll();
        QTest::keyClicks(combo.lineEdit(), "XY");
        QTest::keyClick(combo.lineEdit(), Qt::Key_Return);
        focusOut(&combo);
        QCOMPARE(m_ds->asString("TIPO"), QStringLiteral("XY"));
        QCOMPARE(combo.count(), 2);
    }

    void check()
    {
        QCheckBox box;
        bindCheck(&box, m_dts, "INATIVO");
        QVERIFY(!box.isChecked());
        m_ds->next();
        QVERIFY(box.isChecked()); // "T" padded to the CHAR(10) width
        box.click();
        QCOMPARE(m_ds->asString("INATIVO"), QStringLiteral("F"));
        box.click();
        QCOMPARE(m_ds->asString("INATIVO"), QStringLiteral("T"));
        // Without auto edit the click is undone.
        m_ds->post();
        m_dts->setAutoEdit(false);
        box.click();
        QVERIFY(box.isChecked());
        QCOMPARE(m_ds->asString("INATIVO"), QStringLiteral("T"));
    }

    void lookup()
    {
        ClientDataSet list;
        list.defineField(field("ID", FieldType::Integer));
        list.defineField(field("NOME", FieldType::String, 20));
        list.createDataSet();
        for (int id : {10, 20, 30}) {
            list.append();
            list.setValue("ID", id);
            list.setValue("NOME", QStringLiteral("Cliente %1").arg(id));
            list.post();
        }
        DataSource dtsList(&list);
        QComboBox combo;
        bindLookup(&combo, m_dts, "ID_CLIENTE", &dtsList, "ID", "NOME");
        QCOMPARE(combo.count(), 3);
        QCOMPARE(combo.currentText(), QStringLiteral("Cliente 10"));
        // Picking stores the key.
        QTest::keyClick(&combo, Qt::Key_Down);
        QCOMPARE(m_ds->asInteger("ID_CLIENTE"), 20);
        // A key with no row shows nothing; a new row in the list shows up.
        m_ds->setValue("ID_CLIENTE", 40);
        QCOMPARE(combo.currentIndex(), -1);
        list.append();
        list.setValue("ID", 40);
        list.setValue("NOME", "Cliente 40");
        list.post();
        QCOMPARE(combo.currentText(), QStringLiteral("Cliente 40"));
        list.close();
        QCOMPARE(combo.count(), 0);
    }

    void aggregate()
    {
        m_ds->addAggregate("TOTAL", "SUM(VALOR)");
        QLineEdit box;
        bindAggregate(&box, m_dts, "TOTAL");
        QCOMPARE(box.text(), QStringLiteral(" R$ 1.234,50"));
        QVERIFY(box.isReadOnly());
        m_ds->next();
        m_ds->edit();
        m_ds->setValue("VALOR", QVariant::fromValue(Decimal::fromCents(50)));
        m_ds->post();
        QCOMPARE(box.text(), QStringLiteral(" R$ 1.235,00"));
        m_ds->close();
        QCOMPARE(box.text(), QString());
    }

    void bindingAgainReplaces()
    {
        QLineEdit edit;
        bindText(&edit, m_dts, "FANTASIA");
        bindText(&edit, m_dts, "OBS");
        QCOMPARE(edit.findChildren<FieldBinding*>().size(), 1);
        QCOMPARE(bindingOf(&edit)->field(), QStringLiteral("OBS"));
        retype(&edit, "nota");
        focusOut(&edit);
        QCOMPARE(m_ds->asString("OBS"), QStringLiteral("nota"));
        QCOMPARE(m_ds->asString("FANTASIA"), QStringLiteral("ALFA"));
    }

    void cacheDestroyedFirst()
    {
        QLineEdit edit;
        bindText(&edit, m_dts, "FANTASIA");
        delete m_ds;
        m_ds = nullptr;
        QTest::keyClicks(&edit, "X");
        focusOut(&edit);
        QVERIFY(m_msg->shown().isEmpty());
        m_ds = new ClientDataSet; // for cleanup
    }
};

QTEST_MAIN(TestBindings)
#include "tst_bindings.moc"
