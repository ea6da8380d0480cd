/*
 * Checks the fixed-point money type through its public calls: parsing text with and without a
 * locale, formatting with a locale and parsing that text back, multiplying and rescaling with
 * half-away-from-zero rounding to cents, and percentages and division that yield nothing on a zero
 * base. It also checks that results past the NUMERIC(18,2) limit are refused. Most cases are
 * data-driven: each *_data slot adds columns and named rows, and QtTest runs the matching slot
 * once per row, fetching the values with QFETCH.
 */
#include "data/Decimal.h"

#include <QTest>

class TestDecimal : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void parsesTypedText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qlonglong>("cents");
        // Without a locale both separators are accepted: "1.234,56" reads the dot as a group and
        // the comma as the decimal point, giving 123456 cents, while "10.50" reads its dot as the
        // decimal point, giving 1050.
        QTest::newRow("pt-BR groups") << "1.234,56" << true << 123456LL;
        QTest::newRow("comma") << "10,5" << true << 1050LL;
        QTest::newRow("dot") << "10.50" << true << 1050LL;
        QTest::newRow("negative") << "-3,75" << true << -375LL;
        QTest::newRow("integer") << "75" << true << 7500LL;
        // Digits past the second decimal are accepted only when they are zero: "2,500" is 250
        // cents, but "2,505" would need rounding and is refused.
        QTest::newRow("trailing zeros beyond cents") << "2,500" << true << 250LL;
        QTest::newRow("three significant decimals") << "2,505" << false << 0LL;
        QTest::newRow("letters") << "12a" << false << 0LL;
        QTest::newRow("empty") << "" << false << 0LL;
        QTest::newRow("only sign") << "-" << false << 0LL;
    }
    void parsesTypedText()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(qlonglong, cents);
        const auto d = Decimal::parse(text);
        // An empty optional marks a refusal, and cents are read only for accepted rows, because
        // dereferencing an empty optional is undefined.
        QCOMPARE(d.has_value(), ok);
        if (ok)
            QCOMPARE(d->cents(), cents);
    }

    void formatsWithLocaleSeparators_data()
    {
        QTest::addColumn<qlonglong>("cents");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0LL << "0,00";
        QTest::newRow("half") << 50LL << "0,50";
        QTest::newRow("thousands") << 123450LL << "1.234,50";
        QTest::newRow("millions negative") << -123456789LL << "-1.234.567,89";
    }
    void formatsWithLocaleSeparators()
    {
        QFETCH(qlonglong, cents);
        QFETCH(QString, text);
        const QLocale br(QLocale::Portuguese, QLocale::Brazil);
        QCOMPARE(Decimal::fromCents(cents).format(br), text);
        // Parsing the formatted text back must give the same cents, so format and parse agree on
        // the group and decimal separators.
        QCOMPARE(Decimal::parse(text, br)->cents(), cents);
    }

    void refusesMisplacedGroupSeparators()
    {
        const QLocale br(QLocale::Portuguese, QLocale::Brazil);
        // With an explicit locale the dot is only a group separator, so a group that is too short
        // or has no leading digits is refused instead of being joined into another number.
        QVERIFY(!Decimal::parse(QStringLiteral("10.5"), br)); // would read as 105
        QVERIFY(!Decimal::parse(QStringLiteral("1.2.3"), br));
        QVERIFY(!Decimal::parse(QStringLiteral(".123"), br));
        // A single decimal digit is padded, so "1.234.567,8" is 123456780 cents; a leading space
        // and the currency symbol are skipped.
        QCOMPARE(Decimal::parse(QStringLiteral("1.234.567,8"), br)->cents(), 123456780LL);
        QCOMPARE(Decimal::parse(QStringLiteral(" R$ 12,30"), br)->cents(), 1230LL);
    }

    void roundsHalfAwayFromZero_data()
    {
        QTest::addColumn<qlonglong>("a");
        QTest::addColumn<qlonglong>("b");
        QTest::addColumn<qlonglong>("product");
        QTest::newRow("3 x 10,50") << 300LL << 1050LL << 3150LL;
        // Multiplying cents by cents gives ten-thousandths: 33 × 15 = 495 is 0,0495, which rounds
        // to 5 cents, while 5 × 50 = 250 is exactly half a cent and rounds to 3, or to -3 when
        // negative.
        QTest::newRow("0,33 x 0,15 = 0,0495") << 33LL << 15LL << 5LL;
        QTest::newRow("0,05 x 0,50 = 0,025 up") << 5LL << 50LL << 3LL;
        QTest::newRow("-0,05 x 0,50 = -0,025 away") << -5LL << 50LL << -3LL;
        // 99999999999 cents times 10000 cents (999.999.999,99 × 100,00) stays inside the limit at
        // 9999999999900 cents.
        QTest::newRow("large") << 99999999999LL << 10000LL << 9999999999900LL;
    }
    void roundsHalfAwayFromZero()
    {
        QFETCH(qlonglong, a);
        QFETCH(qlonglong, b);
        QFETCH(qlonglong, product);
        QCOMPARE((Decimal::fromCents(a) * Decimal::fromCents(b)).cents(), product);
    }

    void scalesAndRatios()
    {
        // The second argument is a power-of-ten exponent: 12345 at -4 is 1,2345, which becomes 123
        // cents, while 12350 lies exactly on the half and goes to 124.
        QCOMPARE(Decimal::fromScaled(12345, -4).cents(), 123LL);    // 1,2345 -> 1,23
        QCOMPARE(Decimal::fromScaled(12350, -4).cents(), 124LL);    // 1,2350 -> 1,24
        QCOMPARE(Decimal::fromScaled(-12350, -4).cents(), -124LL);
        QCOMPARE(Decimal::fromScaled(7, 0).cents(), 700LL);
        // margin of 75 on 100: 25 %; of 100 on 80: -25 %
        QCOMPARE(Decimal::percentOf(Decimal::fromInt(25), Decimal::fromInt(100))->cents(), 2500LL);
        // A default-constructed base yields no value instead of a division.
        QVERIFY(!Decimal::percentOf(Decimal::fromInt(1), Decimal()).has_value());
        // 10,00 / 3,00 = 3,333… comes to 333 cents.
        QCOMPARE(Decimal::fromCents(1000).dividedBy(Decimal::fromCents(300))->cents(), 333LL);
        QCOMPARE(Decimal::fromCents(-2050).toPlainString(), QStringLiteral("-20.50"));
    }

    // Past NUMERIC(18,2) the arithmetic refuses instead of wrapping around.
    void refusesResultsBeyondTheColumn()
    {
        // This value is 99 cents below maxCents, so adding one whole unit (100 cents) crosses the
        // limit.
        const Decimal huge = Decimal::fromCents(999'999'999'999'999'900LL); // 9.999.999.999.999.999,00
        QVERIFY_THROWS_EXCEPTION(DecimalOverflow, Decimal::fromInt(9'999'999'999'999'999LL) * Decimal::fromCents(1050));
        QVERIFY_THROWS_EXCEPTION(DecimalOverflow, huge + Decimal::fromInt(1));
        QVERIFY_THROWS_EXCEPTION(DecimalOverflow, -huge - Decimal::fromInt(1));
        Decimal sum = huge;
        // The compound assignment must leave its target untouched when it throws, as the next
        // check confirms.
        QVERIFY_THROWS_EXCEPTION(DecimalOverflow, sum += Decimal::fromInt(1));
        QCOMPARE(sum, huge); // unchanged by the refused addition
        // INT64_MAX / 10 fits in an int64 as whole units but not once it is scaled to cents; 1e30
        // and INT64_MAX at exponent 0 are out of range in the same way.
        QVERIFY_THROWS_EXCEPTION(DecimalOverflow, Decimal::fromInt(INT64_MAX / 10));
        QVERIFY_THROWS_EXCEPTION(DecimalOverflow, Decimal::fromDouble(1e30));
        QVERIFY_THROWS_EXCEPTION(DecimalOverflow, Decimal::fromScaled(INT64_MAX, 0));
        // Dividing by one cent multiplies by 100, and a percentage of a one-cent base scales up
        // further, so both throw instead of returning an empty optional.
        QVERIFY_THROWS_EXCEPTION(DecimalOverflow, huge.dividedBy(Decimal::fromCents(1)));
        QVERIFY_THROWS_EXCEPTION(DecimalOverflow, Decimal::percentOf(huge, Decimal::fromCents(1)));
        // The limit itself is fine, and the refusal says why in Portuguese.
        QCOMPARE((huge + Decimal::fromCents(99)).cents(), Decimal::maxCents);
        QCOMPARE((Decimal::fromInt(9'999'999'999'999'999LL) * Decimal::fromInt(1)).cents(), 999'999'999'999'999'900LL);
        // The overflow is caught as DbError, so code that handles database errors receives it too,
        // together with its message.
        try {
            (void)(huge * huge);
            QFAIL("no overflow");
        } catch (const DbError& e) {
            QVERIFY(e.message().contains(QStringLiteral("ultrapassa o limite")));
        }
    }

    // Digits of other scripts are refused, never read as zero.
    void refusesNonAsciiDigits_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("full-width") << QStringLiteral("\uFF11\uFF12,50");
        QTest::newRow("arabic-indic") << QStringLiteral("\u0661\u0662");
        QTest::newRow("devanagari cents") << QStringLiteral("12,\u0966\u0967");
        QTest::newRow("superscript") << QStringLiteral("\u00B2");
    }
    void refusesNonAsciiDigits()
    {
        QFETCH(QString, text);
        // Both parse paths, with and without a locale, must refuse these digits.
        QVERIFY(!Decimal::parse(text).has_value());
        QVERIFY(!Decimal::parse(text, QLocale(QLocale::Portuguese, QLocale::Brazil)).has_value());
    }
};

QTEST_GUILESS_MAIN(TestDecimal)
#include "tst_decimal.moc"
