// The dashboard on seeded rows: the current month on opening, the six
// caches and their charts (points, slices, legends with values, colours,
// point labels), a day with both a receipt and a payment, reversed orders,
// and every tab following the filter. Also the menu entries of the reports.

#include "app/ScreenCatalog.h"
#include "session/Tdm.h"
#include "reports/DashboardGrafico.h"
#include "reports/DashboardLegenda.h"
#include "reports/TfrmDashboard.h"
#include "tests/reports/RelatorioFixtures.h"
#include "tests/support/GuiDriver.h"
#include "tests/support/TestDatabase.h"
#include "ui/Accessibility.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QComboBox>
#include <QLineSeries>
#include <QPieSeries>
#include <QPieSlice>
#include <QTabWidget>
#include <QtTest>
#include <memory>

using namespace fixtures;

namespace {

const QDate Hoje(2026, 12, 13);

// December 2026: receivables paid on the 5th (100.00 PIX, 50.00 DINHEIRO)
// and the 3rd (20.00 PIX), a payable paid on the 5th (30.00 PIX) and on the
// 8th (15.00 DINHEIRO); November: a receivable of 70.00 on the 2nd and a
// payable of 9.00 on the 4th. Sales: orders on the 5th (100.00 and 50.00),
// the 9th (40.00, reversed afterwards) and November the 2nd (70.00).
void mesDeDezembro(TestSession& s)
{
    cliente(s, 1, QStringLiteral("ANA"));
    s.exec(QStringLiteral("INSERT INTO FORNECEDOR (ID, FANTASIA, RAZAOSOCIAL) VALUES (1, 'DISTRIB', 'DISTRIB LTDA')"));
    conta(s, 1, "R");
    conta(s, 2, "P");
    parcela(s, 1, 1, "100.00", QDate(2026, 12, 5), QStringLiteral("PIX"));
    parcela(s, 2, 1, "50.00", QDate(2026, 12, 5), QStringLiteral("DINHEIRO"));
    parcela(s, 3, 1, "20.00", QDate(2026, 12, 3), QStringLiteral("PIX"));
    parcela(s, 4, 2, "30.00", QDate(2026, 12, 5), QStringLiteral("PIX"));
    parcela(s, 5, 2, "15.00", QDate(2026, 12, 8), QStringLiteral("DINHEIRO"));
    parcela(s, 6, 1, "70.00", QDate(2026, 11, 2), QStringLiteral("CARTÃO DÉBITO"));
    parcela(s, 7, 2, "9.00", QDate(2026, 11, 4), QStringLiteral("PIX"));
    parcela(s, 8, 1, "999.00", QDate()); // open: counts nowhere
    pedido(s, 1, 1, "100.00", QDate(2026, 12, 1), QDate(2026, 12, 5));
    pedido(s, 2, 1, "50.00", QDate(2026, 12, 5), QDate(2026, 12, 5));
    pedido(s, 3, 1, "40.00", QDate(2026, 12, 9), QDate(2026, 12, 9));
    pedido(s, 4, 1, "70.00", QDate(2026, 11, 2), QDate(2026, 11, 2));
    estornar(s, 3);
}

QString texto(const QVariant& v)
{
    return plainText(v, QStringLiteral("∅"));
}

// Rows of a cache as "a|b|c" in their order.
QStringList linhas(const ClientDataSet* cds)
{
    QStringList out;
    for (int r = 0; r < cds->rowCount(); ++r) {
        QStringList campos;
        for (int f = 0; f < cds->fieldCount(); ++f)
            campos << texto(cds->rowValue(r, f));
        out << campos.join(QLatin1Char('|'));
    }
    return out;
}

QStringList ordenadas(QStringList l)
{
    l.sort();
    return l;
}

QPair<int, int> periodo(ClientDataSet* cds)
{
    return {cds->params().value("MES").toInt(), cds->params().value("ANO").toInt()};
}

DashboardGrafico* grafico(const QWidget* frm, const char* nome)
{
    return gui::child<DashboardGrafico>(frm, nome);
}

std::unique_ptr<TfrmDashboard> abrir()
{
    auto frm = std::make_unique<TfrmDashboard>();
    frm->show();
    QApplication::processEvents();
    return frm;
}

void escolher(QComboBox* cb, const QString& texto)
{
    const int i = cb->findText(texto);
    QVERIFY2(i >= 0, qPrintable(texto));
    cb->setCurrentIndex(i);
    Q_EMIT cb->activated(i);
}

} // namespace

class TestDashboard : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void chartValueFormat_data()
    {
        QTest::addColumn<qint64>("cents");
        QTest::addColumn<QString>("texto");
        QTest::newRow("zero") << 0LL << "R$ 00,00";
        QTest::newRow("cinco") << 500LL << "R$ 05,00";
        QTest::newRow("centavos") << 7LL << "R$ 00,07";
        QTest::newRow("milhar sem separador") << 123456LL << "R$ 1234,56";
        QTest::newRow("negativo") << -1550LL << "-R$ 15,50";
    }
    void chartValueFormat()
    {
        QFETCH(qint64, cents);
        QFETCH(QString, texto);
        pinTestLocale();
        QCOMPARE(valorGrafico(Decimal::fromCents(cents)), texto);
    }

    void opensOnTheCurrentMonthWithItsCharts()
    {
        TestSession s(QDateTime(Hoje, QTime(9, 0)));
        mesDeDezembro(s);
        auto frm = abrir();
        QCOMPARE(frm->windowTitle(), QStringLiteral("Dashboard"));
        QCOMPARE(frm->size(), QSize(999, 811));
        QCOMPARE(gui::child<QComboBox>(frm.get(), "cbMes")->currentText(), QStringLiteral("Dezembro"));
        QCOMPARE(gui::child<QComboBox>(frm.get(), "cbAno")->currentText(), QStringLiteral("2026"));
        QCOMPARE(gui::child<QTabWidget>(frm.get(), "pgGeral")->currentWidget()->objectName(), QStringLiteral("tsReceitas"));
        for (ClientDataSet* cds : {frm->cdsReceitaDiaria(), frm->cdsReceitasRecebimento(), frm->cdsDespesaDiaria(),
                                   frm->cdsDespesaPagamento(), frm->cdsCaixa(), frm->cdsVendasDiaria()})
            QCOMPARE(periodo(cds), qMakePair(12, 2026));
        QCOMPARE(unnamedControls(frm.get()), QStringList());

        QCOMPARE(ordenadas(linhas(frm->cdsReceitaDiaria())), (QStringList{"3|20.00", "5|150.00"}));
        QCOMPARE(ordenadas(linhas(frm->cdsDespesaDiaria())), (QStringList{"5|30.00", "8|15.00"}));
        QCOMPARE(ordenadas(linhas(frm->cdsReceitasRecebimento())), (QStringList{"DINHEIRO|50.00", "PIX|120.00"}));
        QCOMPARE(ordenadas(linhas(frm->cdsDespesaPagamento())), (QStringList{"DINHEIRO|15.00", "PIX|30.00"}));
        // The reversed order of the 9th is not a sale.
        QCOMPARE(linhas(frm->cdsVendasDiaria()), QStringList{"5|150.00"});
        // Receipts against payments in date order; the 5th gives two points.
        QCOMPARE(linhas(frm->cdsCaixa()), (QStringList{"3|20.00|0.00", "5|0.00|30.00", "5|150.00|0.00", "8|0.00|15.00"}));

        // Daily income: a line over the days, legend with each day's value.
        DashboardGrafico* receita = grafico(frm.get(), "chtReceitaDiaria");
        QCOMPARE(receita->chart()->title(), QStringLiteral("Diárias"));
        auto* linha = qobject_cast<QLineSeries*>(receita->chart()->series().value(0));
        QVERIFY(linha);
        QCOMPARE(linha->name(), QStringLiteral("ReceitaDiaria"));
        QCOMPARE(linha->points(), (QList<QPointF>{{3, 20}, {5, 150}}));
        QCOMPARE(linha->pen().width(), 3);
        QCOMPARE(receita->legenda()->titulo(), QStringLiteral("Dia / R$ Valor"));
        QCOMPARE(receita->legenda()->linhas(), (QStringList{"3 R$ 20,00", "5 R$ 150,00"}));

        // Two payment types, two slices.
        DashboardGrafico* tipos = grafico(frm.get(), "chtReceitasTipoPagamento");
        QCOMPARE(tipos->chart()->title(), QStringLiteral("Tipos de Recebimento"));
        auto* pizza = qobject_cast<QPieSeries*>(tipos->chart()->series().value(0));
        QVERIFY(pizza);
        QCOMPARE(pizza->count(), 2);
        QCOMPARE(ordenadas(tipos->legenda()->linhas()), (QStringList{"DINHEIRO R$ 50,00", "PIX R$ 120,00"}));

        // Expenses in #FF8080.
        DashboardGrafico* despesa = grafico(frm.get(), "chtDespesaDiaria");
        auto* linhaDespesa = qobject_cast<QLineSeries*>(despesa->chart()->series().value(0));
        QCOMPARE(linhaDespesa->name(), QStringLiteral("DespesaDiaria"));
        QCOMPARE(linhaDespesa->pen().color(), QColor(QStringLiteral("#FF8080")));
        QCOMPARE(grafico(frm.get(), "chtDespesaPagamento")->chart()->title(), QStringLiteral("Tipos de Pagamento"));

        // Daily sales: bars per day, no value marks, legend with the values.
        DashboardGrafico* vendas = grafico(frm.get(), "chtVendasDiarias");
        QCOMPARE(vendas->chart()->title(), QStringLiteral("Vendas Diária"));
        auto* barras = qobject_cast<QBarSeries*>(vendas->chart()->series().value(0));
        QVERIFY(barras && !barras->isLabelsVisible());
        QCOMPARE(barras->barSets().first()->label(), QStringLiteral("VendasDiarias"));
        QCOMPARE(vendas->legenda()->titulo(), QStringLiteral("Total Diário"));
        QCOMPARE(vendas->legenda()->linhas(), QStringList{"5 R$ 150,00"});

        // Receipts against payments: two series, points in row order, labelled with their values.
        DashboardGrafico* caixa = grafico(frm.get(), "chtDespesasReceitas");
        QCOMPARE(caixa->chart()->title(), QStringLiteral("Despesas Vs. Receitas"));
        QVERIFY(caixa->chart()->legend()->isVisible());
        auto* receber = qobject_cast<QLineSeries*>(caixa->chart()->series().value(0));
        auto* pagar = qobject_cast<QLineSeries*>(caixa->chart()->series().value(1));
        QCOMPARE(receber->name(), QStringLiteral("Receber"));
        QCOMPARE(pagar->name(), QStringLiteral("Pagar"));
        QCOMPARE(pagar->pen().color(), QColor(QStringLiteral("#FF8080")));
        QCOMPARE(receber->points(), (QList<QPointF>{{0, 20}, {1, 0}, {2, 150}, {3, 0}}));
        QCOMPARE(pagar->points(), (QList<QPointF>{{0, 0}, {1, 30}, {2, 0}, {3, 15}}));
        QVERIFY(caixa->rotulosDosPontos().contains(QStringLiteral("R$ 150,00")));
        QVERIFY(caixa->rotulosDosPontos().contains(QStringLiteral("R$ 30,00")));
    }

    // Whatever tab the filter is changed on, every chart follows it: a tab
    // shown later never holds another period than the filter reads.
    void everyTabShowsTheFiltersPeriod()
    {
        TestSession s(QDateTime(Hoje, QTime(9, 0)));
        mesDeDezembro(s);
        auto frm = abrir();
        auto* cbMes = gui::child<QComboBox>(frm.get(), "cbMes");
        auto* cbAno = gui::child<QComboBox>(frm.get(), "cbAno");
        auto* pg = gui::child<QTabWidget>(frm.get(), "pgGeral");
        auto* despesas = gui::child<QWidget>(frm.get(), "tsDespesas");
        auto* receitas = gui::child<QWidget>(frm.get(), "tsReceitas");
        auto todasNoPeriodo = [&](int mes, int ano) {
            QCOMPARE(cbMes->currentIndex() + 1, mes);
            QCOMPARE(cbAno->currentText(), QString::number(ano));
            for (ClientDataSet* cds : {frm->cdsReceitaDiaria(), frm->cdsReceitasRecebimento(), frm->cdsDespesaDiaria(),
                                       frm->cdsDespesaPagamento(), frm->cdsVendasDiaria(), frm->cdsCaixa()})
                QCOMPARE(periodo(cds), qMakePair(mes, ano));
        };

        // Despesas loaded at Junho/2024 ...
        pg->setCurrentWidget(despesas);
        escolher(cbMes, QStringLiteral("Junho"));
        escolher(cbAno, QStringLiteral("2024"));
        todasNoPeriodo(6, 2024);
        QCOMPARE(frm->cdsDespesaDiaria()->rowCount(), 0);
        // ... the year changed to 2026 on Receitas ...
        pg->setCurrentWidget(receitas);
        escolher(cbAno, QStringLiteral("2026"));
        todasNoPeriodo(6, 2026);
        // ... and Novembro picked on Despesas: Novembro/2026 everywhere.
        pg->setCurrentWidget(despesas);
        escolher(cbMes, QStringLiteral("Novembro"));
        todasNoPeriodo(11, 2026);
        QCOMPARE(linhas(frm->cdsDespesaDiaria()), QStringList{"4|9.00"});
        QCOMPARE(grafico(frm.get(), "chtDespesaDiaria")->legenda()->linhas(), QStringList{"4 R$ 09,00"});
        QCOMPARE(linhas(frm->cdsReceitaDiaria()), QStringList{"2|70.00"});
        QCOMPARE(grafico(frm.get(), "chtReceitaDiaria")->legenda()->linhas(), QStringList{"2 R$ 70,00"});
        QCOMPARE(linhas(frm->cdsCaixa()), (QStringList{"2|70.00|0.00", "4|0.00|9.00"}));
        QCOMPARE(linhas(frm->cdsVendasDiaria()), QStringList{"2|70.00"});

        // Back on Receitas with the month: its charts and the others follow, nothing is reloaded by the tab alone.
        pg->setCurrentWidget(receitas);
        QCOMPARE(grafico(frm.get(), "chtReceitaDiaria")->legenda()->linhas(), QStringList{"2 R$ 70,00"});
        escolher(cbMes, QStringLiteral("Dezembro"));
        todasNoPeriodo(12, 2026);
        QCOMPARE(frm->cdsDespesaDiaria()->rowCount(), 2);
        QCOMPARE(frm->cdsReceitaDiaria()->rowCount(), 2);
    }

    void menuOpensTheReportsAndTheDashboard()
    {
        QStringList ligados;
        for (const ScreenCatalog::Entry& e : ScreenCatalog::entries())
            if (e.open)
                ligados << QString::fromLatin1(e.action);
        for (const char* acao : {"acDashboard", "acProdutosMaisVendidos", "acRelVendasCliente", "acRelVendasMensal"})
            QVERIFY2(ligados.contains(QString::fromLatin1(acao)), acao);
    }
};

QTEST_MAIN(TestDashboard)
#include "tst_dashboard.moc"
