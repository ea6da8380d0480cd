#pragma once
// Common screen of the registries (customers, suppliers, companies, users):
// a searchable list, a record page with Novo / Editar / Gravar / Deletar /
// Cancelar, and the customer's open installments and purchase history.
//
// Construction happens in two steps, because a C++ constructor does not
// dispatch virtual calls: the constructors build the screen (layout,
// dataset chains, bindings), each one adjusting what the one before it
// built; then inicializar() opens the list and runs the hooks
// ConfigurarComponentes and ConfigurarDatasets. The public constructor of
// every concrete screen calls inicializar() itself, so `new TfrmEmpresa(p)`
// gives a ready screen. A class derived from a concrete screen uses that
// screen's protected constructor taking Adiado and calls inicializar() at
// the end of its own constructor.
//
// Every dataset works on the data module's connection: `dm` must be
// connected before a registry screen is created.

#include "data/ClientDataSet.h"
#include "data/DataSource.h"
#include "data/Provider.h"
#include "data/SqlQuery.h"
#include "ui/RowStyle.h"

#include <QDialog>
#include <QList>

class GridBinding;
class MaskBinding;
class RecordPage;
class QCheckBox;

namespace Ui {
class TfrmBasico;
}

class TfrmBasico : public QDialog {
    Q_OBJECT
public:
    explicit TfrmBasico(QWidget* parent = nullptr);
    ~TfrmBasico() override;

    // Enable / disable every control of the record page.
    void AtivarCampos();
    void DesativarCampos();

    // True while the screen was opened to pick a row (see ExecutarSelecao).
    bool modoSelecao() const { return m_modoSelecao; }

    // Closing cancels a pending insert or edit (FormClose).
    void done(int result) override;

    // List, record, open installments of the customer, purchase history.
    SqlQuery* sqlLista;
    Provider* dspLista;
    ClientDataSet* cdsLista;
    DataSource* dtsLista;
    SqlQuery* sqlCadastro;
    Provider* dspCadastro;
    ClientDataSet* cdsCadastro;
    DataSource* dtsCadastro;
    SqlQuery* sqlParcelasAberto;
    Provider* dspParcelasAberto;
    ClientDataSet* cdsParcelasAberto;
    DataSource* dtsParcelasAberto;
    SqlQuery* sqlVendas;
    Provider* dspVendas;
    ClientDataSet* cdsVendas;
    DataSource* dtsVendas;

protected:
    struct Adiado {};
    // Builds the screen without opening it; the caller runs inicializar().
    TfrmBasico(QWidget* parent, Adiado);
    // Opens the list with the screen's query, then the two hooks.
    void inicializar();

    // --- hooks
    virtual void ConfigurarComponentes();
    virtual void ConfigurarDatasets();
    virtual bool ValidarCampos();
    // Last changes to the record after ValidarCampos accepted it and before
    // it is written (the user screen puts the password hash in here).
    virtual void AntesDeGravar() {}
    // Sends the record's pending change to the database (in one transaction
    // of its own); a screen that writes more with it overrides this.
    virtual void AplicarAlteracoes();
    // Controls enabled by "Novo" / "Editar" and disabled by "Gravar".
    virtual QList<QWidget*> CamposDoRegistro() const;
    // Whether the record page brings the "Crediário" and "Histórico de
    // Produtos" tabs (customers' pages; other registries say no).
    virtual bool ExibirAbasCliente() const { return true; }
    // Captions and document mask for a person type ("PF", "PJ" or empty).
    virtual void AplicarTipo(const QString& tipo);
    // Shows the record's flags in the unbound check boxes.
    virtual void CarregarMarcacoes();

    // --- handlers
    virtual void FormShow();
    virtual void FormClose();
    virtual void pgConsultaShow();
    virtual void pgCadastroShow();
    virtual void pgCrediarioShow();
    virtual void pgHistoricoShow();
    // "Baixar" on the "Crediário" page: the selected receivable goes to the
    // receivables window for settlement.
    virtual void btnReceberClick();
    virtual void cbTipoExit();
    virtual void dbGridDblClick();
    virtual void edtBuscaFantasiaExit();
    virtual void edtBuscaCnpjExit();
    virtual void btnLimparFiltrosClick();
    virtual void cbExibirInativoClick() {}
    virtual void btnNovoClick();
    virtual void btnEditarClick();
    virtual void btnGravarClick();
    virtual void btnDeletarClick();
    virtual void cbInativoClick();
    virtual void cdsCadastroNewRecord();
    virtual RowState dbGridDrawColumnCell(int row) const;
    virtual RowState dbClienteDrawColumnCell(int row) const;
    virtual RowState dbGridHistoricoDrawColumnCell(int row) const;

    // Document checks and web lookups of the record page; their bodies live
    // in TfrmBasicoDocumentos.cpp, the one place that fills them in.
    virtual void cdsCadastroCNPJChange();
    virtual void edtCnpjExit();
    virtual void cdsCadastroCEPChange();

    // --- pieces the registry screens share
    // Makes a page the current one; its show handler runs also when it
    // already was.
    void AtivarPagina(QWidget* page);
    // "Gravar" accepted: buttons and controls back to browsing.
    void ModoNavegacao();
    // Writes the record's pending change. On success: browsing, record and
    // list reloaded, "Consulta" in front. On failure the database's reason
    // follows the prefix in a plain box and the change stays pending.
    bool GravarAlteracoes(const QString& prefixoErro);
    // Deletar after a yes to `pergunta`.
    void Excluir(const QString& pergunta);
    // One filter on the list at a time: `expression` replaces any other.
    void AplicarFiltro(const QString& expression);
    // Exact match of a field with a typed text; an empty text keeps the
    // filter in force.
    void FiltrarIgual(const QString& field, const QString& text);
    // Reopens the list with the screen's query, without the inactive rows
    // unless "EXIBIR INATIVOS" is ticked.
    void FiltrarInativos();
    // Ticks `box` when the record's flag holds "T"; writes "T"/"F" on click.
    void MarcarPeloCampo(QCheckBox* box, const QString& field);
    void GravarMarcacao(QCheckBox* box, const QString& field);
    void DefinirTamanho(int width, int height);
    // Shows the screen modally to pick a row; the picked ID or -1.
    static int ExecutarSelecao(TfrmBasico& frm);

    // A field of a persistent field list.
    static FieldDef Campo(const QString& name, FieldType type, int size = 0, bool required = false);
    // Queries of the list and of the record, and the table the record is
    // written to.
    void DefinirConsultas(const QString& table, const QString& listSql, const QString& recordSql);

    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

    Ui::TfrmBasico* ui;
    GridBinding* gridLista = nullptr;
    GridBinding* gridParcelas = nullptr;
    GridBinding* gridHistorico = nullptr;
    // Buttons and record controls per mode; save and delete steps.
    RecordPage* paginaCadastro = nullptr;
    // The document edit's binding (its mask follows the person type).
    MaskBinding* bndDocumento = nullptr;
    // The screen's list query, before the inactive filter.
    QString consultaLista;
    // Generator of new keys ("GEN_CLIENTE_ID"); none: the key stays empty.
    QString geradorID;

private:
    // Checks the stored document against the record's type and reports a
    // failing one (with `somenteSeNovo`, only when that document and type
    // were not reported already); true for a valid CNPJ of a "PJ" record.
    bool conferirDocumento(bool somenteSeNovo = false);
    QString m_documentoAvisado;
    void construir();
    void definirModos();
    void ligarSinais();
    void paginaMostrada(int index);

    bool m_modoSelecao = false;
    int m_idSelecionado = -1;
};

// Shared instances, created by the start-up.
extern TfrmBasico* frmBasico;
