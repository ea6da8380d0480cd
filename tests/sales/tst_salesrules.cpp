// Rules of order entry and the agenda that need no window: the quantity
// typed for an item, the item total, the total label, flag texts, the
// reversed-order colour and the agenda's now-check.

#include "agenda/AgendaRules.h"
#include "sales/OrderRules.h"

#include <QLocale>
#include <QtTest>

Q_DECLARE_METATYPE(std::optional<Decimal>)

class TestSalesRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }

    void quantity_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("cents"); // -1: refused
        QTest::newRow("whole") << "3" << qint64(300);
        QTest::newRow("comma") << "1,5" << qint64(150);
        QTest::newRow("keypad point") << "1.5" << qint64(150);
        QTest::newRow("two places") << " 0,25 " << qint64(25);
        QTest::newRow("thousands") << "1.000" << qint64(100000);
        QTest::newRow("letters") << "abc" << qint64(-1);
        QTest::newRow("number then letters") << "2x" << qint64(-1);
        QTest::newRow("zero") << "0" << qint64(-1);
        QTest::newRow("zero with places") << "0,00" << qint64(-1);
        QTest::newRow("negative") << "-2" << qint64(-1);
        QTest::newRow("three places") << "1,125" << qint64(-1);
        QTest::newRow("blank") << "   " << qint64(-1);
    }
    void quantity()
    {
        QFETCH(QString, text);
        QFETCH(qint64, cents);
        const auto q = parseQuantity(text);
        if (cents < 0) {
            QVERIFY2(!q, qPrintable(text));
        } else {
            QVERIFY2(q.has_value(), qPrintable(text));
            QCOMPARE(q->cents(), cents);
        }
    }

    void total_data()
    {
        QTest::addColumn<qint64>("quantity");
        QTest::addColumn<qint64>("unit");
        QTest::addColumn<qint64>("total");
        QTest::newRow("3 x 10,50") << qint64(300) << qint64(1050) << qint64(3150);
        QTest::newRow("half cent up") << qint64(33) << qint64(50) << qint64(17);    // 0,165
        QTest::newRow("below half") << qint64(33) << qint64(33) << qint64(11);      // 0,1089
        QTest::newRow("quarter cent") << qint64(250) << qint64(1) << qint64(3);     // 0,025
        QTest::newRow("large") << qint64(100000) << qint64(99999999) << qint64(99999999000);
    }
    void total()
    {
        QFETCH(qint64, quantity);
        QFETCH(qint64, unit);
        QFETCH(qint64, total);
        QCOMPARE(itemTotal(Decimal::fromCents(quantity), Decimal::fromCents(unit)).cents(), total);
    }

    void totalLabel_data()
    {
        QTest::addColumn<std::optional<Decimal>>("value");
        QTest::addColumn<QString>("label");
        QTest::newRow("cents") << std::optional(Decimal::fromCents(25075)) << "VALOR PEDIDO R$ 250,75";
        QTest::newRow("no thousands separator") << std::optional(Decimal::fromCents(123450)) << "VALOR PEDIDO R$ 1234,50";
        QTest::newRow("zero") << std::optional(Decimal()) << "VALOR PEDIDO R$ 0,00";
        QTest::newRow("no value") << std::optional<Decimal>() << "VALOR PEDIDO R$ ";
    }
    void totalLabel()
    {
        QFETCH(std::optional<Decimal>, value);
        QFETCH(QString, label);
        QCOMPARE(orderTotalLabel(value), label);
    }

    void flags()
    {
        for (const char* t : {"T", "t", "Y", "y", "TRUE", "Yes"})
            QVERIFY2(readsAsTrue(QString::fromLatin1(t)), t);
        for (const char* f : {"F", "", " T", "N", "1"})
            QVERIFY2(!readsAsTrue(QString::fromLatin1(f)), f);
    }

    void reversedOrder_data()
    {
        QTest::addColumn<QString>("estornado");
        QTest::addColumn<QDate>("dataEstorno");
        QTest::addColumn<QString>("emitido");
        QTest::addColumn<bool>("reversed");
        const QDate d(2026, 12, 1);
        QTest::newRow("reversed and open") << "T" << d << "F" << true;
        QTest::newRow("no reversal date") << "T" << QDate() << "F" << false;
        QTest::newRow("never reversed") << "" << QDate() << "F" << false;
        QTest::newRow("emitted again") << "T" << d << "T" << false;
        QTest::newRow("flag F") << "F" << d << "F" << false;
    }
    void reversedOrder()
    {
        QFETCH(QString, estornado);
        QFETCH(QDate, dataEstorno);
        QFETCH(QString, emitido);
        QFETCH(bool, reversed);
        QCOMPARE(isReversedOrder(estornado, dataEstorno, emitido), reversed);
    }

    // Now is 13/12/2026 10:00:40.
    void pastSlot_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QTime>("slot");
        QTest::addColumn<bool>("past");
        const QDate today(2026, 12, 13);
        QTest::newRow("today, earlier") << today << QTime(9, 30) << true;
        QTest::newRow("today, minute before") << today << QTime(9, 59, 59) << true;
        QTest::newRow("today, current minute") << today << QTime(10, 0) << false;
        QTest::newRow("today, later") << today << QTime(10, 30) << false;
        QTest::newRow("tomorrow, earlier time") << today.addDays(1) << QTime(7, 0) << false;
        QTest::newRow("yesterday, later time") << today.addDays(-1) << QTime(17, 0) << true;
        QTest::newRow("yesterday, earlier time") << today.addDays(-1) << QTime(7, 0) << true;
    }
    void pastSlot()
    {
        QFETCH(QDate, day);
        QFETCH(QTime, slot);
        QFETCH(bool, past);
        QCOMPARE(isPastSlot(day, slot, QDateTime(QDate(2026, 12, 13), QTime(10, 0, 40))), past);
    }
};

QTEST_APPLESS_MAIN(TestSalesRules)
#include "tst_salesrules.moc"
