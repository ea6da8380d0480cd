#pragma once
// Order entry: the list of open orders and, on the record page, one order
// with its customer, payment condition, remarks and items. The
// emitted-orders screen derives from it and reuses all of this.

#include "data/Decimal.h"

#include <QDialog>
#include <functional>

namespace Ui {
class TfrmPedidos;
}

class ClientDataSet;
class QComboBox;
class DataSource;
class FbTransaction;
class GridBinding;
class Provider;
class RecordPage;
class SqlQuery;
struct RowStyle;

class TfrmPedidos : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPedidos(QWidget* parent = nullptr);
    ~TfrmPedidos() override;

    // Creates and saves an order for the customer, without items. Returns its
    // number, or -1 when the save failed (the user has been told why).
    int EmitirPedido(int ID_CLIENTE);
    // The same, with `junto` writing in the order's own transaction (given
    // the new order's number): both are stored or neither is.
    int EmitirPedido(int ID_CLIENTE, const std::function<void(FbTransaction&, int idPedido)>& junto);
    // Shows this screen (not modally) with the open order of that number on
    // the record page. An order that is not open goes to the emitted-orders
    // screen, and this one closes.
    void VisualizarPedido(const QString& ID_PEDIDO);

    void AtivarCampos();
    void DesativarCampos();

    // Whether the loaded order is already emitted.
    bool pedidoEmitido() const { return m_pedidoEmitido; }

protected:
    // Showing steps: list page, list re-read without filter.
    virtual void FormShow();
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Handlers of the bottom bar and the product line.
    void btnNovoClick();
    void btnEditarClick();
    // Saves header and items together; false when nothing was saved.
    bool btnGravarClick();
    void btnDeletarClick();
    void btnCancelarClick();
    void btnAddItensClick();
    void btnLimparFiltrosClick();
    // Previews the list's current order from the template beside the executable.
    void btnVisualizarClick();
    // Emits the loaded order: its marks, its items' marks and its receivable in
    // one transaction, then shows the receivable and closes this screen.
    void btnConfirmarClick();
    // Delete on the items grid: asks, then drops the selected item from the cache.
    virtual void dbGridItensDelete();

    // Shows this screen (not modally) with its list re-read and filtered to
    // the order of that number; whether the order is listed.
    bool mostrarPedido(const QString& ID_PEDIDO);
    // The list re-read from the database (after a save).
    void atualizarLista();

    // The record page became the visible one: loads the list's current order.
    void tsCadastroShow();
    // Makes the record page the visible one, loading the order.
    void mostrarCadastro();
    // Restricts the list to the rows whose column equals the text exactly.
    void filtrarLista(const QString& field, const QString& text, bool numeric);

    Ui::TfrmPedidos* ui;

    SqlQuery* sqlListaPedidos;
    Provider* dspListaPedidos;
    ClientDataSet* cdsListaPedidos;
    DataSource* dtsListaPedidos;

    SqlQuery* sqlPedido;
    Provider* dspPedido;
    ClientDataSet* cdsPedido;
    DataSource* dtsPedido;

    SqlQuery* sqlItensPedido;
    Provider* dspItensPedido;
    ClientDataSet* cdsItensPedido;
    DataSource* dtsItensPedido;

    SqlQuery* sqlCliente;
    Provider* dspCliente;
    ClientDataSet* cdsCliente;
    DataSource* dtsCliente;

    SqlQuery* sqlProduto;
    Provider* dspProduto;
    ClientDataSet* cdsProduto;
    DataSource* dtsProduto;

    // Every company, for the printed order; opened by the print.
    SqlQuery* sqlEmpresa;
    Provider* dspEmpresa;
    ClientDataSet* cdsEmpresa;
    DataSource* dtsEmpresa;

private:
    void criarDataSets();
    void ligarControles();
    void definirModos();

    void carregarPedido(const QVariant& idPedido);
    void abrirCliente(const QVariant& idCliente);
    void abrirProduto(const QVariant& idProduto);
    void abrirItens();
    void modoVisualizacao();
    void editar();
    bool adicionarItem();
    Decimal totalDosItens() const;
    void salvarPedido();
    void mostrarTotal(std::optional<Decimal> valor);
    void mostrarCodProduto();
    void limparLinhaProduto();

    void dbClienteDblClick();
    RowStyle dbClienteDrawColumnCell(int row) const;
    void dbGridItensEnter();
    void edtCodProdutoKeyDown();
    void edtCodProdutoExit();
    void edtNomeFantasiaDblClick();
    void edtDescricaoDblClick();
    void cdsListaPedidosAfterScroll();
    void cdsPedidoNewRecord();
    void cdsItensPedidoNewRecord();
    void cdsItensPedidoValoresChange();
    void adicionarEscaneado(int idProduto);

    // Who does the item (TfrmPedidosProfissional.cpp): the combo
    // "PROFISSIONAL" of the product line, written on "Adicionar Item", and
    // changed at once on the selected item when no product is on the line.
    void criarCampoProfissional();
    void carregarProfissionais();
    void gravarProfissionalNoItem();
    void mostrarProfissionalDoItem();
    void cbProfissionalActivated();
    bool linhaDeProdutoVazia() const;
    QComboBox* cbProfissional = nullptr;

    GridBinding* m_gridLista = nullptr;
    GridBinding* m_gridItens = nullptr;
    RecordPage* m_pagina = nullptr;
    bool m_pedidoEmitido = false;
    bool m_semCarregar = false;
    // Written with the order by the save in progress (see EmitirPedido).
    std::function<void(FbTransaction&, int)> m_gravarJunto;
};

// The hidden instance that the agenda calls; created by the start-up.
extern TfrmPedidos* frmPedidos;
