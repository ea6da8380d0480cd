// The three monthly sales reports on seeded rows: the current month on
// opening, empty months, the emission date deciding the month, reversed
// orders, the order of equal revenues, the month and year filter (also typed
// wrong), the telephone column and the menu that opens them.

#include "session/Tdm.h"
#include "reports/TfrmRelProdutosMaisVendidos.h"
#include "reports/TfrmRelVendasCliente.h"
#include "reports/TfrmRelVendasMensal.h"
#include "tests/reports/RelatorioFixtures.h"
#include "tests/support/GuiDriver.h"
#include "tests/support/TestDatabase.h"
#include "ui/Accessibility.h"
#include "ui/MessageService.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QTableView>
#include <QtTest>
#include <memory>

using namespace fixtures;

namespace {

const QDate Hoje(2026, 12, 13);

// Customers 1 ANA (full phone), 2 BRUNO (no area code), 3 CAIO (no number);
// products 1 and 2; in December 2026 orders 10 (ANA, 100.00, on the last
// day, ordered in November) and 11 (BRUNO, 50.00); order 12 in November.
void vendasDeDezembro(TestSession& s)
{
    cliente(s, 1, QStringLiteral("ANA"), QStringLiteral("11"), QStringLiteral("99876-5432"));
    cliente(s, 2, QStringLiteral("BRUNO"), nulo(), QStringLiteral("3333-4444"));
    cliente(s, 3, QStringLiteral("CAIO"), QStringLiteral("21"), nulo());
    produto(s, 1, QStringLiteral("CORTE"));
    produto(s, 2, QStringLiteral("ESCOVA"));
    pedido(s, 10, 1, "100.00", QDate(2026, 11, 30), QDate(2026, 12, 31));
    item(s, 100, 10, 1, "2", "60.00", QDate(2026, 12, 31));
    item(s, 101, 10, 2, "1", "40.00", QDate(2026, 12, 31));
    pedido(s, 11, 2, "50.00", QDate(2026, 12, 5), QDate(2026, 12, 5));
    item(s, 110, 11, 1, "1", "30.00", QDate(2026, 12, 5));
    item(s, 111, 11, 2, "1", "20.00", QDate(2026, 12, 5));
    pedido(s, 12, 3, "70.00", QDate(2026, 11, 2), QDate(2026, 11, 2));
    item(s, 120, 12, 2, "7", "70.00", QDate(2026, 11, 2));
}

QStringList coluna(const TfrmRelVendasPadrao& frm, const char* campo)
{
    QStringList out;
    const int f = frm.cdsVendas->fieldIndex(QString::fromLatin1(campo));
    for (int r = 0; r < frm.cdsVendas->rowCount(); ++r) {
        out << plainText(frm.cdsVendas->rowValue(r, f));
    }
    return out;
}

QString totalMostrado(const QWidget& frm)
{
    return gui::child<QLineEdit>(&frm, "edtSaldoDevedor")->text();
}

void escolher(QComboBox* cb, const QString& texto)
{
    const int i = cb->findText(texto);
    QVERIFY2(i >= 0, qPrintable(texto));
    cb->setCurrentIndex(i);
    Q_EMIT cb->activated(i);
}

void digitar(QComboBox* cb, const QString& texto)
{
    cb->lineEdit()->selectAll();
    QTest::keyClicks(cb->lineEdit(), texto);
    QTest::keyClick(cb->lineEdit(), Qt::Key_Return);
}

template <typename Tela>
std::unique_ptr<Tela> abrir()
{
    auto frm = std::make_unique<Tela>();
    frm->show();
    QApplication::processEvents();
    return frm;
}

} // namespace

class TestRelVendas : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void layoutAndCurrentPeriodOnOpening_data()
    {
        QTest::addColumn<int>("tela");
        QTest::addColumn<QString>("legenda");
        QTest::addColumn<QString>("grupo");
        QTest::addColumn<QStringList>("titulos");
        QTest::newRow("mensal") << 0 << "Relatório de Vendas Mensal" << "VENDAS MENSAL"
                                << QStringList{"DATA", "DATA EMISSÃO", "Nº PEDIDO", "COND. PAGTO", "#", "FANTASIA",
                                               "RAZÃO SOCIAL", "TELEFONE", "R$ VALOR TOTAL"};
        QTest::newRow("cliente") << 1 << "Relatório Vendas Por Cliente" << "VENDAS POR CLIENTE"
                                 << QStringList{"CÓD. CLIENTE", "FANTASIA", "RAZÃO SOCIAL", "TELEFONE", "VALOR TOTAL"};
        QTest::newRow("produtos") << 2 << "Relatório de Produtos Mais Vendidos" << "VENDAS MENSAL"
                                  << QStringList{"CÓD. PRODUTO", "DESCRIÇÃO", "QTDE", "R$ TOTAL"};
    }
    void layoutAndCurrentPeriodOnOpening()
    {
        QFETCH(int, tela);
        QFETCH(QString, legenda);
        QFETCH(QString, grupo);
        QFETCH(QStringList, titulos);
        TestSession s(QDateTime(Hoje, QTime(9, 0)));
        vendasDeDezembro(s);
        std::unique_ptr<TfrmRelVendasPadrao> frm;
        if (tela == 0)
            frm = abrir<TfrmRelVendasMensal>();
        else if (tela == 1)
            frm = abrir<TfrmRelVendasCliente>();
        else
            frm = abrir<TfrmRelProdutosMaisVendidos>();
        QCOMPARE(frm->windowTitle(), legenda);
        QCOMPARE(gui::child<QGroupBox>(frm.get(), "grpTitulo")->title(), grupo);
        QCOMPARE(frm->size(), QSize(1054, 660));
        auto* cbMes = gui::child<QComboBox>(frm.get(), "cbMes");
        auto* cbAno = gui::child<QComboBox>(frm.get(), "cbAno");
        QCOMPARE(cbMes->count(), 12);
        QCOMPARE(cbMes->itemText(2), QStringLiteral("Março"));
        QCOMPARE(cbMes->currentText(), QStringLiteral("Dezembro"));
        QStringList anos;
        for (int i = 0; i < cbAno->count(); ++i)
            anos << cbAno->itemText(i);
        QCOMPARE(anos, (QStringList{"2026", "2025", "2024", "2023", "2022", "2021"}));
        QCOMPARE(cbAno->currentText(), QStringLiteral("2026"));
        QCOMPARE(frm->cdsVendas->params().value("MES").toInt(), 12);
        QCOMPARE(frm->cdsVendas->params().value("ANO").toInt(), 2026);
        DataSetTableModel* modelo = gui::gridModel(frm.get(), "dbCliente");
        QStringList vistos;
        for (int c = 0; c < modelo->columnCount(); ++c)
            vistos << modelo->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(vistos, titulos);
        QCOMPARE(modelo->headerData(0, Qt::Horizontal, Qt::FontRole).value<QFont>().bold(), true);
        QCOMPARE(unnamedControls(frm.get()), QStringList());
    }

    void monthlyReportCountsByEmissionDate()
    {
        TestSession s(QDateTime(Hoje, QTime(9, 0)));
        vendasDeDezembro(s);
        auto frm = abrir<TfrmRelVendasMensal>();
        // The order of 30/11 emitted on 31/12 counts in December, after the one of 05/12.
        QCOMPARE(coluna(*frm, "NUM_PEDIDO"), (QStringList{"11", "10"}));
        QCOMPARE(frm->total(), Decimal::fromInt(150));
        QCOMPARE(totalMostrado(*frm), QStringLiteral(" R$ 150,00"));
        DataSetTableModel* m = gui::gridModel(frm.get(), "dbCliente");
        QCOMPARE(m->data(m->index(1, 0)).toString(), QStringLiteral("30/11/2026"));
        QCOMPARE(m->data(m->index(1, 1)).toString(), QStringLiteral("31/12/2026"));
        QCOMPARE(m->data(m->index(1, 8)).toString(), QStringLiteral(" R$ 100,00"));
        // fetched but not shown
        QVERIFY(frm->cdsVendas->hasField("ID_EMP") && frm->cdsVendas->hasField("OBS"));
        QCOMPARE(m->columnOf("OBS"), -1);
    }

    void telephoneIsEmptyWhenAPartIsMissing()
    {
        TestSession s(QDateTime(Hoje, QTime(9, 0)));
        vendasDeDezembro(s);
        auto frm = abrir<TfrmRelVendasCliente>();
        QCOMPARE(coluna(*frm, "COD_CLIENTE"), (QStringList{"1", "2", "3"}));
        QCOMPARE(coluna(*frm, "TELEFONE"), (QStringList{"(11)99876-5432", "", ""}));
        QVERIFY(frm->cdsVendas->isNull("TELEFONE") == false); // ANA's row is current
        frm->cdsVendas->last();
        QVERIFY(frm->cdsVendas->isNull("TELEFONE"));
    }

    void emptyMonthGivesZero()
    {
        TestSession s(QDateTime(Hoje, QTime(9, 0)));
        vendasDeDezembro(s);
        auto mensal = abrir<TfrmRelVendasMensal>();
        auto cliente = abrir<TfrmRelVendasCliente>();
        auto produtos = abrir<TfrmRelProdutosMaisVendidos>();
        for (TfrmRelVendasPadrao* frm : {static_cast<TfrmRelVendasPadrao*>(mensal.get()),
                                         static_cast<TfrmRelVendasPadrao*>(cliente.get()),
                                         static_cast<TfrmRelVendasPadrao*>(produtos.get())})
            escolher(gui::child<QComboBox>(frm, "cbMes"), QStringLiteral("Outubro"));
        QCOMPARE(mensal->cdsVendas->rowCount(), 0);
        QCOMPARE(produtos->cdsVendas->rowCount(), 0);
        QCOMPARE(coluna(*cliente, "TOTAL_PEDIDO"), (QStringList{"0.00", "0.00", "0.00"}));
        for (QWidget* frm : {static_cast<QWidget*>(mensal.get()), static_cast<QWidget*>(cliente.get()),
                             static_cast<QWidget*>(produtos.get())})
            QCOMPARE(totalMostrado(*frm), QStringLiteral(" R$ 0,00"));
    }

    void reversedOrderLeavesAllReports()
    {
        TestSession s(QDateTime(Hoje, QTime(9, 0)));
        vendasDeDezembro(s);
        estornar(s, 10);
        auto mensal = abrir<TfrmRelVendasMensal>();
        auto cliente = abrir<TfrmRelVendasCliente>();
        auto produtos = abrir<TfrmRelProdutosMaisVendidos>();
        QCOMPARE(coluna(*mensal, "NUM_PEDIDO"), QStringList{"11"});
        QCOMPARE(coluna(*cliente, "COD_CLIENTE").first(), QStringLiteral("2"));
        QCOMPARE(coluna(*cliente, "TOTAL_PEDIDO"), (QStringList{"50.00", "0.00", "0.00"}));
        QCOMPARE(coluna(*produtos, "TOTAL_VALOR"), (QStringList{"30.00", "20.00"}));
        QCOMPARE(produtos->total(), Decimal::fromInt(50));
    }

    void productsOrderedByRevenueAlone()
    {
        TestSession s(QDateTime(Hoje, QTime(9, 0)));
        cliente(s, 1, QStringLiteral("ANA"));
        produto(s, 1, QStringLiteral("POUCO E CARO"));
        produto(s, 2, QStringLiteral("MUITO E BARATO"));
        produto(s, 3, QStringLiteral("O MAIOR"));
        pedido(s, 1, 1, "250.00", Hoje, QDate(2026, 12, 1));
        item(s, 1, 1, 2, "20", "50.00", QDate(2026, 12, 1));
        item(s, 2, 1, 1, "1", "50.00", QDate(2026, 12, 1));
        item(s, 3, 1, 3, "1", "150.00", QDate(2026, 12, 1));
        item(s, 4, 1, 3, "0.5", "0.00", QDate());  // not emitted: left out
        auto frm = abrir<TfrmRelProdutosMaisVendidos>();
        QCOMPARE(coluna(*frm, "COD_PRODUTO"), (QStringList{"3", "1", "2"}));
        QCOMPARE(coluna(*frm, "QTDE"), (QStringList{"1.00", "1.00", "20.00"}));
        QCOMPARE(totalMostrado(*frm), QStringLiteral(" R$ 250,00"));
    }

    void changingOneFilterKeepsTheOther()
    {
        TestSession s(QDateTime(Hoje, QTime(9, 0)));
        vendasDeDezembro(s);
        pedido(s, 20, 1, "80.00", QDate(2025, 11, 3), QDate(2025, 11, 3));
        RecordingMessageService msg;
        auto frm = abrir<TfrmRelVendasMensal>();
        auto* cbMes = gui::child<QComboBox>(frm.get(), "cbMes");
        auto* cbAno = gui::child<QComboBox>(frm.get(), "cbAno");
        escolher(cbMes, QStringLiteral("Novembro"));
        QCOMPARE(coluna(*frm, "NUM_PEDIDO"), QStringList{"12"});
        escolher(cbAno, QStringLiteral("2025"));
        QCOMPARE(frm->cdsVendas->params().value("MES").toInt(), 11);
        QCOMPARE(coluna(*frm, "NUM_PEDIDO"), QStringList{"20"});
        escolher(cbMes, QStringLiteral("Dezembro"));
        QCOMPARE(frm->cdsVendas->params().value("ANO").toInt(), 2025);
        QCOMPARE(frm->cdsVendas->rowCount(), 0);
        // A year typed that is not in the list is used as typed.
        digitar(cbAno, QStringLiteral("2026"));
        QCOMPARE(coluna(*frm, "NUM_PEDIDO"), (QStringList{"11", "10"}));
        digitar(cbAno, QStringLiteral("2019"));
        QCOMPARE(frm->cdsVendas->params().value("ANO").toInt(), 2019);
        QCOMPARE(frm->nomeProposto(), QStringLiteral("vendas-mensal-2019-12.xlsx"));
        // The ends of the calendar open without an error.
        digitar(cbAno, QStringLiteral("9999"));
        QCOMPARE(frm->cdsVendas->rowCount(), 0);
        digitar(cbAno, QStringLiteral("0001"));
        escolher(cbMes, QStringLiteral("Janeiro"));
        QCOMPARE(frm->cdsVendas->params().value("ANO").toInt(), 1);
        QCOMPARE(msg.texts(), QStringList());
    }

    void wrongTextInTheFilterKeepsTheLastResult_data()
    {
        QTest::addColumn<QString>("caixa");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("mês inexistente") << "cbMes" << "Dezembrro" << "Mês inválido";
        QTest::newRow("mês em número") << "cbMes" << "12" << "Mês inválido";
        QTest::newRow("ano com letras") << "cbAno" << "20a6" << "Ano inválido";
        QTest::newRow("ano curto") << "cbAno" << "26" << "Ano inválido";
        QTest::newRow("ano longo") << "cbAno" << "20266" << "Ano inválido";
        QTest::newRow("ano zero") << "cbAno" << "0000" << "Ano inválido";
        QTest::newRow("aspas") << "cbAno" << "2026' OR 1=1" << "Ano inválido";
        QTest::newRow("texto enorme") << "cbMes" << QString(3000, QLatin1Char('x')) << "Mês inválido";
    }
    void wrongTextInTheFilterKeepsTheLastResult()
    {
        QFETCH(QString, caixa);
        QFETCH(QString, texto);
        QFETCH(QString, mensagem);
        TestSession s(QDateTime(Hoje, QTime(9, 0)));
        vendasDeDezembro(s);
        RecordingMessageService msg;
        auto frm = abrir<TfrmRelVendasMensal>();
        auto* cb = gui::child<QComboBox>(frm.get(), caixa.toLatin1().constData());
        digitar(cb, texto);
        QCOMPARE(msg.shown().size(), 1);
        QCOMPARE(msg.shown().first().kind, MessageService::Kind::Information);
        QVERIFY2(msg.lastText().startsWith(mensagem), qPrintable(msg.lastText()));
        QVERIFY(msg.lastText().size() < 200);
        QCOMPARE(coluna(*frm, "NUM_PEDIDO"), (QStringList{"11", "10"}));
        QCOMPARE(frm->cdsVendas->params().value("MES").toInt(), 12);
        QCOMPARE(frm->cdsVendas->params().value("ANO").toInt(), 2026);
        QCOMPARE(gui::child<QComboBox>(frm.get(), "cbMes")->currentText(), QStringLiteral("Dezembro"));
        QCOMPARE(gui::child<QComboBox>(frm.get(), "cbAno")->currentText(), QStringLiteral("2026"));
        // A month typed in other letters is the month.
        digitar(gui::child<QComboBox>(frm.get(), "cbMes"), QStringLiteral("novembro"));
        QCOMPARE(coluna(*frm, "NUM_PEDIDO"), QStringList{"12"});
        QCOMPARE(gui::child<QComboBox>(frm.get(), "cbMes")->currentText(), QStringLiteral("Novembro"));
    }
};

QTEST_MAIN(TestRelVendas)
#include "tst_relvendas.moc"
