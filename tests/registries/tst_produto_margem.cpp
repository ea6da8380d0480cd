// The product margin, taken on the price, in exact decimals, and its text.

#include "registries/ProdutoMargem.h"

#include <QtTest>

namespace {
std::optional<Decimal> dec(const char* text)
{
    if (!*text)
        return std::nullopt;
    return Decimal::parse(QString::fromLatin1(text));
}
} // namespace

class TestProdutoMargem : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }

    void margin_data()
    {
        QTest::addColumn<QString>("custo");   // "" = empty field
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("lucro");   // "" = not computed
        QTest::newRow("75 on 100") << "75" << "100" << "25.00";
        QTest::newRow("100 on 80") << "100" << "80" << "-25.00";
        QTest::newRow("empty cost") << "" << "100" << "100.00";
        QTest::newRow("zero cost") << "0" << "50" << "100.00";
        QTest::newRow("a third") << "2" << "3" << "33.33";
        QTest::newRow("two thirds, rounded up") << "1" << "3" << "66.67";
        // 0.125 and -0.125: half away from zero.
        QTest::newRow("half up") << "7.99" << "8" << "0.13";
        QTest::newRow("half down") << "8.01" << "8" << "-0.13";
        QTest::newRow("cents") << "0.01" << "0.03" << "66.67";
        QTest::newRow("large") << "999999999.99" << "1000000000.00" << "0.00";
        QTest::newRow("negative price") << "10" << "-10" << "200.00";
        QTest::newRow("zero price") << "75" << "0" << "";
        QTest::newRow("empty price") << "75" << "" << "";
        QTest::newRow("both empty") << "" << "" << "";
    }
    void margin()
    {
        QFETCH(QString, custo);
        QFETCH(QString, valor);
        QFETCH(QString, lucro);
        const auto r = Produtos::margemLucro(dec(custo.toLatin1().constData()), dec(valor.toLatin1().constData()));
        if (lucro.isEmpty()) {
            QVERIFY(!r);
        } else {
            QVERIFY(r);
            QCOMPARE(r->toPlainString(), lucro);
        }
    }

    void text_data()
    {
        QTest::addColumn<qint64>("cents");
        QTest::addColumn<QString>("texto");
        QTest::newRow("whole") << qint64(2500) << "25%";
        QTest::newRow("negative") << qint64(-2500) << "-25%";
        QTest::newRow("one decimal") << qint64(1250) << "12,5%";
        QTest::newRow("two decimals") << qint64(3333) << "33,33%";
        QTest::newRow("below one") << qint64(13) << "0,13%";
        QTest::newRow("below zero") << qint64(-13) << "-0,13%";
        QTest::newRow("zero") << qint64(0) << "0%";
        QTest::newRow("no groups") << qint64(123450) << "1234,5%";
    }
    void text()
    {
        QFETCH(qint64, cents);
        QFETCH(QString, texto);
        QCOMPARE(Produtos::textoMargem(Decimal::fromCents(cents)), texto);
    }
};

QTEST_APPLESS_MAIN(TestProdutoMargem)
#include "tst_produto_margem.moc"
