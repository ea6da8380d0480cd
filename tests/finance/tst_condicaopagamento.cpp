// The payment condition split: pieces, days, half-even rounding, the
// remainder on the last installment, and the refusals.

#include "finance/CondicaoPagamento.h"

#include <QLocale>
#include <QtTest>

using namespace CondicaoPagamento;

// Registers QVector<int> with the meta-type system, so it can be the column type that addColumn
// and QFETCH use for the dias and valores columns.
Q_DECLARE_METATYPE(QVector<int>)

class TestCondicaoPagamento : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Makes Brazilian Portuguese the default QLocale for every test function. Any text built with
    // the default locale then uses comma decimals and dot grouping, as the expected message in
    // limiteDoValor does.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }

    void dividir_data()
    {
        QTest::addColumn<QString>("condicao");
        QTest::addColumn<qint64>("valor");          // cents
        QTest::addColumn<QVector<int>>("dias");     // due date minus base, per installment
        QTest::addColumn<QVector<int>>("valores");  // cents, per installment

        // 10000 cents over three pieces is 3333.33 each. That rounds to 3333 for the first two,
        // and the last takes 10000 - 6666 = 3334.
        QTest::newRow("30/60/90") << "30/60/90" << qint64(10000) << QVector<int>{30, 60, 90}
                                  << QVector<int>{3333, 3333, 3334};
        QTest::newRow("0") << "0" << qint64(10000) << QVector<int>{0} << QVector<int>{10000};
        // An empty piece still counts as an installment at 0 days, so "30/60/" gives three
        // installments, as "30/60/90" does.
        QTest::newRow("trailing slash") << "30/60/" << qint64(10000) << QVector<int>{30, 60, 0}
                                        << QVector<int>{3333, 3333, 3334};
        QTest::newRow("empty middle piece") << "30//60" << qint64(10000) << QVector<int>{30, 0, 60}
                                            << QVector<int>{3333, 3333, 3334};
        QTest::newRow("leading slash") << "/30" << qint64(10000) << QVector<int>{0, 30} << QVector<int>{5000, 5000};
        // 25 / 2 = 12.5, which rounds half to even down to 12. The last installment takes 25 - 12
        // = 13.
        QTest::newRow("half to even, last takes the cent") << "1/2" << qint64(25) << QVector<int>{1, 2}
                                                            << QVector<int>{12, 13};
        // 27 / 2 = 13.5, which rounds half to even up to 14. That leaves 27 - 14 = 13 for the
        // last, less than the first.
        QTest::newRow("half to even rounds up to even") << "1/2" << qint64(27) << QVector<int>{1, 2}
                                                        << QVector<int>{14, 13};
        // 10000 / 6 = 1666.67, which rounds to 1667. Five of those make 8335, leaving 1665 for the
        // last, so the remainder can be negative.
        QTest::newRow("negative remainder") << "1/2/3/4/5/6" << qint64(10000) << QVector<int>{1, 2, 3, 4, 5, 6}
                                            << QVector<int>{1667, 1667, 1667, 1667, 1667, 1665};
        QTest::newRow("blanks trimmed") << " 30 / 60 " << qint64(10000) << QVector<int>{30, 60}
                                        << QVector<int>{5000, 5000};
        // A piece that is not wholly an integer gives 0 days rather than a refusal.
        QTest::newRow("not a number is 0 days") << "30 dias/60 dias" << qint64(10000) << QVector<int>{0, 0}
                                                << QVector<int>{5000, 5000};
        // 10001 / 2 = 5000.5, which rounds to the even 5000, and the last takes 5001. Negative
        // days put the due date before the base.
        QTest::newRow("negative days") << "-10/10" << qint64(10001) << QVector<int>{-10, 10}
                                       << QVector<int>{5000, 5001};
        // Neither a dot nor a comma decimal is read as days, even under the Brazilian default
        // locale.
        QTest::newRow("decimal piece is 0 days") << "1.5/2,5" << qint64(200) << QVector<int>{0, 0}
                                                 << QVector<int>{100, 100};
        // Negative values split the same way with the sign kept: -3333.33 rounds to -3333, and the
        // last takes -3334.
        QTest::newRow("negative value") << "1/2/3" << qint64(-10000) << QVector<int>{1, 2, 3}
                                        << QVector<int>{-3333, -3333, -3334};
        QTest::newRow("zero value") << "30/60" << qint64(0) << QVector<int>{30, 60} << QVector<int>{0, 0};
    }

    void dividir()
    {
        QFETCH(QString, condicao);
        QFETCH(qint64, valor);
        QFETCH(QVector<int>, dias);
        QFETCH(QVector<int>, valores);
        // The base date is fixed, and due dates are checked only as days from it.
        const QDate base(2025, 1, 10);
        const Divisao d = CondicaoPagamento::dividir(condicao, base, Decimal::fromCents(valor));
        // Every row of this table must be accepted; the refusals are covered by recusas.
        QCOMPARE(d.recusa, Recusa::Nenhuma);
        QCOMPARE(d.parcelas.size(), dias.size());
        Decimal soma;
        for (int i = 0; i < dias.size(); ++i) {
            QCOMPARE(base.daysTo(d.parcelas[i].vencimento), qint64(dias[i]));
            QCOMPARE(d.parcelas[i].valor.cents(), qint64(valores[i]));
            soma += d.parcelas[i].valor;
        }
        QCOMPARE(soma.cents(), valor); // every cent is placed
    }

    void datasDoExemplo()
    {
        // 30/60/90 from 10 January of a non-leap year.
        const Divisao d = CondicaoPagamento::dividir(QStringLiteral("30/60/90"), QDate(2025, 1, 10),
                                                     Decimal::fromInt(100));
        // 30 days from 10 January is 21 days to the end of January plus 9 into February. With a
        // 28-day February, 60 days reach 11 March and 90 reach 10 April.
        QCOMPARE(d.parcelas[0].vencimento, QDate(2025, 2, 9));
        QCOMPARE(d.parcelas[1].vencimento, QDate(2025, 3, 11));
        QCOMPARE(d.parcelas[2].vencimento, QDate(2025, 4, 10));
    }

    void recusas_data()
    {
        QTest::addColumn<QString>("condicao");
        QTest::addColumn<qint64>("valor");
        QTest::addColumn<int>("recusa");
        QTest::addColumn<QString>("mensagem");
        // An empty condition yields no pieces and is refused, rather than becoming one installment
        // at 0 days.
        QTest::newRow("empty") << "" << qint64(100) << int(Recusa::SemParcelas) << "Nenhuma parcela definida.";
        // 9999999 days passes the largest accepted date, and the message must name the offending
        // piece.
        QTest::newRow("beyond year 9999") << "30/9999999" << qint64(100) << int(Recusa::VencimentoForaDoIntervalo)
                                          << "9999999";
        QTest::newRow("before year 1") << "-800000" << qint64(100) << int(Recusa::VencimentoForaDoIntervalo)
                                       << "-800000";
        // A piece too large for a 64-bit integer is refused as an out-of-range due date, not read
        // as 0 days like other non-numbers.
        QTest::newRow("beyond 64 bits") << "99999999999999999999999" << qint64(100)
                                        << int(Recusa::VencimentoForaDoIntervalo) << "99999999999999999999999";
        // 10^18 cents is above kValorMaximo, whose top limiteDoValor shows as
        // R$9.999.999.999.999,99.
        QTest::newRow("value beyond the ledger") << "0" << qint64(100'000'000'000'000'000)
                                                 << int(Recusa::ValorForaDoIntervalo) << "limite";
    }

    void recusas()
    {
        QFETCH(QString, condicao);
        QFETCH(qint64, valor);
        QFETCH(int, recusa);
        QFETCH(QString, mensagem);
        const Divisao d = CondicaoPagamento::dividir(condicao, QDate(2025, 1, 10), Decimal::fromCents(valor));
        // Compared as int because the table stores the expected refusal as int.
        QCOMPARE(int(d.recusa), recusa);
        // A refused split carries no installments at all.
        QVERIFY(d.parcelas.isEmpty());
        // The message is checked by substring, and the full text is printed when the check fails.
        QVERIFY2(CondicaoPagamento::mensagem(d).contains(mensagem), qPrintable(CondicaoPagamento::mensagem(d)));
    }

    void limiteDoValor()
    {
        // Both ends of the range are accepted, and one cent past the top is refused.
        QVERIFY(valorAceito(kValorMaximo));
        QVERIFY(valorAceito(-kValorMaximo));
        QVERIFY(!valorAceito(kValorMaximo + Decimal::fromCents(1)));
        // R$10.000.000.000.000,00 is the first whole value past the limit. Both values are written
        // with dot grouping and a comma before the cents.
        QCOMPARE(mensagemValorForaDoLimite(Decimal::fromInt(10'000'000'000'000)),
                 QStringLiteral("O valor R$10.000.000.000.000,00 está fora do limite aceito (até "
                                "R$9.999.999.999.999,99)."));
    }
};

QTEST_GUILESS_MAIN(TestCondicaoPagamento)
#include "tst_condicaopagamento.moc"
