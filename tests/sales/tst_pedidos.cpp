// Order entry against a real database: the list and its searches, a new
// order with and without a customer, the three ways of entering a product,
// changing and deleting items, saving header and items as one, and the two
// operations the agenda calls.

#include "session/Tdm.h"
#include "data/ClientDataSet.h"
#include "data/DbError.h"
#include "data/FbConnection.h"
#include "sales/ScreenLinks.h"
#include "registries/TfrmCliente.h"
#include "registries/TfrmProduto.h"
#include "sales/TfrmPedidos.h"
#include "sales/TfrmPedidosEncerrados.h"
#include "tests/support/GuiDriver.h"
#include "tests/support/TestDatabase.h"
#include "ui/Accessibility.h"
#include "ui/MessageService.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>
#include <memory>

namespace {

qint64 cents(const QVariant& v)
{
    return v.value<Decimal>().cents();
}

using gui::enterText;
using gui::enterTextAndLeave;

} // namespace

class TestPedidos : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSession> m_session;
    std::unique_ptr<RecordingMessageService> m_msg;
    std::unique_ptr<TfrmPedidos> m_frm;
    int m_empresa = 0;

    template <typename T>
    T* w(const char* name) const
    {
        return gui::child<T>(m_frm.get(), name);
    }
    QLineEdit* edit(const char* name) const { return w<QLineEdit>(name); }
    QPushButton* button(const char* name) const { return w<QPushButton>(name); }
    ClientDataSet* cds(const char* name) const { return w<ClientDataSet>(name); }
    void click(const char* name) { gui::click(button(name)); }
    QVariant db(const QString& sql) { return scalar(m_session->connection(), sql); }
    int count(const QString& table) { return db(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt(); }

    // A new order for customer 1 (typed), on the record page in editing.
    void novoPedido(const QString& cliente = QStringLiteral("1"))
    {
        click("btnNovo");
        if (!cliente.isEmpty())
            enterTextAndLeave(edit("edtCodCliente"), cliente);
    }
    void adicionarDigitado(const QString& produto, const QString& qtde)
    {
        enterTextAndLeave(edit("edtCodProduto"), produto);
        enterText(edit("edtQtde"), qtde);
        click("btnAddItens");
    }
    void escanear(const QString& ean)
    {
        enterText(edit("edtCodProduto"), ean);
        QTest::keyClick(edit("edtCodProduto"), Qt::Key_Return);
    }
    QStringList listedIds()
    {
        QStringList ids;
        ClientDataSet* lista = cds("cdsListaPedidos");
        for (int r = 0; r < lista->rowCount(); ++r)
            ids << lista->rowValue(r, "ID").toString();
        return ids;
    }
    // Orders 10 and 12 of customer 1, 11 of customer 2, 13 emitted, 14 reversed and open.
    void seedOrders()
    {
        m_session->exec(QStringLiteral("INSERT INTO PEDIDO (ID, ID_CLIENTE, VALOR, DATA) VALUES (10, 1, 20.00, '2026-12-01')"));
        m_session->exec(QStringLiteral("INSERT INTO PEDIDO (ID, ID_CLIENTE, VALOR, DATA) VALUES (11, 2, 250.75, '2026-12-02')"));
        m_session->exec(QStringLiteral("INSERT INTO PEDIDO (ID, ID_CLIENTE, VALOR, DATA) VALUES (12, 1, 5.00, '2026-12-03')"));
        m_session->exec(QStringLiteral("INSERT INTO PEDIDO (ID, ID_CLIENTE, VALOR, DATA, EMITIDO, DATA_EMISS) "
                                       "VALUES (13, 2, 9.00, '2026-12-03', 'T', '2026-12-04')"));
        m_session->exec(QStringLiteral("INSERT INTO PEDIDO (ID, ID_CLIENTE, VALOR, DATA, EMITIDO, ESTORNADO, DATA_ESTORNO) "
                                       "VALUES (14, 2, 7.00, '2026-12-05', 'F', 'T', '2026-12-06')"));
        m_session->exec(QStringLiteral("INSERT INTO ITENS_PEDIDO (ID, ID_PRODUTO, ID_PEDIDO, DESCRICAO, VALORUNIT, QTDE, VALORTOTAL) "
                                       "VALUES (100, 1, 10, 'CORTE FEMININO', 10.00, 2, 20.00)"));
    }
    // Double-clicks `field`; the registry screen that opens picks its second row.
    template <typename Screen>
    void pickSecondRow(QWidget* field)
    {
        bool picked = false;
        QTimer::singleShot(0, this, [&picked] {
            auto* screen = qobject_cast<Screen*>(QApplication::activeModalWidget());
            auto* grid = screen ? screen->template findChild<QTableView*>(QStringLiteral("dbGrid")) : nullptr;
            if (!grid) {
                if (QApplication::activeModalWidget())
                    QApplication::activeModalWidget()->close();
                return;
            }
            gui::doubleClickCell(grid, grid->model()->index(1, 1));
            picked = true;
        });
        QTest::mouseDClick(field, Qt::LeftButton);
        QVERIFY(picked);
    }
    void showAgain()
    {
        m_frm->hide();
        m_frm->show();
    }

private Q_SLOTS:
    void init()
    {
        m_session = std::make_unique<TestSession>();
        m_empresa = m_session->addCompany();
        m_session->signIn(1, m_empresa);
        addSalonCustomers(*m_session);
        m_session->exec(QStringLiteral("INSERT INTO PRODUTO (ID, DESCRICAO, MARCA, VALORUNIT, EAN, INATIVO) "
                                       "VALUES (1, 'CORTE FEMININO', 'SALAO', 10.50, '7891000100103', 'F')"));
        m_session->exec(QStringLiteral("INSERT INTO PRODUTO (ID, DESCRICAO, MARCA, VALORUNIT, EAN, INATIVO) "
                                       "VALUES (2, 'ESCOVA PROGRESSIVA', 'LOREAL', 0.33, '7891000200200', 'F')"));
        m_session->exec(QStringLiteral("INSERT INTO PRODUTO (ID, DESCRICAO, MARCA, VALORUNIT, INATIVO) "
                                       "VALUES (3, 'HIDRATACAO', 'NATURA', 25.00, 'F')"));
        m_msg = std::make_unique<RecordingMessageService>();
        m_frm = std::make_unique<TfrmPedidos>();
        m_frm->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_frm.get()));
    }

    void cleanup()
    {
        m_frm.reset();
        m_msg.reset();
        ScreenLinks::setSelecionarCliente({});
        ScreenLinks::setSelecionarProduto({});
        ScreenLinks::setVisualizarPedidoEncerrado({});
        m_session.reset();
    }

    void layoutAndStartingState()
    {
        QCOMPARE(m_frm->windowTitle(), QStringLiteral("Pedidos"));
        QCOMPARE(m_frm->size(), QSize(1100, 599));
        QVERIFY(!m_frm->isModal());
        QCOMPARE(unnamedControls(m_frm.get()), QStringList());
        QCOMPARE(w<QTabWidget>("pgControl")->currentWidget()->objectName(), QStringLiteral("tsConsulta"));
        for (const char* f : {"edtCodCliente", "edtNomeFantasia", "edtDataPedido", "edtCondPagto", "edtCodProduto",
                              "edtDescricao", "edtMarca", "edtValor", "edtQtde", "edtNumPedido"})
            QVERIFY2(!edit(f)->isEnabled(), f);
        QVERIFY(!w<QPlainTextEdit>("memoOBS")->isEnabled());
        for (const char* b : {"btnAddItens", "btnGravar", "btnDeletar"})
            QVERIFY2(!button(b)->isEnabled(), b);
        for (const char* b : {"btnNovo", "btnEditar", "btnCancelar"})
            QVERIFY2(button(b)->isEnabled(), b);
        QTableView* itens = w<QTableView>("dbGridItens");
        QVERIFY(itens->isColumnHidden(0));
        QCOMPARE(itens->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("#"));
        QCOMPARE(itens->model()->headerData(7, Qt::Horizontal).toString(), QStringLiteral("R$ TOTAL"));
    }

    // Refused without a customer; with one and no items it is saved at 0.
    void newOrderNeedsCustomerAndSavesWithoutItems()
    {
        m_frm->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_frm.get()));
        click("btnNovo");
        QCOMPARE(w<QTabWidget>("pgControl")->currentWidget()->objectName(), QStringLiteral("tsCadastro"));
        QVERIFY(!button("btnNovo")->isEnabled());
        QVERIFY(!button("btnEditar")->isEnabled());
        QVERIFY(button("btnGravar")->isEnabled());
        QVERIFY(edit("edtCodCliente")->isEnabled());
        QCOMPARE(edit("edtDataPedido")->text(), QStringLiteral("13/12/2026"));
        QCOMPARE(w<QLabel>("lblTotal")->text(), QStringLiteral("VALOR PEDIDO R$ "));

        click("btnGravar");
        QCOMPARE(m_msg->shown().size(), 1);
        QCOMPARE(m_msg->shown().first().kind, MessageService::Kind::Information);
        QCOMPARE(m_msg->lastText(), QStringLiteral("É Necessário selecionar o cliente!"));
        QCOMPARE(QApplication::focusWidget(), edit("edtCodCliente"));
        QVERIFY(button("btnGravar")->isEnabled());
        QCOMPARE(count("PEDIDO"), 0);

        enterTextAndLeave(edit("edtCodCliente"), "1");
        QCOMPARE(edit("edtNomeFantasia")->text(), QStringLiteral("ANA CABELOS"));
        enterTextAndLeave(edit("edtCondPagto"), "30/60");
        const QString id = edit("edtNumPedido")->text();
        click("btnGravar");
        QCOMPARE(m_msg->shown().size(), 1);
        QCOMPARE(count("PEDIDO"), 1);
        QCOMPARE(db("SELECT ID FROM PEDIDO").toString(), id);
        QCOMPARE(db("SELECT ID_CLIENTE FROM PEDIDO").toInt(), 1);
        QCOMPARE(cents(db("SELECT VALOR FROM PEDIDO")), 0);
        QCOMPARE(db("SELECT ID_EMP FROM PEDIDO").toInt(), m_empresa);
        QCOMPARE(db("SELECT DATA FROM PEDIDO").toDate(), QDate(2026, 12, 13));
        QCOMPARE(db("SELECT EMITIDO FROM PEDIDO").toString(), QStringLiteral("F"));
        QCOMPARE(db("SELECT CONDPAGTO FROM PEDIDO").toString(), QStringLiteral("30/60"));
        QVERIFY(db("SELECT DATA_EMISS FROM PEDIDO").isNull());
        QCOMPARE(count("ITENS_PEDIDO"), 0);
        QCOMPARE(w<QLabel>("lblTotal")->text(), QStringLiteral("VALOR PEDIDO R$ 0,00"));
        QCOMPARE(listedIds(), QStringList{id});
        // Viewing mode again.
        QVERIFY(button("btnNovo")->isEnabled());
        QVERIFY(!button("btnGravar")->isEnabled());
        QVERIFY(!edit("edtCodCliente")->isEnabled());

        // Saved as stored, it can be changed and saved again.
        click("btnEditar");
        enterTextAndLeave(edit("edtCondPagto"), "0");
        click("btnGravar");
        QCOMPARE(m_msg->shown().size(), 1);
        QCOMPARE(db("SELECT CONDPAGTO FROM PEDIDO").toString(), QStringLiteral("0"));
    }

    void addItemComputesItemAndOrderTotals()
    {
        novoPedido();
        enterTextAndLeave(edit("edtCodProduto"), "1");
        QCOMPARE(edit("edtDescricao")->text(), QStringLiteral("CORTE FEMININO"));
        QCOMPARE(edit("edtMarca")->text(), QStringLiteral("SALAO"));
        QCOMPARE(edit("edtValor")->text(), QStringLiteral(" R$ 10,50"));
        enterText(edit("edtQtde"), "3");
        click("btnAddItens");
        QVERIFY(m_msg->shown().isEmpty());
        ClientDataSet* itens = cds("cdsItensPedido");
        QCOMPARE(itens->rowCount(), 1);
        QCOMPARE(cents(itens->rowValue(0, "VALORTOTAL")), 3150);
        QCOMPARE(w<QLabel>("lblTotal")->text(), QStringLiteral("VALOR PEDIDO R$ 31,50"));
        for (const char* f : {"edtCodProduto", "edtDescricao", "edtMarca", "edtValor", "edtQtde"})
            QVERIFY2(edit(f)->text().isEmpty(), f);

        // 0,5 x 0,33 = 0,165: rounded half away from zero to 0,17.
        adicionarDigitado("2", "0,5");
        QCOMPARE(itens->rowCount(), 2);
        QCOMPARE(cents(itens->rowValue(1, "VALORTOTAL")), 17);
        QCOMPARE(w<QLabel>("lblTotal")->text(), QStringLiteral("VALOR PEDIDO R$ 31,67"));

        click("btnGravar");
        QVERIFY(m_msg->shown().isEmpty());
        QCOMPARE(count("ITENS_PEDIDO"), 2);
        const QString pedido = edit("edtNumPedido")->text();
        QCOMPARE(cents(db("SELECT VALOR FROM PEDIDO")), 3167);
        QCOMPARE(cents(db("SELECT VALORTOTAL FROM ITENS_PEDIDO WHERE ID_PRODUTO = 1")), 3150);
        QCOMPARE(cents(db("SELECT QTDE FROM ITENS_PEDIDO WHERE ID_PRODUTO = 1")), 300);
        QCOMPARE(cents(db("SELECT VALORUNIT FROM ITENS_PEDIDO WHERE ID_PRODUTO = 1")), 1050);
        QCOMPARE(db("SELECT DESCRICAO FROM ITENS_PEDIDO WHERE ID_PRODUTO = 1").toString(), QStringLiteral("CORTE FEMININO"));
        QCOMPARE(db("SELECT COUNT(*) FROM ITENS_PEDIDO WHERE ID_PEDIDO = " + pedido).toInt(), 2);
        QCOMPARE(cents(db("SELECT VALORTOTAL FROM ITENS_PEDIDO WHERE ID_PRODUTO = 2")), 17);
        QCOMPARE(w<QLabel>("lblTotal")->text(), QStringLiteral("VALOR PEDIDO R$ 31,67"));
        // Re-read after the save: brand and barcode come from the product.
        QCOMPARE(itens->rowValue(0, "EAN").toString(), QStringLiteral("7891000100103"));
    }

    void addItemRefusals_data()
    {
        QTest::addColumn<QString>("cliente");
        QTest::addColumn<QString>("produto");
        QTest::addColumn<QString>("qtde");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("no customer") << "" << "1" << "1" << "Antes de Adicionar o Produto, Deve adicionar o Cliente!"
                                     << "edtCodCliente";
        QTest::newRow("no product") << "1" << "" << "1" << "Deve Adicionar um item Primeiro!" << "";
        QTest::newRow("unknown product") << "1" << "999" << "1" << "Deve Adicionar um item Primeiro!" << "";
        QTest::newRow("product code not a number") << "1" << "ABC" << "1" << "Deve Adicionar um item Primeiro!" << "";
        QTest::newRow("no quantity") << "1" << "1" << "" << "Deve Adicionar a Quantidade Primeiro!" << "edtQtde";
        const QString invalid = QStringLiteral("Quantidade inválida: informe um número maior que zero, com até duas "
                                               "casas decimais.");
        QTest::newRow("letters") << "1" << "1" << "dois" << invalid << "edtQtde";
        QTest::newRow("zero") << "1" << "1" << "0" << invalid << "edtQtde";
        QTest::newRow("negative") << "1" << "1" << "-3" << invalid << "edtQtde";
        QTest::newRow("three places") << "1" << "1" << "1,005" << invalid << "edtQtde";
    }
    void addItemRefusals()
    {
        QFETCH(QString, cliente);
        QFETCH(QString, produto);
        QFETCH(QString, qtde);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        m_frm->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_frm.get()));
        novoPedido(cliente);
        if (!produto.isEmpty())
            enterTextAndLeave(edit("edtCodProduto"), produto);
        if (!qtde.isEmpty())
            enterText(edit("edtQtde"), qtde);
        click("btnAddItens");
        QCOMPARE(m_msg->texts(), QStringList{message});
        QCOMPARE(m_msg->shown().first().kind, MessageService::Kind::Plain);
        if (!focus.isEmpty())
            QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        QCOMPARE(cds("cdsItensPedido")->rowCount(), 0);
        QVERIFY(!cds("cdsItensPedido")->isEditing());
        if (!cliente.isEmpty()) {
            click("btnGravar");
            QCOMPARE(count("PEDIDO"), 1);
            QCOMPARE(count("ITENS_PEDIDO"), 0);
        }
    }

    // One scan, one unit: scanning twice gives two items.
    void barcodeScanAddsOneUnitPerScan()
    {
        m_frm->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_frm.get()));
        novoPedido();
        escanear("7891000100103");
        QVERIFY(m_msg->shown().isEmpty());
        ClientDataSet* itens = cds("cdsItensPedido");
        QCOMPARE(itens->rowCount(), 1);
        QCOMPARE(cents(itens->rowValue(0, "QTDE")), 100);
        QCOMPARE(cents(itens->rowValue(0, "VALORTOTAL")), 1050);
        QCOMPARE(edit("edtCodProduto")->text(), QString());
        QCOMPARE(QApplication::focusWidget(), edit("edtCodProduto"));
        escanear("7891000100103");
        QCOMPARE(itens->rowCount(), 2);
        QCOMPARE(cents(itens->rowValue(1, "QTDE")), 100);
        QCOMPARE(w<QLabel>("lblTotal")->text(), QStringLiteral("VALOR PEDIDO R$ 21,00"));
        click("btnGravar");
        QCOMPARE(db("SELECT COUNT(*) FROM ITENS_PEDIDO WHERE ID_PRODUTO = 1 AND QTDE = 1").toInt(), 2);
    }

    void barcodeNotFound_data()
    {
        QTest::addColumn<QString>("code");
        QTest::newRow("unknown") << "7890000000000";
        QTest::newRow("quote") << "789' OR ''='";
        QTest::newRow("longer than a barcode") << "12345678901234567890";
        // Enter always looks up a barcode; a product code is taken by leaving the field.
        QTest::newRow("product code") << "1";
        QTest::newRow("empty") << "";
    }
    void barcodeNotFound()
    {
        QFETCH(QString, code);
        novoPedido();
        escanear(code);
        QCOMPARE(m_msg->texts(), QStringList{QStringLiteral("Produto não encontrado")});
        QCOMPARE(m_msg->shown().first().kind, MessageService::Kind::Information);
        QCOMPARE(edit("edtCodProduto")->text(), QString());
        QCOMPARE(cds("cdsItensPedido")->rowCount(), 0);
        click("btnGravar");
        QCOMPARE(count("ITENS_PEDIDO"), 0);
    }

    void typedUnitValueIsUsedForTheItemOnly()
    {
        novoPedido();
        enterTextAndLeave(edit("edtCodProduto"), "1");
        enterTextAndLeave(edit("edtValor"), "12,00");
        enterText(edit("edtQtde"), "2");
        click("btnAddItens");
        QVERIFY(m_msg->shown().isEmpty());
        ClientDataSet* itens = cds("cdsItensPedido");
        QCOMPARE(cents(itens->rowValue(0, "VALORUNIT")), 1200);
        QCOMPARE(cents(itens->rowValue(0, "VALORTOTAL")), 2400);
        click("btnGravar");
        QCOMPARE(cents(db("SELECT VALORUNIT FROM ITENS_PEDIDO")), 1200);
        QCOMPARE(cents(db("SELECT VALORUNIT FROM PRODUTO WHERE ID = 1")), 1050);
    }

    // Enter opens an item for change; "Editar" then "Adicionar Item" adds a new one.
    void enterOnItemThenAddChangesThatItem()
    {
        novoPedido();
        adicionarDigitado("1", "1");
        adicionarDigitado("2", "2");
        ClientDataSet* itens = cds("cdsItensPedido");
        QCOMPARE(itens->rowCount(), 2);
        QTableView* grid = w<QTableView>("dbGridItens");
        grid->setCurrentIndex(grid->model()->index(0, 2));
        QCOMPARE(itens->recNo(), 0);
        QTest::keyClick(grid, Qt::Key_Return);
        QVERIFY(edit("edtCodProduto")->isReadOnly());
        QCOMPARE(edit("edtCodProduto")->text(), QStringLiteral("1"));
        QCOMPARE(edit("edtQtde")->text(), QStringLiteral("1"));
        QCOMPARE(edit("edtValor")->text(), QStringLiteral(" R$ 10,50"));
        enterText(edit("edtQtde"), "4");
        click("btnAddItens");
        QVERIFY(m_msg->shown().isEmpty());
        QCOMPARE(itens->rowCount(), 2);
        QCOMPARE(cents(itens->rowValue(0, "QTDE")), 400);
        QCOMPARE(cents(itens->rowValue(0, "VALORTOTAL")), 4200);
        QVERIFY(!edit("edtCodProduto")->isReadOnly());
        QCOMPARE(w<QLabel>("lblTotal")->text(), QStringLiteral("VALOR PEDIDO R$ 42,66"));

        // A changed unit value with the same quantity still updates the total.
        grid->setCurrentIndex(grid->model()->index(1, 2));
        QTest::keyClick(grid, Qt::Key_Return);
        enterTextAndLeave(edit("edtValor"), "1,00");
        click("btnAddItens");
        QCOMPARE(cents(itens->rowValue(1, "VALORTOTAL")), 200);

        click("btnGravar");
        QCOMPARE(count("ITENS_PEDIDO"), 2);
        QCOMPARE(cents(db("SELECT QTDE FROM ITENS_PEDIDO WHERE ID_PRODUTO = 1")), 400);
        QCOMPARE(cents(db("SELECT VALOR FROM PEDIDO")), 4400);

        click("btnEditar");
        adicionarDigitado("1", "1");
        QCOMPARE(itens->rowCount(), 3);
        click("btnGravar");
        QCOMPARE(count("ITENS_PEDIDO"), 3);
        QCOMPARE(cents(db("SELECT VALOR FROM PEDIDO")), 5450);
    }

    void deleteItemAsksAndLeavesAtSave()
    {
        novoPedido();
        adicionarDigitado("1", "1");
        adicionarDigitado("3", "1");
        click("btnGravar");
        QCOMPARE(count("ITENS_PEDIDO"), 2);
        click("btnEditar");
        QTableView* grid = w<QTableView>("dbGridItens");
        grid->setCurrentIndex(grid->model()->index(1, 2));

        m_msg->answerNext(false);
        QTest::keyClick(grid, Qt::Key_Delete);
        QCOMPARE(m_msg->texts(), QStringList{QStringLiteral("Deseja realmente excluir o item selecionado?")});
        QCOMPARE(m_msg->shown().first().kind, MessageService::Kind::Confirmation);
        QCOMPARE(cds("cdsItensPedido")->rowCount(), 2);

        m_msg->answerNext(true);
        click("btnDeletar");
        QCOMPARE(cds("cdsItensPedido")->rowCount(), 1);
        QCOMPARE(count("ITENS_PEDIDO"), 2);
        QCOMPARE(w<QLabel>("lblTotal")->text(), QStringLiteral("VALOR PEDIDO R$ 35,50"));
        click("btnGravar");
        QCOMPARE(count("ITENS_PEDIDO"), 1);
        QCOMPARE(db("SELECT ID_PRODUTO FROM ITENS_PEDIDO").toInt(), 1);
        QCOMPARE(cents(db("SELECT VALOR FROM PEDIDO")), 1050);
        QCOMPARE(count("PEDIDO"), 1);
    }

    // Header and items go in one transaction: a refused item leaves no header
    // behind, and what was typed stays for another try.
    void failedSaveWritesNothingAndKeepsTheOrder()
    {
        novoPedido();
        enterTextAndLeave(edit("edtCondPagto"), "30");
        adicionarDigitado("3", "2");
        m_session->exec(QStringLiteral("DELETE FROM PRODUTO WHERE ID = 3"));
        click("btnGravar");
        QCOMPARE(m_msg->shown().size(), 1);
        QCOMPARE(m_msg->shown().first().kind, MessageService::Kind::Plain);
        QVERIFY2(m_msg->lastText().startsWith(QStringLiteral("Erro ao gravar os dados: ")), qPrintable(m_msg->lastText()));
        QVERIFY(m_msg->lastText().size() > QStringLiteral("Erro ao gravar os dados: ").size());
        QCOMPARE(count("PEDIDO"), 0);
        QCOMPARE(count("ITENS_PEDIDO"), 0);
        QCOMPARE(edit("edtCodCliente")->text(), QStringLiteral("1"));
        QCOMPARE(edit("edtCondPagto")->text(), QStringLiteral("30"));
        QCOMPARE(cds("cdsItensPedido")->rowCount(), 1);
        QVERIFY(cds("cdsPedido")->hasChanges());
        QVERIFY(cds("cdsItensPedido")->hasChanges());

        m_session->exec(QStringLiteral("INSERT INTO PRODUTO (ID, DESCRICAO, VALORUNIT) VALUES (3, 'HIDRATACAO', 25.00)"));
        click("btnEditar");
        click("btnGravar");
        QCOMPARE(m_msg->shown().size(), 1);
        QCOMPARE(count("PEDIDO"), 1);
        QCOMPARE(count("ITENS_PEDIDO"), 1);
        QCOMPARE(cents(db("SELECT VALOR FROM PEDIDO")), 5000);
        QCOMPARE(db("SELECT CONDPAGTO FROM PEDIDO").toString(), QStringLiteral("30"));
    }

    void pickCustomerAndProduct()
    {
        novoPedido();
        ScreenLinks::setSelecionarCliente([] { return -1; });
        QTest::mouseDClick(edit("edtNomeFantasia"), Qt::LeftButton);
        QCOMPARE(edit("edtCodCliente")->text(), QStringLiteral("1"));
        QCOMPARE(edit("edtNomeFantasia")->text(), QStringLiteral("ANA CABELOS"));
        ScreenLinks::setSelecionarCliente([] { return 2; });
        QTest::mouseDClick(edit("edtNomeFantasia"), Qt::LeftButton);
        QCOMPARE(edit("edtCodCliente")->text(), QStringLiteral("2"));
        QCOMPARE(edit("edtNomeFantasia")->text(), QStringLiteral("BRUNO BARBEARIA"));

        ScreenLinks::setSelecionarProduto([] { return 3; });
        QTest::mouseDClick(edit("edtDescricao"), Qt::LeftButton);
        QCOMPARE(edit("edtCodProduto")->text(), QStringLiteral("3"));
        QCOMPARE(edit("edtDescricao")->text(), QStringLiteral("HIDRATACAO"));
        QCOMPARE(edit("edtQtde")->text(), QStringLiteral("1"));
        click("btnAddItens");
        QCOMPARE(cds("cdsItensPedido")->rowCount(), 1);

        ScreenLinks::setSelecionarProduto([] { return -1; });
        QTest::mouseDClick(edit("edtDescricao"), Qt::LeftButton);
        QCOMPARE(edit("edtDescricao")->text(), QString());
        click("btnAddItens");
        QCOMPARE(m_msg->lastText(), QStringLiteral("Deve Adicionar um item Primeiro!"));
        QCOMPARE(cds("cdsItensPedido")->rowCount(), 1);
        click("btnGravar");
        QCOMPARE(db("SELECT ID_CLIENTE FROM PEDIDO").toInt(), 2);
    }

    // Without a test answer the picks open the registry screens modally; a
    // double-click on a list row picks it.
    void picksOpenTheRegistryScreens()
    {
        novoPedido("");
        pickSecondRow<TfrmCliente>(edit("edtNomeFantasia"));
        QCOMPARE(edit("edtCodCliente")->text(), QStringLiteral("2"));
        QCOMPARE(edit("edtNomeFantasia")->text(), QStringLiteral("BRUNO BARBEARIA"));

        pickSecondRow<TfrmProduto>(edit("edtDescricao"));
        QCOMPARE(edit("edtCodProduto")->text(), QStringLiteral("2"));
        QCOMPARE(edit("edtDescricao")->text(), QStringLiteral("ESCOVA PROGRESSIVA"));
        QCOMPARE(edit("edtQtde")->text(), QStringLiteral("1"));
        QVERIFY(m_msg->shown().isEmpty());
    }

    void searches_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("number") << "edtConsulta" << "11" << QStringList{"11"};
        QTest::newRow("number not listed") << "edtConsulta" << "13" << QStringList{};
        QTest::newRow("number as text") << "edtConsulta" << "1x" << QStringList{};
        QTest::newRow("customer code") << "edtConsultaCod" << "1" << QStringList{"10", "12"};
        QTest::newRow("trade name") << "edtFantasia" << "ANA CABELOS" << QStringList{"10", "12"};
        QTest::newRow("typed lower case") << "edtFantasia" << "bruno barbearia" << QStringList{"11", "14"};
        QTest::newRow("part of the name") << "edtFantasia" << "ANA" << QStringList{};
        QTest::newRow("quote") << "edtFantasia" << "D'ANA" << QStringList{};
    }
    void searches()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QStringList, ids);
        seedOrders();
        showAgain();
        QCOMPARE(listedIds(), (QStringList{"10", "11", "12", "14"}));
        enterTextAndLeave(edit(field.toLatin1().constData()), text);
        QCOMPARE(listedIds(), ids);
        QVERIFY(m_msg->shown().isEmpty());

        // An empty field keeps the filter; "Limpar Filtros" lifts it and empties the fields.
        QLineEdit* other = edit(field == QLatin1String("edtFantasia") ? "edtConsulta" : "edtFantasia");
        other->clear();
        enterTextAndLeave(other, "");
        QCOMPARE(listedIds(), ids);
        click("btnLimparFiltros");
        QCOMPARE(listedIds(), (QStringList{"10", "11", "12", "14"}));
        for (const char* f : {"edtConsulta", "edtConsultaCod", "edtFantasia"})
            QVERIFY2(edit(f)->text().isEmpty(), f);
    }

    void listRowsAndTotalLabel()
    {
        seedOrders();
        showAgain();
        QTableView* grid = w<QTableView>("dbCliente");
        QAbstractItemModel* model = grid->model();
        QCOMPARE(model->headerData(5, Qt::Horizontal).toString(), QStringLiteral("R$ VALOR"));
        QCOMPARE(model->index(1, 5).data().toString(), QStringLiteral(" R$ 250,75"));
        QCOMPARE(model->index(1, 3).data().toString(), QStringLiteral("02/12/2026"));
        // Only the reversed order (14, last row) is drawn on #F5DEB3 in bold.
        for (int r = 0; r < 3; ++r) {
            QVERIFY(!model->index(r, 0).data(Qt::BackgroundRole).isValid());
            QVERIFY(!model->index(r, 0).data(Qt::FontRole).value<QFont>().bold());
        }
        QCOMPARE(model->index(3, 2).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(0xF5DEB3));
        QVERIFY(model->index(3, 2).data(Qt::FontRole).value<QFont>().bold());

        QCOMPARE(w<QLabel>("lblTotal")->text(), QStringLiteral("VALOR PEDIDO R$ 20,00"));
        grid->setCurrentIndex(model->index(1, 0));
        QCOMPARE(w<QLabel>("lblTotal")->text(), QStringLiteral("VALOR PEDIDO R$ 250,75"));

        // A double-click opens that order on the record page.
        gui::doubleClickCell(grid, model->index(0, 2));
        QCOMPARE(w<QTabWidget>("pgControl")->currentWidget()->objectName(), QStringLiteral("tsCadastro"));
        QCOMPARE(edit("edtNumPedido")->text(), QStringLiteral("10"));
        QCOMPARE(edit("edtNomeFantasia")->text(), QStringLiteral("ANA CABELOS"));
        QCOMPARE(cds("cdsItensPedido")->rowCount(), 1);
        QCOMPARE(cds("cdsItensPedido")->rowValue(0, "MARCA").toString(), QStringLiteral("SALAO"));
    }

    void emitirPedidoCreatesAnEmptyOrder()
    {
        m_frm->hide();
        const int id = m_frm->EmitirPedido(2);
        QVERIFY(id > 0);
        QVERIFY(m_msg->shown().isEmpty());
        QCOMPARE(count("PEDIDO"), 1);
        QCOMPARE(db("SELECT ID FROM PEDIDO").toInt(), id);
        QCOMPARE(db("SELECT ID_CLIENTE FROM PEDIDO").toInt(), 2);
        QCOMPARE(db("SELECT ID_EMP FROM PEDIDO").toInt(), m_empresa);
        QCOMPARE(cents(db("SELECT VALOR FROM PEDIDO")), 0);
        QCOMPARE(count("ITENS_PEDIDO"), 0);

        // A customer that does not exist: nothing saved, and no number handed back.
        QCOMPARE(m_frm->EmitirPedido(999), -1);
        QCOMPARE(m_msg->shown().size(), 1);
        QVERIFY(m_msg->lastText().startsWith(QStringLiteral("Erro ao gravar os dados: ")));
        QCOMPARE(count("PEDIDO"), 1);
    }

    void visualizarPedido()
    {
        seedOrders();
        m_frm->hide();
        QStringList handedOver;
        ScreenLinks::setVisualizarPedidoEncerrado([&handedOver](const QString& id) { handedOver << id; });

        m_frm->VisualizarPedido("12");
        QVERIFY(m_frm->isVisible());
        QVERIFY(!m_frm->isModal());
        QCOMPARE(w<QTabWidget>("pgControl")->currentWidget()->objectName(), QStringLiteral("tsCadastro"));
        QCOMPARE(edit("edtNumPedido")->text(), QStringLiteral("12"));
        QCOMPARE(edit("edtNomeFantasia")->text(), QStringLiteral("ANA CABELOS"));
        QVERIFY(!m_frm->pedidoEmitido());

        // Called again while showing: the other order comes up.
        m_frm->VisualizarPedido("10");
        QCOMPARE(edit("edtNumPedido")->text(), QStringLiteral("10"));
        QCOMPARE(cds("cdsItensPedido")->rowCount(), 1);

        // An emitted order goes to the emitted-orders screen and this one closes.
        m_frm->VisualizarPedido("13");
        QCOMPARE(handedOver, QStringList{"13"});
        QVERIFY(!m_frm->isVisible());

        // Without a stand-in, the shared emitted-orders screen shows it.
        ScreenLinks::setVisualizarPedidoEncerrado({});
        frmPedidosEncerrados = new TfrmPedidosEncerrados();
        const auto drop = qScopeGuard([] {
            delete frmPedidosEncerrados;
            frmPedidosEncerrados = nullptr;
        });
        m_frm->VisualizarPedido("13");
        QVERIFY(frmPedidosEncerrados->isVisible());
        QCOMPARE(gui::child<QLineEdit>(frmPedidosEncerrados, "edtNumPedido")->text(), QStringLiteral("13"));
        QVERIFY(m_msg->shown().isEmpty());
        QVERIFY(!m_frm->isVisible());
    }

    // Closing drops what is being typed; nothing is written.
    void cancelDropsPendingChanges()
    {
        novoPedido();
        adicionarDigitado("1", "1");
        click("btnCancelar");
        QVERIFY(!m_frm->isVisible());
        QCOMPARE(m_frm->result(), int(QDialog::Rejected));
        QCOMPARE(count("PEDIDO"), 0);
        QCOMPARE(count("ITENS_PEDIDO"), 0);
        QVERIFY(!cds("cdsPedido")->isEditing());
    }

    // Enter on an item locks the product code only until that item is
    // rewritten: a saved, new or reloaded order starts with the line open
    // to the scanner.
    void scannerWorksOnEveryNewOrLoadedOrder()
    {
        novoPedido();
        adicionarDigitado(QStringLiteral("1"), QStringLiteral("1"));
        QTableView* grid = w<QTableView>("dbGridItens");
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(0, 1));
        QTest::keyClick(grid, Qt::Key_Return);
        QVERIFY(edit("edtCodProduto")->isReadOnly());
        click("btnGravar");
        QVERIFY(!edit("edtCodProduto")->isReadOnly());
        click("btnNovo");
        QVERIFY(!edit("edtCodProduto")->isReadOnly());
        enterTextAndLeave(edit("edtCodCliente"), QStringLiteral("2"));
        escanear(QStringLiteral("7891000100103"));
        QCOMPARE(cds("cdsItensPedido")->rowCount(), 1);
        QVERIFY(m_msg->shown().isEmpty());

        // Locked again, then the window closed and opened: open once more.
        grid->setCurrentIndex(grid->model()->index(0, 1));
        QTest::keyClick(grid, Qt::Key_Return);
        QVERIFY(edit("edtCodProduto")->isReadOnly());
        click("btnCancelar");
        m_frm->show();
        click("btnNovo");
        QVERIFY(!edit("edtCodProduto")->isReadOnly());
        QVERIFY(edit("edtCodProduto")->text().isEmpty());
    }

    // The total label follows the order loaded from the list.
    void totalFollowsTheLoadedOrder()
    {
        seedOrders();
        showAgain();
        novoPedido();
        adicionarDigitado(QStringLiteral("1"), QStringLiteral("3"));
        click("btnGravar");
        QCOMPARE(w<QLabel>("lblTotal")->text(), QStringLiteral("VALOR PEDIDO R$ 31,50"));
        gui::clickTab(m_frm.get(), "tsConsulta");
        QTableView* lista = w<QTableView>("dbCliente");
        const int linha = int(listedIds().indexOf(QStringLiteral("11"))); // R$ 250,75
        QVERIFY(linha >= 0);
        gui::doubleClickCell(lista, lista->model()->index(linha, 1));
        QCOMPARE(edit("edtNumPedido")->text(), QStringLiteral("11"));
        QCOMPARE(w<QLabel>("lblTotal")->text(), QStringLiteral("VALOR PEDIDO R$ 250,75"));
    }

    // A quantity whose total passes what the database holds is refused with
    // a message; nothing changes and nothing is stored.
    void hugeQuantityIsRefused()
    {
        novoPedido();
        adicionarDigitado(QStringLiteral("1"), QStringLiteral("2"));
        adicionarDigitado(QStringLiteral("1"), QStringLiteral("9999999999999999"));
        QCOMPARE(m_msg->texts(),
                 QStringList{QStringLiteral("O valor ultrapassa o limite permitido (R$ 9.999.999.999.999.999,99).")});
        QCOMPARE(cds("cdsItensPedido")->rowCount(), 1);
        QVERIFY(!cds("cdsItensPedido")->isEditing());
        click("btnGravar");
        QCOMPARE(db("SELECT VALOR FROM PEDIDO").value<Decimal>().cents(), 2100LL);
        QCOMPARE(db("SELECT SUM(VALORTOTAL) FROM ITENS_PEDIDO").value<Decimal>().cents(), 2100LL);
    }
};

QTEST_MAIN(TestPedidos)
#include "tst_pedidos.moc"
