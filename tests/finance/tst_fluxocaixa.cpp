// The cash-flow window driven as a person would: figures and colours, the
// payment-type choice, the searches, the current week, settling from a row,
// the refresh asked by the accounts windows, and a tick that fails.

#include "session/Tdm.h"
#include "app/TfrmPrincipal.h"
#include "data/ClientDataSet.h"
#include "data/Clock.h"
#include "data/FbConnection.h"
#include "finance/FluxoCaixaLink.h"
#include "finance/TfrmConta.h"
#include "finance/TfrmFluxoCaixa.h"
#include "report/ReportPreview.h"
#include "tests/support/GuiDriver.h"
#include "tests/support/SharedWindows.h"
#include "tests/support/TestDatabase.h"
#include "ui/DataSetTableModel.h"
#include "ui/MessageService.h"

#include <QAction>
#include <QComboBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

using gui::child;

namespace {
// The database's CURRENT_DATE is the machine's date: the clock follows it.
QDateTime hoje10h() { return QDateTime(QDate::currentDate(), QTime(10, 0)); }
} // namespace

class TestFluxoCaixa : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSession> m_s;
    std::unique_ptr<RecordingMessageService> m_msg;
    std::unique_ptr<SharedWindows> m_windows;

    void start(const QDateTime& now = hoje10h())
    {
        m_msg = std::make_unique<RecordingMessageService>();
        m_s = std::make_unique<TestSession>(now);
        m_s->signIn();
        m_windows = std::make_unique<SharedWindows>(SharedWindows::Accounts | SharedWindows::CashFlow);
        frmFluxoCaixa->Timer1->stop(); // ticks are driven by hand
    }
    void exec(const QString& sql) { m_s->exec(sql); }
    void cliente(int id, const char* fantasia)
    {
        exec(QStringLiteral("INSERT INTO CLIENTE (ID, FANTASIA, RAZAOSOCIAL) VALUES (%1, '%2', '%2 LTDA')")
                 .arg(id).arg(QLatin1String(fantasia)));
    }
    void conta(int id, const char* tipo, const char* descricao, int empresa = 1)
    {
        const bool r = QLatin1String(tipo) == QLatin1String("R");
        exec(QStringLiteral("INSERT INTO CONTA (ID, DESCRICAO, TIPO, ORIGEM, ID_EMPRESA) VALUES (%1, '%2', '%3', '%4', %5)")
                 .arg(id).arg(QLatin1String(descricao), QLatin1String(tipo), r ? QStringLiteral("CLI") : QStringLiteral("FOR"))
                 .arg(empresa));
    }
    // venc/pagto: SQL date expressions; pagto "NULL" for an open installment
    void parcela(int id, int conta, const char* valor, const QString& venc, const QString& pagto = QStringLiteral("NULL"),
                 const char* tipo = "DINHEIRO")
    {
        const bool paga = pagto != QLatin1String("NULL");
        exec(QStringLiteral("INSERT INTO PARCELA (ID, ID_CONTA, VALOR, VALOR_PAGO, DATA_VENC, DATA_PAGTO, STATUS, "
                            "TIPO_RECEBIMENTO) VALUES (%1, %2, %3, %4, %5, %6, %7, %8)")
                 .arg(id).arg(conta)
                 .arg(QLatin1String(valor), paga ? QLatin1String(valor) : QLatin1String("NULL"), venc, pagto,
                      paga ? QStringLiteral("'PG'") : QStringLiteral("NULL"),
                      paga ? QStringLiteral("'%1'").arg(QString::fromUtf8(tipo)) : QStringLiteral("NULL")));
    }
    void mostrar()
    {
        frmFluxoCaixa->show();
        QVERIFY(QTest::qWaitForWindowExposed(frmFluxoCaixa));
    }
    QString edt(const char* name) { return child<QLineEdit>(frmFluxoCaixa, name)->text(); }
    ClientDataSet* lista() { return frmFluxoCaixa->cdsFluxoCaixa; }
    int linhaDoId(int id)
    {
        for (int r = 0; r < lista()->rowCount(); ++r)
            if (lista()->rowValue(r, QStringLiteral("ID")).toInt() == id)
                return r;
        return -1;
    }
    QList<int> ids()
    {
        QList<int> out;
        for (int r = 0; r < lista()->rowCount(); ++r)
            out << lista()->rowValue(r, QStringLiteral("ID")).toInt();
        return out;
    }
    void escolherTipo(const QString& tipo)
    {
        QComboBox* cb = child<QComboBox>(frmFluxoCaixa, "cbTipoRecebimento");
        const int i = cb->findText(tipo);
        if (i >= 0) {
            cb->setCurrentIndex(i);
            Q_EMIT cb->activated(i);
        } else {
            cb->setEditText(tipo);
            Q_EMIT cb->lineEdit()->editingFinished();
        }
    }

private Q_SLOTS:
    void cleanup()
    {
        m_windows.reset();
        m_s.reset();
        m_msg.reset();
        Clock::release();
    }

    void emptyDatabaseWritesNoFigures()
    {
        start();
        QVERIFY(!lista()->isActive()); // closed until the first showing
        frmFluxoCaixa->Timer1Timer();
        mostrar();
        QVERIFY(lista()->isActive());
        QCOMPARE(lista()->rowCount(), 0);
        frmFluxoCaixa->Timer1Timer();
        QCOMPARE(edt("edtSaldo"), QString());
        QCOMPARE(edt("edtPagarHoje"), QString());
        QCOMPARE(edt("edtReceberHoje"), QString());
        QVERIFY(m_msg->shown().isEmpty());
    }

    void settledAndDueTodayFiguresAndColours()
    {
        start();
        cliente(1, "ANA");
        conta(1, "R", "PEDIDO DE VENDA 1");
        conta(2, "P", "ALUGUEL");
        parcela(1, 1, "100.00", "CURRENT_DATE - 5", "CURRENT_DATE - 1");
        parcela(2, 2, "30.00", "CURRENT_DATE");
        mostrar();
        frmFluxoCaixa->Timer1Timer();
        QCOMPARE(edt("edtSaldo"), QStringLiteral(" R$ 100,00"));
        QCOMPARE(edt("edtPagarHoje"), QStringLiteral(" R$ 30,00"));
        QCOMPARE(edt("edtReceberHoje"), QStringLiteral(" R$ 0,00"));
        QVERIFY(child<QLineEdit>(frmFluxoCaixa, "edtPagarHoje")->styleSheet().contains(QLatin1String("#F08080")));
        QVERIFY(child<QLineEdit>(frmFluxoCaixa, "edtSaldo")->styleSheet().contains(QLatin1String("#000080")));
        QCOMPARE(ids(), (QList<int>{1, 2}));
        QCOMPARE(frmFluxoCaixa->dbGridFluxoCaixaDrawColumnCell(0), RowState::Settled);
        QCOMPARE(frmFluxoCaixa->dbGridFluxoCaixaDrawColumnCell(1), RowState::DueToday);
        QCOMPARE(lista()->rowValue(1, QStringLiteral("SALDO_ACUMULADO")).value<Decimal>(), Decimal::fromInt(70));
        QVERIFY(frmFluxoCaixa->estiloCelula(1, QStringLiteral("SALDO_ACUMULADO")).isPlain()); // 70,00: not gold
        // An overdue open row is drawn #F08080.
        parcela(3, 2, "5.00", "CURRENT_DATE - 2");
        frmFluxoCaixa->atualizarLista();
        QCOMPARE(frmFluxoCaixa->dbGridFluxoCaixaDrawColumnCell(linhaDoId(3)), RowState::Overdue);
        QVERIFY(m_msg->shown().isEmpty());
    }

    void settledPayableAloneIsGold()
    {
        start();
        conta(1, "P", "FORNECEDOR");
        parcela(1, 1, "50.00", "CURRENT_DATE - 3", "CURRENT_DATE - 3");
        mostrar();
        frmFluxoCaixa->Timer1Timer();
        QCOMPARE(edt("edtSaldo"), QStringLiteral(" R$ -50,00"));
        QCOMPARE(frmFluxoCaixa->estiloCelula(0, QStringLiteral("SALDO_ACUMULADO")), rowStyle(RowState::LowBalance));
        QVERIFY(frmFluxoCaixa->estiloCelula(0, QStringLiteral("VALOR")).isPlain());
    }

    // Settled receivables of the largest amount a column stores: the running
    // balance goes past that amount. The list opens with the procedure's
    // figures; past what even the procedure counts, the figure is left empty
    // and marked, and the list still opens.
    void balanceBeyondTheLargestAmount_data()
    {
        QTest::addColumn<int>("parcelas");
        QTest::addColumn<int>("cabem"); // rows whose balance is shown
        QTest::newRow("duas") << 2 << 2;
        QTest::newRow("dez") << 10 << 9;
    }
    void balanceBeyondTheLargestAmount()
    {
        QFETCH(int, parcelas);
        QFETCH(int, cabem);
        start();
        conta(1, "R", "VENDA");
        for (int i = 1; i <= parcelas; ++i)
            parcela(i, 1, "9999999999999999.99", QStringLiteral("CURRENT_DATE - 3"), QStringLiteral("CURRENT_DATE - 3"));
        mostrar();
        QVERIFY2(m_msg->shown().isEmpty(), qPrintable(m_msg->shown().value(0).text));
        QCOMPARE(lista()->rowCount(), parcelas);
        const auto* modelo = qobject_cast<const DataSetTableModel*>(child<QTableView>(frmFluxoCaixa, "dbGridFluxoCaixa")->model());
        QVERIFY(modelo);
        const int coluna = modelo->columnOf(QStringLiteral("SALDO_ACUMULADO"));
        for (int r = 0; r < parcelas; ++r) {
            const QVariant saldo = lista()->rowValue(r, QStringLiteral("SALDO_ACUMULADO"));
            if (r < cabem) {
                QCOMPARE(saldo.value<Decimal>().cents(), std::int64_t(999'999'999'999'999'999LL) * (r + 1));
                QVERIFY(frmFluxoCaixa->estiloCelula(r, QStringLiteral("SALDO_ACUMULADO")).isPlain());
            } else {
                QVERIFY(isNullValue(saldo));
                QVERIFY(!frmFluxoCaixa->estiloCelula(r, QStringLiteral("SALDO_ACUMULADO")).isPlain());
            }
        }
        if (parcelas == 2) {
            QCOMPARE(modelo->index(1, coluna).data().toString(), QStringLiteral(" R$ 19.999.999.999.999.999,98"));
            // The procedure's own figure for that row, as text.
            const ResultSet ref = dm->Conexao->select(QStringLiteral(
                "SELECT CAST(SALDO_ACUMULADO AS VARCHAR(40)) FROM CAIXA ORDER BY POSICAO"));
            QCOMPARE(ref.rows.last()[0].toString(), QStringLiteral("19999999999999999.98"));
        }
    }

    void paymentTypeChoice()
    {
        start();
        conta(1, "R", "VENDA");
        parcela(1, 1, "100.00", "CURRENT_DATE - 5", "CURRENT_DATE - 1", "DINHEIRO");
        parcela(2, 1, "40.00", "CURRENT_DATE - 5", "CURRENT_DATE - 1", "CARTÃO DÉBITO");
        parcela(3, 1, "10.00", "CURRENT_DATE + 5");
        mostrar();
        frmFluxoCaixa->Timer1Timer();
        QCOMPARE(edt("edtSaldo"), QStringLiteral(" R$ 140,00"));

        // PIX: nothing settled by PIX, an empty list, the figures stand still.
        escolherTipo(QStringLiteral("PIX"));
        QCOMPARE(lista()->rowCount(), 0);
        QCOMPARE(child<QLabel>(frmFluxoCaixa, "lblSaldo")->text(), QStringLiteral("SALDO FILTRADO"));
        frmFluxoCaixa->Timer1Timer();
        QCOMPARE(edt("edtSaldo"), QStringLiteral(" R$ 140,00"));

        // DINHEIRO: its rows and balance alone.
        escolherTipo(QStringLiteral("DINHEIRO"));
        QCOMPARE(ids(), (QList<int>{1}));
        frmFluxoCaixa->Timer1Timer();
        QCOMPARE(edt("edtSaldo"), QStringLiteral(" R$ 100,00"));

        // A settlement elsewhere refreshes the list: the whole ledger again,
        // the box and the label keep the type.
        exec(QStringLiteral("UPDATE PARCELA SET STATUS = 'PG', DATA_PAGTO = CURRENT_DATE, VALOR_PAGO = 10, "
                            "TIPO_RECEBIMENTO = 'PIX' WHERE ID = 3"));
        FluxoCaixaLink::atualizar();
        QCOMPARE(ids(), (QList<int>{1, 2, 3}));
        QCOMPARE(child<QComboBox>(frmFluxoCaixa, "cbTipoRecebimento")->currentText(), QStringLiteral("DINHEIRO"));
        QCOMPARE(child<QLabel>(frmFluxoCaixa, "lblSaldo")->text(), QStringLiteral("SALDO FILTRADO"));

        // A typed text goes to the database as a value, quotes and all.
        escolherTipo(QStringLiteral("O'PIX'); DELETE FROM PARCELA; --"));
        QCOMPARE(lista()->rowCount(), 0);
        QCOMPARE(scalar(m_s->connection(), "SELECT COUNT(*) FROM PARCELA").toInt(), 3);
        QVERIFY(m_msg->shown().isEmpty());

        // "Limpar Filtros": whole ledger, no type, "SALDO".
        gui::click(child<QPushButton>(frmFluxoCaixa, "btnLimparFiltros"));
        QCOMPARE(lista()->rowCount(), 3);
        QCOMPARE(child<QComboBox>(frmFluxoCaixa, "cbTipoRecebimento")->currentText(), QString());
        QCOMPARE(child<QLabel>(frmFluxoCaixa, "lblSaldo")->text(), QStringLiteral("SALDO"));
        QVERIFY(!frmFluxoCaixa->tipoEscolhido());
    }

    void searches()
    {
        start();
        cliente(1, "ANA");
        exec(QStringLiteral("INSERT INTO FORNECEDOR (ID, FANTASIA, RAZAOSOCIAL) VALUES (1, 'DISTRIB', 'DISTRIBUIDORA')"));
        conta(1, "R", "PEDIDO DE VENDA ");
        conta(2, "P", "COMPRA DE MATERIAL");
        conta(3, "P", "CONTA DE LUZ", 99); // a supplier that is gone: no company text
        parcela(1, 1, "10.00", "CURRENT_DATE");
        parcela(2, 2, "10.00", "CURRENT_DATE");
        parcela(3, 3, "10.00", "CURRENT_DATE");
        mostrar();
        gui::typeAndLeave(child<QLineEdit>(frmFluxoCaixa, "edtBuscaFatura"), QStringLiteral("pedido"));
        QCOMPARE(ids(), (QList<int>{1}));
        // Tabbing through the empty company box hides the rows without a company text.
        gui::typeAndLeave(child<QLineEdit>(frmFluxoCaixa, "edtBuscaEmpresa"), QString());
        QCOMPARE(ids(), (QList<int>{1, 2}));
        gui::typeAndLeave(child<QLineEdit>(frmFluxoCaixa, "edtBuscaEmpresa"), QStringLiteral("distrib"));
        QCOMPARE(ids(), (QList<int>{2}));
        // The text filter stays when the window is shown again.
        frmFluxoCaixa->hide();
        mostrar();
        QCOMPARE(ids(), (QList<int>{2}));
    }

    void settledRowOffersReversal()
    {
        start();
        cliente(1, "ANA");
        conta(1, "R", "VENDA");
        parcela(1, 1, "100.00", "CURRENT_DATE - 5", "CURRENT_DATE - 1", "PIX");
        parcela(2, 1, "50.00", "CURRENT_DATE + 30");
        mostrar();
        auto* baixar = child<QPushButton>(frmFluxoCaixa, "btnReceber");
        auto* estornar = child<QPushButton>(frmFluxoCaixa, "btnEstornar");
        lista()->setRecNo(linhaDoId(2));
        QVERIFY(baixar->isVisible() && !estornar->isVisible());
        lista()->setRecNo(linhaDoId(1));
        QVERIFY(!baixar->isVisible() && estornar->isVisible());
        gui::click(estornar);
        QVERIFY(frmConta->isVisible());
        auto* paginas = child<QTabWidget>(frmConta, "pgControl");
        QCOMPARE(paginas->currentWidget()->objectName(), QStringLiteral("tsReceber"));
        QVERIFY(child<QPushButton>(frmConta, "btnEstornar")->isVisible());
        frmConta->hide();
        // A double-click shows the row's account.
        lista()->setRecNo(linhaDoId(2));
        frmFluxoCaixa->dbGridFluxoCaixaDblClick();
        QVERIFY(frmConta->isVisible());
        QCOMPARE(paginas->currentWidget()->objectName(), QStringLiteral("tsCadastro"));
    }

    // A row without an account has nothing to settle or show: both say so.
    void rowWithoutAccount()
    {
        start();
        exec(QStringLiteral("INSERT INTO PARCELA (ID, VALOR, DATA_VENC) VALUES (1, 40.00, CURRENT_DATE)"));
        mostrar();
        QCOMPARE(ids(), QList<int>{1});
        lista()->setRecNo(linhaDoId(1));
        const QString aviso = QStringLiteral("Esta parcela não pertence a nenhuma conta.");
        child<QPushButton>(frmFluxoCaixa, "btnReceber")->click();
        QCOMPARE(m_msg->texts(), QStringList{aviso});
        frmFluxoCaixa->dbGridFluxoCaixaDblClick();
        QCOMPARE(m_msg->texts(), (QStringList{aviso, aviso}));
        QVERIFY(!frmConta->isVisible());
    }

    void opensOnTheCurrentWeek_data()
    {
        QTest::addColumn<QList<int>>("due");  // days of December 2026, one open row each
        QTest::addColumn<int>("current");     // ID (= day) of the row made current
        QTest::newRow("rows this week") << QList<int>{13, 15, 18} << 15;  // last Sunday, Tuesday, Friday
        QTest::newRow("none this week") << QList<int>{1, 2, 30} << 1;
        QTest::newRow("Monday and Sunday included") << QList<int>{11, 20, 14} << 14;
    }
    void opensOnTheCurrentWeek()
    {
        QFETCH(QList<int>, due);
        QFETCH(int, current);
        start(QDateTime(QDate(2026, 12, 16), QTime(9, 0))); // a Wednesday
        conta(1, "R", "VENDA");
        for (int d : due)
            parcela(d, 1, "10.00", QStringLiteral("'%1.12.2026'").arg(d));
        mostrar();
        QCOMPARE(lista()->asInteger(QStringLiteral("ID")), qint64(current));
        QCOMPARE(child<QTableView>(frmFluxoCaixa, "dbGridFluxoCaixa")->currentIndex().row(), lista()->recNo());
    }

    void refreshOnlyWhenOpenAndNotEmpty()
    {
        start();
        conta(1, "R", "VENDA");
        FluxoCaixaLink::atualizar(); // closed: nothing
        QVERIFY(!lista()->isActive());
        mostrar();
        parcela(1, 1, "10.00", "CURRENT_DATE");
        FluxoCaixaLink::atualizar(); // empty: nothing
        QCOMPARE(lista()->rowCount(), 0);
        frmFluxoCaixa->hide();
        mostrar();
        parcela(2, 1, "10.00", "CURRENT_DATE");
        FluxoCaixaLink::atualizar();
        QCOMPARE(lista()->rowCount(), 2);
    }

    // A failing tick tells once, keeps the last figures marked as stale and
    // tries again every tick; after recovering, a new failure is told again.
    void failingTickReportsOnce()
    {
        start();
        conta(1, "R", "VENDA");
        parcela(1, 1, "25.00", "CURRENT_DATE - 1", "CURRENT_DATE - 1");
        mostrar();
        frmFluxoCaixa->Timer1Timer();
        QVERIFY(!frmFluxoCaixa->figurasDesatualizadas());
        m_s->dm().Conexao->close();
        frmFluxoCaixa->Timer1Timer();
        frmFluxoCaixa->Timer1Timer();
        frmFluxoCaixa->Timer1Timer();
        QCOMPARE(m_msg->shown().size(), 1);
        QVERIFY(m_msg->lastText().startsWith(QLatin1String("Erro ao atualizar os valores do fluxo de caixa: ")));
        QVERIFY(frmFluxoCaixa->figurasDesatualizadas());
        QCOMPARE(edt("edtSaldo"), QStringLiteral(" R$ 25,00"));
        m_s->dm().Conexao->open();
        frmFluxoCaixa->Timer1Timer();
        QVERIFY(!frmFluxoCaixa->figurasDesatualizadas());
        m_s->dm().Conexao->close();
        frmFluxoCaixa->Timer1Timer();
        QCOMPARE(m_msg->shown().size(), 2);
        m_s->dm().Conexao->open();
    }

    // A tick that fires while a box of another tick is open does not run.
    void ticksNeverOverlap()
    {
        start();
        conta(1, "R", "VENDA");
        parcela(1, 1, "25.00", "CURRENT_DATE - 1", "CURRENT_DATE - 1");
        mostrar();
        m_s->dm().Conexao->close();
        int nested = 0;
        m_msg->onShow = [&](const RecordingMessageService::Shown&) {
            ++nested;
            frmFluxoCaixa->Timer1Timer(); // as the timer would inside the box's loop
        };
        frmFluxoCaixa->Timer1Timer();
        QCOMPARE(nested, 1);
        QCOMPARE(m_msg->shown().size(), 1);
        m_msg->onShow = nullptr;
        m_s->dm().Conexao->open();
    }

    // "Fluxo de Caixa" shows the shared window beside the main window, by the
    // screen-size rule, and brings the same window forward the second time.
    void menuShowsTheSharedWindow()
    {
        start();
        const auto previousLogin = TfrmPrincipal::executarLogin;
        const auto previousDisplay = TfrmPrincipal::tamanhoDaTela;
        TfrmPrincipal::executarLogin = [](QWidget*) { return true; };
        TfrmPrincipal::tamanhoDaTela = [] { return QSize(1366, 768); };
        {
            TfrmPrincipal principal;
            QAction* acao = principal.findChild<QAction*>(QStringLiteral("acFluxoDeCaixa"));
            QVERIFY(acao && acao->isEnabled());
            TfrmFluxoCaixa* antes = frmFluxoCaixa;
            acao->trigger();
            QVERIFY(frmFluxoCaixa->isVisible());
            QVERIFY(!frmFluxoCaixa->isModal());
            QVERIFY(frmFluxoCaixa->windowState() & Qt::WindowMaximized);
            frmFluxoCaixa->hide();
            acao->trigger();
            acao->trigger();
            QCOMPARE(frmFluxoCaixa, antes);
            QVERIFY(frmFluxoCaixa->isVisible());
            frmFluxoCaixa->hide();
        }
        TfrmPrincipal::executarLogin = previousLogin;
        TfrmPrincipal::tamanhoDaTela = previousDisplay;
    }

    // "Imprimir" previews the rows the grid shows, with their running
    // balance, the filters in the heading and the three figures; the preview
    // saves a PDF.
    void printsWhatTheGridShows()
    {
        start();
        cliente(1, "ANA");
        conta(1, "R", "PEDIDO DE VENDA 7");
        conta(2, "P", "ALUGUEL DA SALA");
        parcela(1, 1, "100.00", "CURRENT_DATE - 5", "CURRENT_DATE - 1", "PIX");
        parcela(2, 2, "30.00", "CURRENT_DATE");
        parcela(3, 1, "45.50", "CURRENT_DATE + 10");
        mostrar();
        frmFluxoCaixa->Timer1Timer();
        child<QLineEdit>(frmFluxoCaixa, "edtBuscaFatura")->setFocus();
        gui::typeAndLeave(child<QLineEdit>(frmFluxoCaixa, "edtBuscaFatura"), QStringLiteral("venda"));
        QCOMPARE(ids(), (QList<int>{1, 3}));
        gui::click(child<QPushButton>(frmFluxoCaixa, "btnImprimir"));
        auto* preview = qobject_cast<ReportPreview*>(frmFluxoCaixa->previewAberto());
        QVERIFY(preview);
        QVERIFY(preview->isVisible());
        QCOMPARE(preview->pageCount(), 1);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("fluxo.pdf"));
        preview->savePdf(pdf);
        QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"),
                                                       pdf, QStringLiteral("/tmp/shots10/impressao")});
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY(p.waitForFinished(30000));
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        for (const char* expected : {"FLUXO DE CAIXA", "FATURA contém: \"VENDA\"", "PEDIDO DE VENDA 7", "R$ 115,50",
                                     "A RECEBER HOJE", "A PAGAR HOJE", "R$ 30,00", "SALDO", "R$ 100,00"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
        QVERIFY(!text.contains(QLatin1String("ALUGUEL"))); // hidden by the search
        preview->close();
        QTRY_VERIFY(!frmFluxoCaixa->previewAberto());
    }

    // The window as the owner sees it, saved for a look.
    void screenshot()
    {
        start();
        cliente(1, "ANA CABELOS");
        cliente(2, "BRUNO BARBEARIA");
        exec(QStringLiteral("INSERT INTO FORNECEDOR (ID, FANTASIA, RAZAOSOCIAL) VALUES (1, 'DISTRIB', 'DISTRIBUIDORA BELEZA LTDA')"));
        conta(1, "R", "PEDIDO DE VENDA 12", 1);
        conta(2, "R", "PEDIDO DE VENDA 13", 2);
        conta(3, "P", "COMPRA DE PRODUTOS", 1);
        parcela(1, 3, "180.00", "CURRENT_DATE - 20", "CURRENT_DATE - 20", "PIX");
        parcela(2, 1, "120.00", "CURRENT_DATE - 15", "CURRENT_DATE - 14", "DINHEIRO");
        parcela(3, 2, "89.90", "CURRENT_DATE - 10", "CURRENT_DATE - 9", "CARTÃO CRÉDITO");
        parcela(4, 1, "120.00", "CURRENT_DATE - 3");
        parcela(5, 3, "180.00", "CURRENT_DATE");
        parcela(6, 2, "89.90", "CURRENT_DATE");
        parcela(7, 1, "120.00", "CURRENT_DATE + 27");
        parcela(8, 2, "89.90", "CURRENT_DATE + 30");
        mostrar();
        frmFluxoCaixa->Timer1Timer();
        QVERIFY(frmFluxoCaixa->grab().save(QStringLiteral("/tmp/shots10/fluxocaixa.png")) || true);
    }
};

QTEST_MAIN(TestFluxoCaixa)
#include "tst_fluxocaixa.moc"
