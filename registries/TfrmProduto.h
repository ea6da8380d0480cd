#pragma once
// Products and services: a searchable list and a record page with cost,
// price and profit margin. Follows the registry screens' page and button
// pattern without deriving from their base. Other screens pick a product
// through Selecionar on the shared instance.

#include "data/ClientDataSet.h"
#include "data/DataSource.h"
#include "data/Provider.h"
#include "data/SqlQuery.h"
#include "ui/RowStyle.h"

#include <QDialog>

class GridBinding;
class QLineEdit;
class RecordPage;

namespace Ui {
class TfrmProduto;
}

class TfrmProduto : public QDialog {
    Q_OBJECT
public:
    explicit TfrmProduto(QWidget* parent = nullptr);
    ~TfrmProduto() override;

    // Opens a new product screen modally to pick a product: the ID of the
    // row double-clicked in its list, or -1 when it was closed without one.
    // Called on the shared instance, which it leaves alone.
    static int Selecionar();

    void AtivarCampos();
    void DesativarCampos();

    // Picking mode (only a screen opened by Selecionar) and the picked ID.
    bool TSelecionar = false;
    int ID_PRODUTO = -1;

    // Closing cancels a pending insert or edit (FormClose).
    void done(int result) override;

    SqlQuery* sqlListaProduto;
    Provider* dspListaProduto;
    ClientDataSet* cdsListaProduto;
    DataSource* dtsListaProduto;
    SqlQuery* sqlProduto;
    Provider* dspProduto;
    ClientDataSet* cdsProduto;
    DataSource* dtsProduto;

protected:
    void FormShow();
    void FormClose();
    void pgConsultaShow();
    void pgCadastroShow();

    void cdsProdutoNewRecord();
    void cdsProdutoCUSTOChange();
    void cdsProdutoVALORUNITChange();

    void edtBuscaCodExit();
    void edtBuscaEANExit();
    // Enter in the EAN box; true when it is to act as Tab.
    bool edtBuscaEANKeyDown();
    void edtBuscaDescricaoExit();
    void edtBuscaGrupoExit();
    void edtBuscaMarcaExit();
    void btnLimparFiltrosClick();
    void cbExibirInativoClick();
    void dbGridDblClick();
    RowState dbGridDrawColumnCell(int row) const;

    void btnNovoClick();
    void btnEditarClick();
    void btnGravarClick();
    void btnDeletarClick();
    void cbInativoClick();

    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // DURAÇÃO (min) and COMISSÃO (%) of a service: plain boxes checked on
    // "Gravar" (a refused value stops the save with the reason).
    void criarCamposDoServico();
    void carregarCamposDoServico();
    bool gravarCamposDoServico();
    QLineEdit* edtDuracao = nullptr;
    QLineEdit* edtComissao = nullptr;
    void construir();
    void definirModos();
    void ligarSinais();
    void paginaMostrada(int index);
    // The margin from cost and price (both change handlers).
    void RecalcularLucro();
    // "UPPER(GRUPO) LIKE '%X%'"-style filter from a search box; an empty box
    // switches filtering off when `vazioDesliga`, else keeps the filter.
    bool FiltrarTexto(const QString& expressao, const QString& texto, bool vazioDesliga);
    void CarregarInativo();
    // Writes the product and re-reads the list; false when refused (reported).
    bool escrever(const QString& prefixoErro);

    Ui::TfrmProduto* ui;
    GridBinding* gridLista = nullptr;
    RecordPage* m_pagina = nullptr;
};

// Shared instance for the picking calls of other screens; created by the start-up.
extern TfrmProduto* frmProduto;
