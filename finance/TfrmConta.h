#pragma once
// Accounts receivable (TfrmConta) and payable (TfrmContaPagar): the list of
// the window's kind, one account with its installments, installments
// generated from a payment condition, and their settlement and reversal.
// Which kind a window is follows from its caption (checarTipoConta).
//
// Every write a user action makes is one transaction: the installments it
// touches, the account's VALOR / VALOR_EM_ABERTO recomputed from them, and
// the account row. On failure nothing is stored, "Erro ao gravar os dados: "
// says why, and what the user typed stays on screen.

#include "data/Decimal.h"

#include <QDate>
#include <QDialog>

namespace Ui {
class TfrmConta;
}

class ClientDataSet;
class DataSource;
class FbTransaction;
class GridBinding;
class Provider;
class RecordPage;
class SqlQuery;
struct RowStyle;

class TfrmConta : public QDialog {
    Q_OBJECT
public:
    explicit TfrmConta(QWidget* parent = nullptr);
    ~TfrmConta() override;

    // True when the caption is exactly "Conta a Receber".
    bool checarTipoConta() const;

    void AtivarCampos();
    void DesativarCampos();

    // Shows one account: of the order `idPedido` when it is not empty (the
    // first of its accounts), else the account `idConta`. An account whose
    // kind is not "R" is shown by the payables window frmContaPagar.
    void Visualizar(const QString& idPedido, const QString& idConta, const QString& tipo);

    // Opens the installment `idParcela` of the account `idConta` on the
    // receive tab: ready to settle it when open, to reverse it when settled.
    // A kind other than "R" goes to frmContaPagar.
    void Baixar(const QString& idConta, const QString& idParcela, const QString& tipo);

    // For the reversal of an emitted order. False: an account of the order has
    // a settled installment; the user has been told and nothing changed. True:
    // the order's accounts (if any) are deleted with their installments.
    // With `transacao`, the deletion runs in that transaction and is not
    // committed: the caller commits (or rolls back) together with its own
    // writes, and refreshes whatever shows accounts afterwards; on false it
    // holds a partial deletion and must be rolled back. Without, the
    // deletion is committed here and this window's list re-read.
    bool Pagos(const QString& idPedido, FbTransaction* transacao = nullptr);

    // Creates the receivable of an emitted order: "PEDIDO DE VENDA <n>",
    // counterpart `idCliente`, dated today, with the installments of
    // `condPagto` from today spreading `valorPedido` (see CondicaoPagamento);
    // VALOR and VALOR_EM_ABERTO are their sum. A payables window writes
    // "PEDIDO DE COMPRA <n>", TIPO "P", ORIGEM "FOR".
    // Throws DbError when the condition or the value is refused (empty
    // condition, due date or value out of range) or the database refuses a
    // statement; nothing is written then.
    // With `transacao`, the account and every installment are written in
    // that transaction and NOT committed; after committing, the caller shows
    // the account with Visualizar(QString::number(idPedido), {}, "R"), which
    // re-reads it. Without, the write is committed here and the list re-read.
    void GerarConta(int idPedido, int idCliente, int idEmp, const Decimal& valorPedido, const QString& condPagto,
                    FbTransaction* transacao = nullptr);

    // Appends the installments of `condicao` for the loaded account (spreading
    // `valorBase`, due dates from `base`) and writes them together with any
    // pending installment change and the account's totals. False when the
    // condition was refused or the write failed (the user has been told).
    bool GerarParcelas(int idConta, const QDate& base, const QString& condicao, const Decimal& valorBase);

protected:
    // Builds a window of one kind: `receber` true for receivables.
    TfrmConta(QWidget* parent, bool receber);

    // Showing steps: list re-read, filters off, "Consulta" in front.
    virtual void FormShow();
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // --- handlers
    void btnNovoClick();
    void btnEditarClick();
    bool btnGravarClick();
    void btnDeletarClick();
    void btnReceberClick();
    void btnSelecionarClick();
    void btnRecalcularClick();
    void btnLimparFiltrosClick();
    void btnGravarReceberClick();
    void btnEstornarClick();
    void edtBuscaFantasiaExit();
    void edtBuscaFaturaExit();
    void edtValorExit();
    void edtCodEmpresaDelete();
    void dbListaContaDblClick();
    void dbGridParcelasDelete();
    // Insert key on the editable grid: a new installment due today.
    void dbGridParcelasInsert();
    void tsCadastroShow();
    void tsReceberShow();
    void cdsParcelaAfterScroll();
    void cdsContaIdEmpresaChange(const QVariant& novo);
    void atualizarTroco();
    RowStyle dbGridDrawColumnCell(int row) const;

    Ui::TfrmConta* ui;

    SqlQuery* sqlListaConta;
    Provider* dspListaConta;
    ClientDataSet* cdsListaConta;
    DataSource* dtsListaConta;

    SqlQuery* sqlConta;
    Provider* dspConta;
    ClientDataSet* cdsConta;
    DataSource* dtsConta;

    SqlQuery* sqlParcela;
    Provider* dspParcela;
    ClientDataSet* cdsParcela;
    DataSource* dtsParcela;

private:
    void criarDataSets();
    void ligarControles();
    void definirModos();
    void aplicarTipo();

    // The window that shows accounts of kind `tipo`: this one for "R".
    TfrmConta* janelaDoTipo(const QString& tipo);
    void mostrar();
    void mostrarCadastro();
    void carregarConta(const QVariant& idConta);
    void abrirParcelas(const QVariant& idConta);
    void filtrarLista(const QString& field, const QString& number);
    void editar();
    void modoNavegacao();
    // The installments grid back to read-only (after a save, on close).
    void gradeSomenteLeitura();
    void reabrirLista();
    bool temParcelaPagaNoCache() const;
    int idContaAtual() const;

    // One transaction: pending installment changes, the account's totals
    // recomputed from the stored installments, and the account row.
    void gravarContaEParcelas();
    // gravarContaEParcelas() under "Erro ao gravar os dados: "; false on failure.
    bool gravar();
    // Removes the account that "Novo" wrote and no "Gravar" kept.
    void descartarContaNova();
    // GerarParcelas; `substituir` first deletes every installment of the
    // account (recalculation), in the same write.
    bool gerarParcelas(int idConta, const QDate& base, const QString& condicao, const Decimal& valorBase,
                       bool substituir);
    // The steps of Baixar on the window of the installment's kind.
    void baixarNestaJanela(const QString& idConta, const QString& idParcela);
    // Makes the receive tab visible and the current one.
    void mostrarRecebimento();
    void fecharRecebimento();

    GridBinding* m_gridLista = nullptr;
    GridBinding* m_gridParcelas = nullptr;
    RecordPage* m_pagina = nullptr;
    bool m_receber = true;
    bool m_semCarregar = false;
    bool m_gradeEditavel = false;
    bool m_estornarLiberado = false;
    // The account "Novo" wrote, until "Gravar" keeps it (0: none).
    int m_contaNova = 0;
};

// Accounts payable: the same screen with its captions and queries.
class TfrmContaPagar : public TfrmConta {
    Q_OBJECT
public:
    explicit TfrmContaPagar(QWidget* parent = nullptr);
};

// The hidden windows other screens call; created by the start-up.
extern TfrmConta* frmConta;
extern TfrmContaPagar* frmContaPagar;
