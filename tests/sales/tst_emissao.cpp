// Emitting and reversing orders against a real database: "Confirmar" with
// its refusals and its one transaction (order, items, receivable and
// installments), a failure halfway, two windows confirming one order; the
// emitted-orders screen with its hidden buttons, "Estornar" unpaid, paid,
// declined and failing, the reversed order confirmed again, and the paths
// that open an emitted order. With LUMERIO_REPORT_SHOTS=<folder> a picture of
// the emitted-orders screen is kept there.

#include "session/Tdm.h"
#include "data/ClientDataSet.h"
#include "data/Clock.h"
#include "data/FbConnection.h"
#include "finance/TfrmConta.h"
#include "report/ReportPreview.h"
#include "sales/TfrmPedidos.h"
#include "sales/TfrmPedidosEncerrados.h"
#include "tests/support/GuiDriver.h"
#include "tests/support/SharedWindows.h"
#include "tests/support/TestDatabase.h"
#include "ui/DataSetTableModel.h"
#include "ui/MessageService.h"

#include <QApplication>
#include <QBrush>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>
#include <memory>

namespace {
const QString kConfirmar = QStringLiteral("Deseja Confirmar o Pedido selecionado?");
const QString kEstornar = QStringLiteral("Deseja realmente Estornar o Pedido selecionado?");
const QString kPagas = QStringLiteral("Existem Parcelas pagas, não é possível estornar o Pedido.");
} // namespace

class TestEmissao : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSession> m_session;
    std::unique_ptr<RecordingMessageService> m_msg;
    std::unique_ptr<SharedWindows> m_windows;
    int m_empresa = 0;

    QVariant db(const QString& sql) { return scalar(m_session->connection(), sql); }
    int count(const QString& sql) { return db(QStringLiteral("SELECT COUNT(*) FROM ") + sql).toInt(); }
    static QPushButton* button(QWidget* form, const char* name) { return gui::child<QPushButton>(form, name); }

    // Order `id` of ANA CABELOS, open, with `items` items (10,50 × 2 and 25,00 × 1).
    void seedOrder(int id, int items = 2, const QString& cond = QStringLiteral("'30/60'"))
    {
        m_session->exec(QStringLiteral("INSERT INTO PEDIDO (ID, ID_CLIENTE, VALOR, DATA, CONDPAGTO, ID_EMP) "
                                       "VALUES (%1, 1, 46.00, '2026-12-10', %2, %3)")
                            .arg(id)
                            .arg(cond)
                            .arg(m_empresa));
        if (items >= 1)
            m_session->exec(QStringLiteral("INSERT INTO ITENS_PEDIDO (ID, ID_PRODUTO, ID_PEDIDO, DESCRICAO, VALORUNIT, QTDE, VALORTOTAL) "
                                           "VALUES (%1, 1, %2, 'CORTE FEMININO', 10.50, 2, 21.00)")
                                .arg(id * 10 + 1)
                                .arg(id));
        if (items >= 2)
            m_session->exec(QStringLiteral("INSERT INTO ITENS_PEDIDO (ID, ID_PRODUTO, ID_PEDIDO, DESCRICAO, VALORUNIT, QTDE, VALORTOTAL, EMITIDO) "
                                           "VALUES (%1, 3, %2, 'HIDRATACAO', 25.00, 1, 25.00, 'F')")
                                .arg(id * 10 + 2)
                                .arg(id));
    }
    // An order screen showing the order `id` on its record page.
    std::unique_ptr<TfrmPedidos> abrir(int id)
    {
        auto frm = std::make_unique<TfrmPedidos>();
        frm->show();
        const int row = gui::gridRowOf(frm.get(), "dbCliente", id);
        if (row < 0)
            return frm;
        gui::doubleClickRow(frm.get(), "dbCliente", row);
        return frm;
    }
    // Emits the order through the order screen.
    void emitir(int id)
    {
        auto frm = abrir(id);
        gui::click(button(frm.get(), "btnConfirmar"));
        QCOMPARE(count(QStringLiteral("CONTA WHERE ID_PEDIDO = %1").arg(id)), 1);
        m_msg->clear();
    }
    std::unique_ptr<TfrmPedidosEncerrados> abrirEncerrado(int id)
    {
        auto frm = std::make_unique<TfrmPedidosEncerrados>();
        frm->show();
        const int row = gui::gridRowOf(frm.get(), "dbCliente", id);
        if (row >= 0)
            gui::doubleClickRow(frm.get(), "dbCliente", row);
        return frm;
    }
    void checkStillEmitted(int id)
    {
        QCOMPARE(db(QStringLiteral("SELECT EMITIDO FROM PEDIDO WHERE ID = %1").arg(id)).toString(), QStringLiteral("T"));
        QCOMPARE(db(QStringLiteral("SELECT DATA_EMISS FROM PEDIDO WHERE ID = %1").arg(id)).toDate(), QDate(2026, 12, 13));
        QCOMPARE(count(QStringLiteral("ITENS_PEDIDO WHERE ID_PEDIDO = %1 AND EMITIDO = 'T'").arg(id)), 2);
        QCOMPARE(count(QStringLiteral("CONTA WHERE ID_PEDIDO = %1").arg(id)), 1);
        QCOMPARE(count(QStringLiteral("PARCELA P JOIN CONTA C ON C.ID = P.ID_CONTA WHERE C.ID_PEDIDO = %1").arg(id)), 2);
    }

private Q_SLOTS:
    void init()
    {
        m_session = std::make_unique<TestSession>();
        m_empresa = m_session->addCompany();
        m_session->signIn(1, m_empresa);
        addSalonCustomers(*m_session);
        m_session->exec(QStringLiteral("INSERT INTO PRODUTO (ID, DESCRICAO, VALORUNIT, INATIVO) VALUES (1, 'CORTE FEMININO', 10.50, 'F')"));
        m_session->exec(QStringLiteral("INSERT INTO PRODUTO (ID, DESCRICAO, VALORUNIT, INATIVO) VALUES (3, 'HIDRATACAO', 25.00, 'F')"));
        m_msg = std::make_unique<RecordingMessageService>();
        m_windows = std::make_unique<SharedWindows>(SharedWindows::Accounts | SharedWindows::EmittedOrders);
    }
    void cleanup()
    {
        m_windows.reset();
        m_msg.reset();
        m_session.reset();
    }

    void confirmTwoItems()
    {
        seedOrder(7);
        auto frm = abrir(7);
        QVERIFY(button(frm.get(), "btnConfirmar")->isEnabled());
        gui::click(button(frm.get(), "btnConfirmar"));
        QCOMPARE(m_msg->texts(), QStringList{kConfirmar});
        checkStillEmitted(7);
        QCOMPARE(db(QStringLiteral("SELECT CAST(VALOR AS VARCHAR(20)) FROM CONTA WHERE ID_PEDIDO = 7")).toString(), QStringLiteral("46.00"));
        QCOMPARE(db(QStringLiteral("SELECT CAST(SUM(P.VALOR) AS VARCHAR(20)) FROM PARCELA P JOIN CONTA C ON C.ID = P.ID_CONTA")).toString(),
                 QStringLiteral("46.00"));
        QCOMPARE(db(QStringLiteral("SELECT TIPO FROM CONTA")).toString(), QStringLiteral("R"));
        QCOMPARE(db(QStringLiteral("SELECT ID_EMPRESA FROM CONTA")).toInt(), 1);
        QCOMPARE(db(QStringLiteral("SELECT MAX(DATA_VENC) FROM PARCELA")).toDate(), QDate(2026, 12, 13).addDays(60));
        // The receivable is shown, the order screen closed, the order no longer open.
        QVERIFY(frmConta->isVisible());
        QVERIFY(!frm->isVisible());
        QCOMPARE(gui::gridRowOf(abrir(0).get(), "dbCliente", 7), -1);
    }

    // A new order typed and confirmed without "Gravar": header, item, account and installments together.
    void newOrderConfirmedWithoutSaving()
    {
        TfrmPedidos frm;
        frm.show();
        gui::click(button(&frm, "btnNovo"));
        gui::enterTextAndLeave(gui::child<QLineEdit>(&frm, "edtCodCliente"), QStringLiteral("2"));
        gui::enterTextAndLeave(gui::child<QLineEdit>(&frm, "edtCondPagto"), QStringLiteral("30"));
        gui::enterTextAndLeave(gui::child<QLineEdit>(&frm, "edtCodProduto"), QStringLiteral("3"));
        gui::enterText(gui::child<QLineEdit>(&frm, "edtQtde"), QStringLiteral("3"));
        gui::click(button(&frm, "btnAddItens"));
        const int id = gui::child<QLineEdit>(&frm, "edtNumPedido")->text().toInt();
        QCOMPARE(count(QStringLiteral("PEDIDO")), 0);
        gui::click(button(&frm, "btnConfirmar"));
        QCOMPARE(m_msg->texts(), QStringList{kConfirmar});
        QCOMPARE(db(QStringLiteral("SELECT EMITIDO || CONDPAGTO FROM PEDIDO WHERE ID = %1").arg(id)).toString(), QStringLiteral("T30"));
        QCOMPARE(db(QStringLiteral("SELECT CAST(VALOR AS VARCHAR(20)) FROM PEDIDO WHERE ID = %1").arg(id)).toString(), QStringLiteral("75.00"));
        QCOMPARE(count(QStringLiteral("ITENS_PEDIDO WHERE ID_PEDIDO = %1 AND EMITIDO = 'T'").arg(id)), 1);
        QCOMPARE(db(QStringLiteral("SELECT CAST(VALOR AS VARCHAR(20)) FROM CONTA WHERE ID_PEDIDO = %1").arg(id)).toString(), QStringLiteral("75.00"));
        QCOMPARE(count(QStringLiteral("PARCELA")), 1);
        QVERIFY(!frm.isVisible());
    }

    void refusals_data()
    {
        QTest::addColumn<int>("items");
        QTest::addColumn<bool>("customer");
        QTest::addColumn<QString>("message");
        QTest::newRow("no items") << 0 << true << QStringLiteral("Não é possível Emitir um Pedido sem Produtos");
        QTest::newRow("no customer") << 2 << false << QStringLiteral("É Necessário selecionar o cliente!");
    }
    void refusals()
    {
        QFETCH(int, items);
        QFETCH(bool, customer);
        QFETCH(QString, message);
        seedOrder(7, items);
        auto frm = abrir(7);
        if (!customer) {
            gui::click(button(frm.get(), "btnEditar"));
            QLineEdit* codigo = gui::child<QLineEdit>(frm.get(), "edtCodCliente");
            codigo->setFocus();
            codigo->selectAll();
            QTest::keyClick(codigo, Qt::Key_Backspace);
            gui::focusOut(codigo);
        }
        gui::click(button(frm.get(), "btnConfirmar"));
        QCOMPARE(m_msg->texts(), QStringList{message});
        QCOMPARE(m_msg->shown().first().kind, MessageService::Kind::Information);
        QCOMPARE(count(QStringLiteral("CONTA")), 0);
        QCOMPARE(db(QStringLiteral("SELECT EMITIDO FROM PEDIDO WHERE ID = 7")).toString(), QStringLiteral("F"));
        QVERIFY(frm->isVisible());
    }

    void declinedChangesNothing()
    {
        seedOrder(7);
        auto frm = abrir(7);
        m_msg->answerNext(false);
        gui::click(button(frm.get(), "btnConfirmar"));
        QCOMPARE(count(QStringLiteral("CONTA")), 0);
        QCOMPARE(db(QStringLiteral("SELECT EMITIDO FROM PEDIDO WHERE ID = 7")).toString(), QStringLiteral("F"));
        QVERIFY(!gui::child<ClientDataSet>(frm.get(), "cdsPedido")->hasChanges());
    }

    void emptyConditionBecomesZero()
    {
        seedOrder(7, 2, QStringLiteral("NULL"));
        auto frm = abrir(7);
        gui::click(button(frm.get(), "btnConfirmar"));
        QCOMPARE(db(QStringLiteral("SELECT CONDPAGTO FROM PEDIDO WHERE ID = 7")).toString(), QStringLiteral("0"));
        QCOMPARE(count(QStringLiteral("PARCELA")), 1);
        QCOMPARE(db(QStringLiteral("SELECT DATA_VENC FROM PARCELA")).toDate(), QDate(2026, 12, 13));
    }

    // The installments fail after the order, its items and the account were written: nothing stays.
    void failureHalfwayStoresNothing()
    {
        seedOrder(7);
        m_session->exec(QStringLiteral("CREATE EXCEPTION E_TESTE 'parcela recusada pelo teste'"));
        m_session->exec(QStringLiteral("CREATE TRIGGER T_TESTE FOR PARCELA BEFORE INSERT AS BEGIN EXCEPTION E_TESTE; END"));
        auto frm = abrir(7);
        gui::click(button(frm.get(), "btnConfirmar"));
        QCOMPARE(m_msg->shown().size(), 2);
        QVERIFY2(m_msg->lastText().startsWith(QStringLiteral("Erro ao gravar os dados: ")), qPrintable(m_msg->lastText()));
        QVERIFY(m_msg->lastText().contains(QStringLiteral("parcela recusada pelo teste")));
        QCOMPARE(count(QStringLiteral("CONTA")), 0);
        QCOMPARE(count(QStringLiteral("PARCELA")), 0);
        QCOMPARE(db(QStringLiteral("SELECT EMITIDO FROM PEDIDO WHERE ID = 7")).toString(), QStringLiteral("F"));
        QVERIFY(db(QStringLiteral("SELECT DATA_EMISS FROM PEDIDO WHERE ID = 7")).isNull());
        QCOMPARE(count(QStringLiteral("ITENS_PEDIDO WHERE EMITIDO = 'T'")), 0);
        // The order stays on screen, open, and can be confirmed again.
        QVERIFY(frm->isVisible());
        ClientDataSet* pedido = gui::child<ClientDataSet>(frm.get(), "cdsPedido");
        QCOMPARE(pedido->asString(QStringLiteral("EMITIDO")), QStringLiteral("F"));
        QVERIFY(pedido->isNull(QStringLiteral("DATA_EMISS")));
        QVERIFY(button(frm.get(), "btnConfirmar")->isEnabled());
        m_session->exec(QStringLiteral("ALTER TRIGGER T_TESTE INACTIVE"));
        m_msg->clear();
        gui::click(button(frm.get(), "btnConfirmar"));
        checkStillEmitted(7);
    }

    // Two windows on one order: the second is told the order changed and no second receivable is made.
    void twoWindowsEmitOnce()
    {
        seedOrder(7);
        auto first = abrir(7);
        auto second = abrir(7);
        gui::click(button(first.get(), "btnConfirmar"));
        m_msg->clear();
        gui::click(button(second.get(), "btnConfirmar"));
        QVERIFY2(m_msg->lastText().contains(QStringLiteral("alterado")), qPrintable(m_msg->lastText()));
        checkStillEmitted(7);
        QVERIFY(second->isVisible());
    }

    void emittedScreenHidesWhatChanges()
    {
        seedOrder(7);
        emitir(7);
        auto frm = abrirEncerrado(7);
        QCOMPARE(frm->windowTitle(), QStringLiteral("Pedidos Encerrados"));
        for (const char* name : {"btnNovo", "btnEditar", "btnGravar", "btnDeletar", "btnConfirmar", "btnAddItens"})
            QVERIFY2(button(frm.get(), name)->isHidden(), name);
        QVERIFY(!button(frm.get(), "btnConfirmar")->isEnabled());
        for (const char* name : {"btnEstornar", "btnVisualizar", "btnCancelar", "btnLimparFiltros"})
            QVERIFY2(!button(frm.get(), name)->isHidden(), name);
        QCOMPARE(button(frm.get(), "btnEstornar")->accessibleName(), QStringLiteral("Estornar"));
        if (const QString shots = qEnvironmentVariable("LUMERIO_REPORT_SHOTS"); !shots.isEmpty())
            frm->grab().save(shots + QStringLiteral("/pedidos-encerrados.png"));
        QCOMPARE(gui::child<QLineEdit>(frm.get(), "edtNumPedido")->text(), QStringLiteral("7"));
        QVERIFY(!gui::child<QLineEdit>(frm.get(), "edtCondPagto")->isEnabled());
        // The Delete key on the items changes nothing here.
        QTableView* itens = gui::child<QTableView>(frm.get(), "dbGridItens");
        itens->setFocus();
        QTest::keyClick(itens, Qt::Key_Delete);
        QVERIFY(m_msg->shown().isEmpty());
        QCOMPARE(gui::child<ClientDataSet>(frm.get(), "cdsItensPedido")->rowCount(), 2);

        // Printing works as on the order screen (the template the build installs).
        gui::clickTab(frm.get(), "tsConsulta");
        gui::click(button(frm.get(), "btnVisualizar"));
        QVERIFY(m_msg->shown().isEmpty());
        ReportPreview* preview = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<ReportPreview*>(top); p && p->isVisible())
                preview = p;
        QVERIFY(preview);
        QCOMPARE(preview->pageCount(), 1);
        preview->close();
    }

    void reversalUnpaid()
    {
        seedOrder(7);
        emitir(7);
        auto frm = abrirEncerrado(7);
        gui::click(button(frm.get(), "btnEstornar"));
        QCOMPARE(m_msg->texts(), QStringList{kEstornar});
        QCOMPARE(count(QStringLiteral("CONTA")), 0);
        QCOMPARE(count(QStringLiteral("PARCELA")), 0);
        QCOMPARE(db(QStringLiteral("SELECT EMITIDO || ESTORNADO FROM PEDIDO WHERE ID = 7")).toString(), QStringLiteral("FT"));
        QCOMPARE(db(QStringLiteral("SELECT DATA_ESTORNO FROM PEDIDO WHERE ID = 7")).toDate(), QDate(2026, 12, 13));
        QVERIFY(db(QStringLiteral("SELECT DATA_EMISS FROM PEDIDO WHERE ID = 7")).isNull());
        QCOMPARE(count(QStringLiteral("ITENS_PEDIDO WHERE ID_PEDIDO = 7 AND TRIM(EMITIDO) = 'F' AND DATA_EMISS IS NULL")), 2);
        QCOMPARE(db(QStringLiteral("SELECT CAST(VALOR AS VARCHAR(20)) FROM PEDIDO WHERE ID = 7")).toString(), QStringLiteral("46.00"));
        QVERIFY(!frm->isVisible());

        // Listed again as open, drawn as reversed, and confirmable again with a new receivable.
        auto pedidos = abrir(7);
        const int row = gui::gridRowOf(pedidos.get(), "dbCliente", 7);
        QVERIFY(row >= 0);
        QCOMPARE(gui::gridModel(pedidos.get(), "dbCliente")->index(row, 1).data(Qt::BackgroundRole).value<QBrush>().color(),
                 QColor(0xF5DEB3));
        m_msg->clear();
        Clock::setFixed(QDateTime(QDate(2026, 12, 20), QTime(9, 0)));
        gui::click(button(pedidos.get(), "btnConfirmar"));
        QCOMPARE(count(QStringLiteral("CONTA WHERE ID_PEDIDO = 7")), 1);
        QCOMPARE(db(QStringLiteral("SELECT DATA_EMISS FROM PEDIDO WHERE ID = 7")).toDate(), QDate(2026, 12, 20));
        QCOMPARE(db(QStringLiteral("SELECT EMITIDO || ESTORNADO FROM PEDIDO WHERE ID = 7")).toString(), QStringLiteral("TT"));
        QCOMPARE(db(QStringLiteral("SELECT DATA_ESTORNO FROM PEDIDO WHERE ID = 7")).toDate(), QDate(2026, 12, 13));
    }

    void reversalStopped_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("one installment paid") << "paid";
        QTest::newRow("answered no") << "no";
        QTest::newRow("save fails") << "failure";
    }
    // Order, items and receivable exactly as they were.
    void reversalStopped()
    {
        QFETCH(QString, how);
        seedOrder(7);
        emitir(7);
        if (how == QLatin1String("paid"))
            m_session->exec(QStringLiteral("UPDATE PARCELA SET STATUS = 'PG', DATA_PAGTO = '2026-12-13', VALOR_PAGO = VALOR, "
                                           "TIPO_RECEBIMENTO = 'PIX' WHERE ID = (SELECT MIN(ID) FROM PARCELA)"));
        if (how == QLatin1String("failure")) {
            m_session->exec(QStringLiteral("CREATE EXCEPTION E_TESTE 'pedido recusado pelo teste'"));
            m_session->exec(QStringLiteral("CREATE TRIGGER T_TESTE FOR PEDIDO BEFORE UPDATE AS BEGIN EXCEPTION E_TESTE; END"));
        }
        auto frm = abrirEncerrado(7);
        if (how == QLatin1String("no"))
            m_msg->answerNext(false);
        gui::click(button(frm.get(), "btnEstornar"));
        checkStillEmitted(7);
        QVERIFY(db(QStringLiteral("SELECT ESTORNADO FROM PEDIDO WHERE ID = 7")).isNull()
                || db(QStringLiteral("SELECT ESTORNADO FROM PEDIDO WHERE ID = 7")).toString() != QLatin1String("T"));
        if (how == QLatin1String("paid")) {
            QCOMPARE(m_msg->texts(), (QStringList{kEstornar, kPagas}));
            QVERIFY(frm->isVisible());
        } else if (how == QLatin1String("no")) {
            QCOMPARE(m_msg->texts(), QStringList{kEstornar});
            QVERIFY(frm->isVisible());
        } else {
            QCOMPARE(m_msg->shown().size(), 2);
            QVERIFY2(m_msg->lastText().contains(QStringLiteral("pedido recusado pelo teste")), qPrintable(m_msg->lastText()));
        }
        // The caches show the order as stored.
        ClientDataSet* pedido = gui::child<ClientDataSet>(frm.get(), "cdsPedido");
        QCOMPARE(pedido->asString(QStringLiteral("EMITIDO")), QStringLiteral("T"));
    }

    void visualizarPedidoEncerrado()
    {
        seedOrder(7);
        seedOrder(8);
        emitir(7);
        emitir(8);
        frmPedidosEncerrados->VisualizarPedidoEncerrado(QStringLiteral("8"));
        QVERIFY(frmPedidosEncerrados->isVisible());
        QCOMPARE(gui::child<QTabWidget>(frmPedidosEncerrados, "pgControl")->currentWidget()->objectName(),
                 QStringLiteral("tsCadastro"));
        QCOMPARE(gui::child<QLineEdit>(frmPedidosEncerrados, "edtNumPedido")->text(), QStringLiteral("8"));
        frmPedidosEncerrados->hide();

        // The order screen hands an emitted order over.
        TfrmPedidos pedidos;
        pedidos.VisualizarPedido(QStringLiteral("7"));
        QVERIFY(!pedidos.isVisible());
        QVERIFY(frmPedidosEncerrados->isVisible());
        QCOMPARE(gui::child<QLineEdit>(frmPedidosEncerrados, "edtNumPedido")->text(), QStringLiteral("7"));

        // No emitted order of that number: an empty order.
        frmPedidosEncerrados->VisualizarPedidoEncerrado(QStringLiteral("99"));
        QCOMPARE(gui::child<QLineEdit>(frmPedidosEncerrados, "edtNumPedido")->text(), QString());
    }
};

QTEST_MAIN(TestEmissao)
#include "tst_emissao.moc"
