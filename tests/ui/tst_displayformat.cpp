// Money, date and time texts as the user sees and types them (pt-BR).

#include "ui/DisplayFormat.h"

#include <QtTest>

// Tests run under the pt-BR default locale set in initTestCase, so every expected text uses a
// comma for decimals and a dot for thousands; a test that switches the locale must put pt-BR back
// before any check that could return early.
class TestDisplayFormat : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }

    // Three forms of one amount: the box form has a leading space and a space after the sign; the
    // message form glues the sign to the number; the plain form has neither sign nor grouping. For
    // example, 123450 cents gives " R$ 1.234,50", "R$1.234,50" and "1234,50".
    void moneyText_data()
    {
        QTest::addColumn<qint64>("cents");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("plain");
        QTest::newRow("zero") << qint64(0) << " R$ 0,00" << "R$0,00" << "0,00";
        QTest::newRow("half") << qint64(50) << " R$ 0,50" << "R$0,50" << "0,50";
        QTest::newRow("thousands") << qint64(123450) << " R$ 1.234,50" << "R$1.234,50" << "1234,50";
        // The minus goes after the currency sign in both money forms and at the front of the plain
        // form.
        QTest::newRow("negative millions") << qint64(-123456789) << " R$ -1.234.567,89" << "R$-1.234.567,89"
                                           << "-1234567,89";
        // One cent checks that the cents are zero-padded to two digits (",01", not ",1").
        QTest::newRow("one cent") << qint64(1) << " R$ 0,01" << "R$0,01" << "0,01";
        QTest::newRow("exact hundred thousand") << qint64(10000000) << " R$ 100.000,00" << "R$100.000,00"
                                                << "100000,00";
    }
    void moneyText()
    {
        QFETCH(qint64, cents);
        QFETCH(QString, box);
        QFETCH(QString, message);
        QFETCH(QString, plain);
        // The global scope qualifier is needed because this slot is itself named moneyText, so an
        // unqualified call inside the class would find the member slot instead of the formatter.
        QCOMPARE(::moneyText(Decimal::fromCents(cents)), box);
        QCOMPARE(moneyInMessage(Decimal::fromCents(cents)), message);
        QCOMPARE(decimalText(Decimal::fromCents(cents)), plain);
    }

    void moneyFollowsLocale()
    {
        // The locale is switched, both calls are made, and pt-BR is restored before the first
        // QCOMPARE, because a failing compare returns from the slot and would otherwise leave
        // en-US as the default for later tests.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        const QString us = ::moneyText(Decimal::fromCents(123450));
        // Under en-US this text parses; the same text is rejected under pt-BR (see the "group
        // after point" row).
        const auto parsed = parseMoneyText(QStringLiteral("1,234.5"));
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        // The separators follow the locale, but the currency sign stays R$.
        QCOMPARE(us, QStringLiteral(" R$ 1,234.50"));
        QVERIFY(parsed);
        QCOMPARE(parsed->cents(), 123450);
    }

    void parseMoney_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<qint64>("cents");
        QTest::newRow("as shown") << " R$ 1.234,50" << true << qint64(123450);
        QTest::newRow("sign glued") << "R$10,00" << true << qint64(1000);
        // A single decimal digit means tenths: "1234,5" is 1234.50, so 123450 cents.
        QTest::newRow("no groups") << "1234,5" << true << qint64(123450);
        QTest::newRow("integer") << "12" << true << qint64(1200);
        QTest::newRow("negative") << "-1.234.567,89" << true << qint64(-123456789);
        QTest::newRow("only cents") << ",5" << true << qint64(50);
        // A dot followed by exactly three digits with no comma is read as a thousands group, so
        // "1.234" is 1234.00. A dot followed by one or two digits is read as the decimal point, as
        // on a numeric keypad.
        QTest::newRow("thousands group, no decimals") << "1.234" << true << qint64(123400);
        QTest::newRow("keypad point, one decimal") << "12.5" << true << qint64(1250);
        QTest::newRow("keypad point, two decimals") << "10.05" << true << qint64(1005);
        // Three decimals are accepted only when the extra digit is zero: "3,500" is 3.50, but
        // "1,234" would lose a cent and is refused.
        QTest::newRow("trailing zero decimals") << "3,500" << true << qint64(350);
        QTest::newRow("three decimals") << "1,234" << false << qint64(0);
        QTest::newRow("misplaced group") << "1.23,45" << false << qint64(0);
        QTest::newRow("group after point") << "1,234.5" << false << qint64(0);
        QTest::newRow("two points") << "1,2,3" << false << qint64(0);
        QTest::newRow("letters") << "12a" << false << qint64(0);
        QTest::newRow("blank") << "  " << false << qint64(0);
        QTest::newRow("sign alone") << "R$" << false << qint64(0);
    }
    void parseMoney()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(qint64, cents);
        const auto d = parseMoneyText(text);
        // parseMoneyText returns something that tests false when the text is refused. The cents
        // are compared only for accepted rows; the 0 in refused rows is never read.
        QCOMPARE(bool(d), valid);
        if (valid)
            QCOMPARE(d->cents(), cents);
    }

    void moneyTextReadsBack()
    {
        // The last value, 123456789012 cents, is beyond the 32-bit range, so the round trip also
        // covers formatting and reading back amounts that need 64 bits.
        for (qint64 cents : {qint64(0), qint64(7), qint64(99999), qint64(-100), qint64(123456789012)}) {
            const auto d = parseMoneyText(::moneyText(Decimal::fromCents(cents)));
            // On failure, the message shows the formatted text that could not be read back.
            QVERIFY2(d, qPrintable(::moneyText(Decimal::fromCents(cents))));
            QCOMPARE(d->cents(), cents);
        }
    }

    // A field counts as blank when it holds only the currency sign and spaces, or nothing. "R$ 0"
    // holds a number, so it is a value, not a blank.
    void blankMoney()
    {
        QVERIFY(isBlankMoneyText(QStringLiteral(" R$ ")));
        QVERIFY(isBlankMoneyText(QString()));
        QVERIFY(!isBlankMoneyText(QStringLiteral("R$ 0")));
    }

    // Dates are shown as zero-padded day/month/year. An invalid QDate shows as empty text. Parsing
    // accepts unpadded day and month, but refuses impossible dates and any text that is not in
    // day/month/year form.
    void dates()
    {
        QCOMPARE(shortDateText(QDate(2025, 9, 1)), QStringLiteral("01/09/2025"));
        QCOMPARE(shortDateText(QDate()), QString());
        QCOMPARE(parseShortDate(QStringLiteral("14/08/2025")), QDate(2025, 8, 14));
        QCOMPARE(parseShortDate(QStringLiteral("1/9/2025")), QDate(2025, 9, 1));
        QVERIFY(!parseShortDate(QStringLiteral("31/02/2025")).isValid());
        QVERIFY(!parseShortDate(QStringLiteral("2025-08-14x")).isValid());
    }

    void times()
    {
        // Times always include seconds, even when the QTime was built from hours and minutes only.
        QCOMPARE(timeText(QTime(7, 5)), QStringLiteral("07:05:00"));
        QCOMPARE(timeText(QTime(18, 0, 30)), QStringLiteral("18:00:30"));
        QCOMPARE(timeText(QTime()), QString());
    }

    // The currency flag changes only how a Decimal is shown: 250 cents becomes " R$ 2,50" as
    // money, but "2,5" as a plain number, with the trailing zero dropped. Strings are returned as
    // they are, trailing blanks included.
    void cellTexts_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("currency");
        QTest::addColumn<QString>("text");
        QTest::newRow("null") << QVariant() << true << QString();
        QTest::newRow("money") << QVariant::fromValue(Decimal::fromCents(3150)) << true << " R$ 31,50";
        QTest::newRow("quantity") << QVariant::fromValue(Decimal::fromCents(250)) << false << "2,5";
        QTest::newRow("date") << QVariant(QDate(2025, 8, 14)) << false << "14/08/2025";
        QTest::newRow("time") << QVariant(QTime(7, 30)) << false << "07:30:00";
        QTest::newRow("integer") << QVariant(42) << false << "42";
        QTest::newRow("text keeps blanks") << QVariant(QStringLiteral("T         ")) << false << "T         ";
    }
    void cellTexts()
    {
        QFETCH(QVariant, value);
        QFETCH(bool, currency);
        QFETCH(QString, text);
        QCOMPARE(valueDisplayText(value, currency), text);
    }
};

QTEST_MAIN(TestDisplayFormat)
#include "tst_displayformat.moc"
