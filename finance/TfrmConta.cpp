/*
 * Runs the accounts window of one kind over three data chains: the list, one account, and that
 * account's installments. Each chain is a query, provider, client dataset and data source built by
 * criarDataSets. The caption set by the constructor picks the kind, and aplicarTipo swaps in that
 * kind's queries and columns before the first open, so the constructor's order of steps matters.
 * RecordPage switches buttons and editable controls between Browse, Insert and Edit. "Novo" writes
 * an account at once and keeps its id in m_contaNova until "Gravar" succeeds; until then the next
 * "Novo", done() and the destructor try to delete it. Handlers reached from widgets run through
 * guarded or guardedHandler.
 */
#include "finance/TfrmConta.h"

#include "ui_TfrmConta.h"

#include "session/Tdm.h"
#include "data/ClientDataSet.h"
#include "data/Clock.h"
#include "data/DataChain.h"
#include "data/DataSource.h"
#include "data/FbConnection.h"
#include "data/Provider.h"
#include "data/SqlQuery.h"
#include "finance/ContaConsultas.h"
#include "finance/ContaGravacao.h"
#include "finance/FluxoCaixaLink.h"
#include "registries/TfrmCliente.h"
#include "registries/TfrmFornecedor.h"
#include "ui/Accessibility.h"
#include "ui/Bind.h"
#include "ui/GridBinding.h"
#include "ui/ListFilter.h"
#include "ui/MessageService.h"
#include "ui/PageShow.h"
#include "ui/RecordPage.h"
#include "ui/RowStyle.h"
#include "ui/UpperCaseInput.h"
#include "ui/WindowPlacement.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QShowEvent>

TfrmConta* frmConta = nullptr;
// janelaDoTipo hands accounts whose kind is not "R" to this window.
TfrmContaPagar* frmContaPagar = nullptr;

namespace {
// checarTipoConta compares the caption with this exact text, so the title set in the constructor
// decides which kind the window is.
const QString kCaptionReceber = QStringLiteral("Conta a Receber");
const QString kCaptionPagar = QStringLiteral("Conta a Pagar");
const QString kErroGravar = QStringLiteral("Erro ao gravar os dados: ");
} // namespace

// A window built without a kind is a receivables window.
TfrmConta::TfrmConta(QWidget* parent) : TfrmConta(parent, true) {}

// The steps keep this order: the widgets exist before the bindings, and the data sources exist
// before ligarControles binds to them. The list grid also exists before aplicarTipo sets its
// columns, and the caption is set before aplicarTipo reads it through checarTipoConta.
TfrmConta::TfrmConta(QWidget* parent, bool receber) : QDialog(parent), ui(new Ui::TfrmConta), m_receber(receber)
{
    ui->setupUi(this);
    setWindowTitle(receber ? kCaptionReceber : kCaptionPagar);
    criarDataSets();
    ligarControles();
    definirModos();
    aplicarTipo();

    // With no button auto-default, Enter typed in a field does not press whichever button the
    // dialog would otherwise take as default.
    for (QPushButton* b : findChildren<QPushButton*>()) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    // The receive tab stays hidden until an installment is opened for settling or reversal.
    ui->pgControl->setTabVisible(ui->pgControl->indexOf(ui->tsReceber), false);
    ui->pgControl->setCurrentWidget(ui->tsConsulta);
    // DesativarCampos also turns off btnRecalcular, which is one of RecordPage's controls; the
    // next line turns it back on, while the key and the installment value stay closed to typing.
    DesativarCampos();
    ui->btnRecalcular->setEnabled(true);
    ui->edtCodigo->setEnabled(false);
    ui->edtValorParcela->setEnabled(false);
    ui->btnGravar->setEnabled(false);
    ui->btnReceber->setEnabled(false);
    ui->btnDeletar->setEnabled(false);
    ui->btnEstornar->setVisible(false);
    ui->lblTroco->setVisible(false);

    // The list opens with the kind's query set by aplicarTipo. The installments open with
    // parameter 0, as abrirParcelas turns a null id into 0, so the grid has its fields from the
    // start.
    cdsListaConta->open();
    abrirParcelas(QVariant());
}

TfrmConta::~TfrmConta()
{
    // A window freed while showing a new, never saved account (the
    // application ending) does not leave it behind either.
    if (m_contaNova != 0 && dm && dm->Conexao->isOpen()) {
        // Runs only while a new account is pending and the shared data module still has an open
        // connection. The deletion is committed only when excluirConta reports it done.
        try {
            FbTransaction transacao(*dm->Conexao);
            if (ContaGravacao::excluirConta(transacao, m_contaNova))
                transacao.commit();
        } catch (const std::exception&) {
            // Nobody is left to tell; the row stays as the engine kept it.
        }
    }
    delete ui;
}

// Reads the caption, not m_receber, which here only chooses the caption; a window whose title
// changes changes kind with it.
bool TfrmConta::checarTipoConta() const
{
    return windowTitle() == kCaptionReceber;
}

void TfrmConta::aplicarTipo()
{
    const bool receber = checarTipoConta();
    // Both queries are replaced before either dataset is opened, since criarDataSets built them
    // with the receivables SQL.
    sqlListaConta->setSql(receber ? ContaConsultas::listaReceber() : ContaConsultas::listaPagar());
    sqlConta->setSql(receber ? ContaConsultas::contaReceber() : ContaConsultas::contaPagar());
    m_gridLista->setColumns({GridColumn("ID", "#").withWidth(60), GridColumn("DESCRICAO", "DESCRICAO").withWidth(230),
                             GridColumn("CLIENTE", receber ? "CLIENTE" : "FORNECEDOR").withWidth(270),
                             GridColumn("DATA", "DATA").withWidth(90),
                             GridColumn("VALOR", "VALOR").asMoney().withWidth(90),
                             GridColumn("VALOR_EM_ABERTO", "VALOR EM ABERTO").asMoney().withWidth(110)});
    ui->pgControl->setTabText(ui->pgControl->indexOf(ui->tsReceber),
                              receber ? QStringLiteral("Receber Parcela") : QStringLiteral("Pagar Parcela"));
    ui->lblTipoRecebimento->setText(receber ? QStringLiteral("TIPO RECEBIMENTO") : QStringLiteral("TIPO PAGAMENTO"));
    const QSize area = receber ? QSize(879, 548) : QSize(860, 553);
    resize(area);
    setFixedFrame(this);
}

void TfrmConta::criarDataSets()
{
    FbConnection* conexao = dm->Conexao;
    // Builds one chain per stem and hands its four objects back through the member references.
    auto chain = [this, conexao](const QString& stem, const QString& sql, const QString& table, SqlQuery*& q,
                                 Provider*& p, ClientDataSet*& c, DataSource*& d) {
        DataChain::make(this, conexao, stem, sql, table).assignTo(q, p, c, d);
    };
    chain(QStringLiteral("ListaConta"), ContaConsultas::listaReceber(), QStringLiteral("CONTA"), sqlListaConta,
          dspListaConta, cdsListaConta, dtsListaConta);
    chain(QStringLiteral("Conta"), ContaConsultas::contaReceber(), QStringLiteral("CONTA"), sqlConta, dspConta,
          cdsConta, dtsConta);
    chain(QStringLiteral("Parcela"), ContaConsultas::parcelas(), QStringLiteral("PARCELA"), sqlParcela, dspParcela,
          cdsParcela, dtsParcela);
    // Typing in the list grid does not put a list row into editing.
    dtsListaConta->setAutoEdit(false);

    for (const FieldDef& f : ContaConsultas::camposLista())
        cdsListaConta->defineField(f);
    for (const FieldDef& f : ContaConsultas::camposConta())
        cdsConta->defineField(f);
    for (const FieldDef& f : ContaConsultas::camposParcela())
        cdsParcela->defineField(f);
    // Before any open, the account query asks for ID 0, as carregarConta does for a missing id.
    cdsConta->setParam(QStringLiteral("ID"), 0);

    // Fires on append in btnNovoClick; the generated key is set before post, so applyUpdates has a
    // key to write.
    connect(cdsConta, &ClientDataSet::newRecord, this, [this] {
        // The key and the date of a new account (the write follows in "Novo").
        cdsConta->setValue(QStringLiteral("ID"), dm->GerarNovoID(QStringLiteral("GEN_CONTA_ID")));
        cdsConta->setValue(QStringLiteral("DATA"), Clock::today());
        // An account entered by hand belongs to the company signed in: its
        // settlements count in that company's cash closing.
        if (dm->ID_empresa_Logada > 0)
            cdsConta->setValue(QStringLiteral("ID_EMP"), dm->ID_empresa_Logada);
    });
    // Each new installment gets its own generated key and the loaded account's id; with the
    // account closed, idContaAtual gives 0.
    connect(cdsParcela, &ClientDataSet::newRecord, this, [this] {
        cdsParcela->setValue(QStringLiteral("ID"), dm->GerarNovoID(QStringLiteral("GEN_PARCELA_ID")));
        cdsParcela->setValue(QStringLiteral("ID_CONTA"), idContaAtual());
    });
    // Only ID_EMPRESA matters here. When cdsContaIdEmpresaChange puts the stored value back, this
    // fires again with that value and the check there returns.
    connect(cdsConta, &ClientDataSet::fieldChanged, this,
            [this](const QString& name, const QVariant&, const QVariant& novo) {
                if (name == QLatin1String("ID_EMPRESA"))
                    cdsContaIdEmpresaChange(novo);
            });
    connect(cdsParcela, &ClientDataSet::afterScroll, this, [this] { cdsParcelaAfterScroll(); });
    // The change shown for the payment follows both the paid value and the payment type, whether
    // they are set by a binding or by code.
    connect(cdsParcela, &ClientDataSet::fieldChanged, this, [this](const QString& name) {
        if (name == QLatin1String("VALOR_PAGO") || name == QLatin1String("TIPO_RECEBIMENTO"))
            atualizarTroco();
    });
}

void TfrmConta::ligarControles()
{
    // The list grid gets its columns later, from aplicarTipo, which knows the kind.
    m_gridLista = bindGrid(ui->dbListaConta, dtsListaConta);
    connect(m_gridLista, &GridBinding::doubleClicked, this, guardedHandler(this, &TfrmConta::dbListaContaDblClick));

    m_gridParcelas = bindGrid(ui->dbGridParcelas, dtsParcela,
                              {GridColumn("ID", "#").withWidth(70), GridColumn("DATA_VENC", "DATA VENC.").withWidth(110),
                               GridColumn("VALOR", "R$ VALOR").asMoney().withWidth(140),
                               GridColumn("DATA_PAGTO", "DATA PAGTO").withWidth(110),
                               GridColumn("VALOR_PAGO", "R$ VALOR PAGO").asMoney().withWidth(140),
                               GridColumn("TIPO_RECEBIMENTO", "TIPO RECEBIMENTO").withWidth(200)});
    // Each installment row is styled from its payment state and due date by dbGridDrawColumnCell.
    m_gridParcelas->setRowStyle([this](int row) { return dbGridDrawColumnCell(row); });
    // Delete and Insert on the installments grid act only while the grid is editable; the handlers
    // check m_gradeEditavel themselves.
    connect(m_gridParcelas, &GridBinding::keyPressed, this, [this](int key) {
        if (key == Qt::Key_Delete)
            guarded(this, [this] { dbGridParcelasDelete(); });
        else if (key == Qt::Key_Insert)
            guarded(this, [this] { dbGridParcelasInsert(); });
    });

    bindText(ui->edtCodigo, dtsConta, QStringLiteral("ID"));
    bindText(ui->edtFatura, dtsConta, QStringLiteral("DESCRICAO"), Upper);
    bindText(ui->edtCodEmpresa, dtsConta, QStringLiteral("ID_EMPRESA"));
    bindText(ui->edtEmpresa, dtsConta, QStringLiteral("CLIENTE"), Upper);
    // The name only shows the counterpart: it is picked, never typed.
    ui->edtEmpresa->setReadOnly(true);
    bindText(ui->edtCondPagto, dtsConta, QStringLiteral("CONDPAGTO"));
    bindCurrency(ui->edtValor, dtsConta, QStringLiteral("VALOR"));
    bindCurrency(ui->edtValorEmAberto, dtsConta, QStringLiteral("VALOR_EM_ABERTO"));
    bindCurrency(ui->edtValorParcela, dtsParcela, QStringLiteral("VALOR"));
    bindCurrency(ui->edtValorPago, dtsParcela, QStringLiteral("VALOR_PAGO"));
    bindCombo(ui->cbTipoRecebimento, dtsParcela, QStringLiteral("TIPO_RECEBIMENTO"));
    setUpperCaseInput(ui->edtBuscaFantasia);
    setAccessibleCaption(ui->dbListaConta, QStringLiteral("Contas"));
    setAccessibleCaption(ui->dbGridParcelas, QStringLiteral("Parcelas"));
    // The payment date shows in the user's locale short date format.
    ui->dtpPagamento->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));

    // eventFilter reacts to focus leaving the two search fields and the value, to Delete on the
    // counterpart code, and to a double-click on the counterpart name.
    for (QWidget* wdg : {static_cast<QWidget*>(ui->edtBuscaFantasia), static_cast<QWidget*>(ui->edtBuscaFatura),
                         static_cast<QWidget*>(ui->edtValor), static_cast<QWidget*>(ui->edtCodEmpresa),
                         static_cast<QWidget*>(ui->edtEmpresa)})
        wdg->installEventFilter(this);

    // Entering the record tab loads the list row's account unless m_semCarregar is set.
    connect(ui->pgControl, &QTabWidget::currentChanged, this, [this](int index) {
        QWidget* page = ui->pgControl->widget(index);
        if (page == ui->tsCadastro && !m_semCarregar)
            guarded(this, [this] { tsCadastroShow(); });
        else if (page == ui->tsReceber)
            guarded(this, [this] { tsReceberShow(); });
    });
    connect(ui->btnNovo, &QPushButton::clicked, this, guardedHandler(this, &TfrmConta::btnNovoClick));
    connect(ui->btnEditar, &QPushButton::clicked, this, guardedHandler(this, &TfrmConta::btnEditarClick));
    connect(ui->btnGravar, &QPushButton::clicked, this, [this] { guarded(this, [this] { btnGravarClick(); }); });
    connect(ui->btnDeletar, &QPushButton::clicked, this, guardedHandler(this, &TfrmConta::btnDeletarClick));
    connect(ui->btnReceber, &QPushButton::clicked, this, guardedHandler(this, &TfrmConta::btnReceberClick));
    connect(ui->btnSelecionar, &QPushButton::clicked, this, guardedHandler(this, &TfrmConta::btnSelecionarClick));
    connect(ui->btnRecalcular, &QPushButton::clicked, this, guardedHandler(this, &TfrmConta::btnRecalcularClick));
    connect(ui->btnLimparFiltros, &QPushButton::clicked, this,
            guardedHandler(this, &TfrmConta::btnLimparFiltrosClick));
    connect(ui->btnGravarReceber, &QPushButton::clicked, this,
            guardedHandler(this, &TfrmConta::btnGravarReceberClick));
    connect(ui->btnEstornar, &QPushButton::clicked, this, guardedHandler(this, &TfrmConta::btnEstornarClick));
    // Both cancel buttons reject, so their cleanup is the one in done().
    connect(ui->btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->btnCancelarReceber, &QPushButton::clicked, this, &QDialog::reject);
    // The change follows what is typed, before it is committed.
    connect(ui->edtValorPago, &QLineEdit::textEdited, this, [this] { atualizarTroco(); });
    connect(ui->cbTipoRecebimento, &QComboBox::currentTextChanged, this, [this] { atualizarTroco(); });
}

void TfrmConta::definirModos()
{
    // The controls RecordPage turns on and off with the mode; RecordPage::controls(true or false)
    // in each mode says which way.
    m_pagina = new RecordPage(this, [this]() -> QList<QWidget*> {
        return {ui->edtFatura,     ui->edtCodEmpresa,  ui->edtEmpresa,       ui->btnSelecionar,
                ui->dtpPagamento,  ui->edtCondPagto,   ui->edtValor,         ui->edtValorEmAberto,
                ui->edtValorPago,  ui->cbTipoRecebimento, ui->btnRecalcular};
    });
    // Insert is entered only briefly by btnNovoClick, which moves on to Edit through editar.
    m_pagina->setMode(RecordPage::Insert, {{ui->btnGravar, true}, {ui->btnDeletar, true}, {ui->btnNovo, false},
                                           RecordPage::controls(true)});
    m_pagina->setMode(RecordPage::Edit, {{ui->btnEditar, false},
                                         {ui->btnNovo, false},
                                         {ui->btnDeletar, true},
                                         {ui->btnGravar, true},
                                         {ui->btnReceber, true},
                                         RecordPage::controls(true)});
    // Browsing leaves nothing to save, delete or settle until an account is edited again.
    m_pagina->setMode(RecordPage::Browse, {{ui->btnNovo, true},
                                           {ui->btnEditar, true},
                                           {ui->btnGravar, false},
                                           {ui->btnDeletar, false},
                                           {ui->btnReceber, false},
                                           RecordPage::controls(false)});
}

void TfrmConta::AtivarCampos()
{
    m_pagina->setControlsEnabled(true);
}

void TfrmConta::DesativarCampos()
{
    m_pagina->setControlsEnabled(false);
}

// --- showing and closing

void TfrmConta::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only shows the application asks for run FormShow. A spontaneous show, such as the window
    // system restoring a minimized window, keeps the list and filters as they are.
    if (!event->spontaneous())
        guarded(this, [this] { FormShow(); });
}

void TfrmConta::FormShow()
{
    // The list is re-read first and its filter dropped after, so the window opens on every account
    // of its kind.
    reabrirLista();
    cdsListaConta->setFiltered(false);
    cdsListaConta->setFilter(QString());
    if (cdsParcela->isActive()) {
        cdsParcela->setFiltered(false);
        cdsParcela->setFilter(QString());
    }
    ui->pgControl->setCurrentWidget(ui->tsConsulta);
}

void TfrmConta::done(int result)
{
    // The cleanup runs before QDialog::done hides the window; every close, reject and accept
    // passes through here.
    guarded(this, [this] {
        // As "Cancelar": unsaved changes do not outlive the window, which
        // opens again browsing (the window is shared and shown again).
        m_pagina->cancel({cdsConta, cdsParcela});
        gradeSomenteLeitura();
        // The receive tab and "Estornar" belong to the settlement or reversal
        // the window was opened for; shown again, it opens without them.
        fecharRecebimento();
        m_estornarLiberado = false;
        ui->btnEstornar->setVisible(false);
        ui->lblTroco->clear();
        ui->lblTroco->setVisible(false);
        descartarContaNova();
    });
    QDialog::done(result);
}

void TfrmConta::descartarContaNova()
{
    // Nothing to do when no new account is pending.
    if (m_contaNova == 0)
        return;
    const int id = m_contaNova;
    FbTransaction transacao(*dm->Conexao);
    // A paid installment keeps the account (it is no longer new to anybody).
    if (ContaGravacao::excluirConta(transacao, id))
        transacao.commit();
    // Cleared even when excluirConta keeps the account because an installment is paid, so that
    // account is not tried again.
    m_contaNova = 0;
    // The record page is emptied only if it still shows that account; another account loaded since
    // then stays.
    if (cdsConta->isActive() && cdsConta->asInteger(QStringLiteral("ID")) == id) {
        cdsConta->emptyDataSet();
        abrirParcelas(QVariant());
    }
    reabrirLista();
}

void TfrmConta::reabrirLista()
{
    // A hidden window re-reads its list when it is shown again.
    if (!isVisible() && cdsListaConta->isActive())
        return;
    // A visible window refreshes an open list in place; a closed list is opened even while the
    // window is hidden.
    if (cdsListaConta->isActive())
        cdsListaConta->refresh();
    else
        cdsListaConta->open();
}

// The kind is compared after trimming, so "R " counts as receivable. Any other kind, empty
// included, goes to frmContaPagar, and "R" returns the window this is called on.
TfrmConta* TfrmConta::janelaDoTipo(const QString& tipo)
{
    // Payables (and any other kind) belong to the shared payables window.
    if (tipo.trimmed() == QLatin1String("R"))
        return this;
    return frmContaPagar;
}

void TfrmConta::mostrar()
{
    // show() sends no show event to a window already visible, so FormShow is called directly in
    // that case; a hidden window gets it through showEvent.
    const bool visivel = isVisible();
    show();
    raise();
    activateWindow();
    if (visivel)
        FormShow();
}

// --- the list

void TfrmConta::filtrarLista(const QString& field, const QString& number)
{
    ListFilter::apply(cdsListaConta, ListFilter::number(field, number));
}

void TfrmConta::edtBuscaFantasiaExit()
{
    const QString texto = ui->edtBuscaFantasia->text();
    // An empty search leaves the current filter on; btnLimparFiltros is the way to drop it.
    if (!texto.isEmpty())
        ListFilter::apply(cdsListaConta, ListFilter::containingText(QStringLiteral("CLIENTE"), texto));
}

void TfrmConta::edtBuscaFaturaExit()
{
    const QString texto = ui->edtBuscaFatura->text();
    if (!texto.isEmpty())
        ListFilter::apply(cdsListaConta, ListFilter::containingText(QStringLiteral("DESCRICAO"), texto));
}

void TfrmConta::btnLimparFiltrosClick()
{
    // The filter is dropped before the fields are cleared. Clearing them applies nothing, since
    // searches run only when focus leaves a field.
    cdsListaConta->setFiltered(false);
    cdsListaConta->setFilter(QString());
    ui->edtBuscaFantasia->clear();
    ui->edtBuscaFatura->clear();
}

void TfrmConta::dbListaContaDblClick()
{
    mostrarCadastro();
}

// --- the record

void TfrmConta::mostrarCadastro()
{
    showPage(ui->pgControl, ui->tsCadastro, [this] { tsCadastroShow(); });
}

void TfrmConta::tsCadastroShow()
{
    // An empty or closed list loads no account: the null id becomes parameter 0.
    const bool linha = cdsListaConta->isActive() && !cdsListaConta->isEmpty();
    carregarConta(linha ? cdsListaConta->value(QStringLiteral("ID")) : QVariant());
}

void TfrmConta::carregarConta(const QVariant& idConta)
{
    // The parameter is set between close and open so the new ID is the one read. The installments
    // then follow the account read, or parameter 0 when none was found.
    cdsConta->close();
    cdsConta->setParam(QStringLiteral("ID"), isNullValue(idConta) ? QVariant(0) : idConta);
    cdsConta->open();
    abrirParcelas(cdsConta->isEmpty() ? QVariant() : cdsConta->value(QStringLiteral("ID")));
}

void TfrmConta::abrirParcelas(const QVariant& idConta)
{
    cdsParcela->close();
    cdsParcela->setParam(QStringLiteral("ID_CONTA"), isNullValue(idConta) ? QVariant(0) : idConta);
    cdsParcela->open();
}

int TfrmConta::idContaAtual() const
{
    // Gives 0 when the account dataset is closed, the same value used for no account.
    return cdsConta->isActive() ? int(cdsConta->asInteger(QStringLiteral("ID"))) : 0;
}

void TfrmConta::btnNovoClick()
{
    // A new account left unsaved before does not stay behind.
    descartarContaNova();
    // Insert mode comes first, so the page is in insert while the row is written.
    m_pagina->enter(RecordPage::Insert);
    // Opened on ID 0 when closed, only to have a dataset to append to; emptyDataSet then drops any
    // row it read.
    if (!cdsConta->isActive()) {
        cdsConta->setParam(QStringLiteral("ID"), 0);
        cdsConta->open();
    }
    cdsConta->emptyDataSet();
    // append fires newRecord, which sets ID, DATA and, when a company is signed in, ID_EMP. post
    // and applyUpdates then store the row at once.
    cdsConta->append();
    cdsConta->post();
    try {
        cdsConta->applyUpdates();
    } catch (...) {
        cdsConta->cancelUpdates();
        m_pagina->enter(RecordPage::Browse);
        throw;
    }
    // From here until a successful Gravar, this account is deleted by the next Novo, by closing
    // the window or by its destruction.
    m_contaNova = int(cdsConta->asInteger(QStringLiteral("ID")));
    // ORIGEM and TIPO are set in editing after the write, so they are stored only with Gravar.
    // ORIGEM also decides which selector btnSelecionarClick opens.
    cdsConta->edit();
    cdsConta->setValue(QStringLiteral("ORIGEM"), checarTipoConta() ? QStringLiteral("CLI") : QStringLiteral("FOR"));
    cdsConta->setValue(QStringLiteral("TIPO"), checarTipoConta() ? QStringLiteral("R") : QStringLiteral("P"));
    {
        // The new account is on the record page; loading the list's would drop it.
        QScopedValueRollback<bool> semCarregar(m_semCarregar, true);
        editar();
    }
    // The new account's installments take the place of the previous account's in the grid.
    abrirParcelas(m_contaNova);
}

void TfrmConta::btnEditarClick()
{
    editar();
}

void TfrmConta::editar()
{
    // Switching to the record tab here runs tsCadastroShow, which reloads the list row's account
    // unless m_semCarregar is set.
    if (ui->pgControl->currentWidget() != ui->tsCadastro)
        ui->pgControl->setCurrentWidget(ui->tsCadastro);
    m_pagina->enter(RecordPage::Edit);
    // m_gradeEditavel is what the grid's Delete and Insert handlers check.
    m_gradeEditavel = true;
    m_gridParcelas->setEditable(true);
    // Each dataset goes into editing only when it has a row.
    if (cdsConta->isActive() && !cdsConta->isEmpty())
        cdsConta->edit();
    if (cdsParcela->isActive() && !cdsParcela->isEmpty())
        cdsParcela->edit();
}

void TfrmConta::modoNavegacao()
{
    m_pagina->enter(RecordPage::Browse);
}

void TfrmConta::gradeSomenteLeitura()
{
    m_gradeEditavel = false;
    m_gridParcelas->setEditable(false);
}

bool TfrmConta::btnGravarClick()
{
    // A refused value has been reported; nothing is saved on it.
    if (!FieldBinding::commitAll(this))
        return false;
    if (!cdsConta->isActive() || cdsConta->isEmpty())
        return false;
    // Browse mode comes before the write; on failure the page goes back to Edit and the account
    // resumes editing with what was typed.
    modoNavegacao();
    if (!gravar()) {
        // Still editing what was typed, to correct it and save again.
        m_pagina->enter(RecordPage::Edit);
        RecordPage::resumeEditing(cdsConta);
        return false;
    }
    // The account is kept now: closing the window no longer deletes it.
    m_contaNova = 0;
    // Saved: browsing again, the installments no longer typed into.
    gradeSomenteLeitura();
    // The id is read before carregarConta, which closes and reopens cdsConta.
    const QVariant id = cdsConta->value(QStringLiteral("ID"));
    reabrirLista();
    carregarConta(id);
    ui->pgControl->setCurrentWidget(ui->tsConsulta);
    return true;
}

bool TfrmConta::temParcelaPagaNoCache() const
{
    // An installment counts as paid when it has a paid value or its trimmed STATUS is "PG",
    // including changes not yet written.
    for (int r = 0; r < cdsParcela->rowCount(); ++r)
        if (!isNullValue(cdsParcela->rowValue(r, QStringLiteral("VALOR_PAGO")))
            || cdsParcela->rowValue(r, QStringLiteral("STATUS")).toString().trimmed() == QLatin1String("PG"))
            return true;
    return false;
}

void TfrmConta::btnDeletarClick()
{
    // The result is not checked here: the checks below run on whatever the dataset then holds.
    FieldBinding::commitAll(this);
    if (!cdsConta->isActive() || cdsConta->isEmpty())
        return;
    const int id = idContaAtual();
    const QString recusaPaga = QStringLiteral("Não é possível excluir pois exitem parcelas Pagas.");
    // The cache is checked first, and the database is read only when the cache shows no paid
    // installment, which covers payments stored from elsewhere.
    bool paga = temParcelaPagaNoCache();
    if (!paga) {
        FbTransaction leitura(*dm->Conexao);
        paga = ContaGravacao::contaTemParcelaPaga(leitura, id);
    }
    if (paga) {
        Msg::plain(recusaPaga, this);
        return;
    }
    // The account is linked to an order when ID_PEDIDO was stored or is now set; such an account
    // is removed by reversing the order.
    if (!isNullValue(cdsConta->oldValue(QStringLiteral("ID_PEDIDO"))) || !cdsConta->isNull(QStringLiteral("ID_PEDIDO"))) {
        Msg::plain(QStringLiteral("Para excluir este Financeiro é necessário ESTORNAR o Pedido"), this);
        return;
    }
    if (!Msg::confirm(QStringLiteral("Deseja realmente excluir Este Financeiro?"), this))
        return; // the window stays exactly as it was
    // While the question was open another workstation may have settled an
    // installment: the deletion checks again, under lock, and keeps it.
    try {
        FbTransaction transacao(*dm->Conexao);
        // excluirConta returns false when it finds a paid installment; then nothing is committed
        // and the refusal is shown.
        paga = !ContaGravacao::excluirConta(transacao, id);
        if (!paga)
            transacao.commit();
    } catch (const std::exception& e) {
        Msg::plain(QStringLiteral("Erro ao excluir os dados: ") + Msg::errorText(e), this);
        return;
    }
    if (paga) {
        Msg::plain(recusaPaga, this);
        return;
    }
    // Cleared before close(), so done() does not try to delete the same account again.
    if (m_contaNova == id)
        m_contaNova = 0;
    // Pending edits and cached updates of both datasets are dropped, so nothing of the deleted
    // account is written later.
    cdsConta->cancelPending();
    cdsConta->cancelUpdates();
    cdsConta->emptyDataSet();
    cdsParcela->cancelPending();
    cdsParcela->cancelUpdates();
    abrirParcelas(QVariant());
    reabrirLista();
    // close() runs done(); the button and field states set after it are what the shared window
    // shows when it is opened again.
    close();
    // Called only after the deletion is committed.
    FluxoCaixaLink::atualizar();
    ui->btnNovo->setEnabled(true);
    ui->btnEditar->setEnabled(true);
    ui->btnGravar->setEnabled(false);
    ui->btnDeletar->setEnabled(false);
    DesativarCampos();
    ui->pgControl->setCurrentWidget(ui->tsConsulta);
}

// --- counterpart

void TfrmConta::btnSelecionarClick()
{
    if (!cdsConta->isActive() || cdsConta->isEmpty())
        return;
    // ORIGEM, set by Novo from the kind, picks the customer or the supplier selector; any other
    // value opens neither.
    const QString origem = cdsConta->asString(QStringLiteral("ORIGEM")).trimmed();
    int id = -1;
    if (origem == QLatin1String("CLI"))
        id = TfrmCliente::Selecionar();
    else if (origem == QLatin1String("FOR"))
        id = TfrmFornecedor::Selecionar();
    else
        return;
    // A -1 from the selector leaves the counterpart as it was.
    if (id == -1)
        return;
    if (!cdsConta->isEditing())
        cdsConta->edit();
    // Setting ID_EMPRESA fires fieldChanged, so cdsContaIdEmpresaChange may refuse the pick.
    cdsConta->setValue(QStringLiteral("ID_EMPRESA"), id);
}

void TfrmConta::edtCodEmpresaDelete()
{
    // The Delete key clears the counterpart only while an account is loaded and its code field is
    // open to typing.
    if (!cdsConta->isActive() || cdsConta->isEmpty() || ui->edtCodEmpresa->isReadOnly()
        || !ui->edtCodEmpresa->isEnabled())
        return;
    if (!cdsConta->isEditing())
        cdsConta->edit();
    cdsConta->clearValue(QStringLiteral("ID_EMPRESA"));
}

void TfrmConta::cdsContaIdEmpresaChange(const QVariant& novo)
{
    // The cash-flow ledger joins an order's account to the order's customer:
    // once stored, the counterpart of such an account stays.
    const QVariant guardado = cdsConta->oldValue(QStringLiteral("ID_EMPRESA"));
    // The rule holds only for an account with a stored counterpart and an order; a new account, or
    // one without ID_PEDIDO, may change freely.
    if (isNullValue(guardado) || cdsConta->isNull(QStringLiteral("ID_PEDIDO")))
        return;
    // Example: stored 15, the user picks 22. The message shows and 15 is put back, which fires
    // this again with 15 and returns here. A cleared value is put back too.
    if (!isNullValue(novo) && novo.toLongLong() == guardado.toLongLong())
        return;
    Msg::plain(QStringLiteral("Não é possível alterar o cliente de uma Conta com Pedido Vinculado!"), this);
    cdsConta->setValue(QStringLiteral("ID_EMPRESA"), guardado);
}

bool TfrmConta::eventFilter(QObject* watched, QEvent* event)
{
    const auto type = event->type();
    // Focus lost to a popup, such as a context menu, does not count as leaving the field.
    if (type == QEvent::FocusOut && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
        if (watched == ui->edtBuscaFantasia)
            guarded(this, [this] { edtBuscaFantasiaExit(); });
        else if (watched == ui->edtBuscaFatura)
            guarded(this, [this] { edtBuscaFaturaExit(); });
        else if (watched == ui->edtValor && ui->edtValor->isEnabled())
            guarded(this, [this] { edtValorExit(); });
    } else if (type == QEvent::KeyPress && watched == ui->edtCodEmpresa
               && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        guarded(this, [this] { edtCodEmpresaDelete(); });
        // The Delete key is consumed, so the code edit never deletes text itself.
        return true;
    } else if (type == QEvent::MouseButtonDblClick && watched == ui->edtEmpresa) {
        if (ui->edtEmpresa->isEnabled())
            guarded(this, [this] { btnSelecionarClick(); });
        // The double-click is consumed even when the name field is disabled, where it selects
        // nothing.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// --- installments grid

RowStyle TfrmConta::dbGridDrawColumnCell(int row) const
{
    // The state is read from the cached row, so unsaved payments style the grid too.
    const QVariant pago = cdsParcela->rowValue(row, QStringLiteral("VALOR_PAGO"));
    const QVariant dataPagto = cdsParcela->rowValue(row, QStringLiteral("DATA_PAGTO"));
    const bool pg = cdsParcela->rowValue(row, QStringLiteral("STATUS")).toString().trimmed() == QLatin1String("PG");
    // An installment is open only when all three marks are empty and settled only when all three
    // are set; a row with only some of them is neither.
    const bool aberta = isNullValue(pago) && isNullValue(dataPagto) && !pg;
    const bool baixada = !isNullValue(pago) && !isNullValue(dataPagto) && pg;
    const QDate vencimento = cdsParcela->rowValue(row, QStringLiteral("DATA_VENC")).toDate();
    return rowStyle(installmentState(vencimento, aberta, baixada, Clock::today()));
}

void TfrmConta::dbGridParcelasDelete()
{
    // Works only in editing and with a current installment.
    if (!m_gradeEditavel || !cdsParcela->isActive() || cdsParcela->isEmpty())
        return;
    // Any STATUS, not only "PG", keeps the installment.
    if (!cdsParcela->isNull(QStringLiteral("STATUS"))) {
        Msg::plain(QStringLiteral("Não é possível excluir uma parcela Paga!"), this);
        return;
    }
    // The deletion stays in the cache until Gravar writes the pending installment changes.
    if (Msg::confirm(QStringLiteral("Deseja realmente excluir o item selecionado?"), this))
        cdsParcela->deleteRecord();
}

void TfrmConta::dbGridParcelasInsert()
{
    // A new installment of the loaded account, typed into the grid.
    if (!m_gradeEditavel || !cdsParcela->isActive() || !cdsConta->isActive() || cdsConta->isEmpty())
        return;
    // append fires newRecord, which gives the installment its key and the account id; post leaves
    // it in the cache for Gravar to write.
    cdsParcela->append();
    cdsParcela->setValue(QStringLiteral("DATA_VENC"), Clock::today());
    cdsParcela->post();
}

void TfrmConta::cdsParcelaAfterScroll()
{
    // btnReceber follows an installment with no STATUS. btnEstornar, only once the window was
    // opened for a reversal, follows one that has a STATUS.
    const bool linha = cdsParcela->isActive() && !cdsParcela->isEmpty();
    const bool aberta = linha && cdsParcela->isNull(QStringLiteral("STATUS"));
    // Nothing to settle without an installment (a new window, an account
    // without installments).
    ui->btnReceber->setEnabled(aberta);
    if (m_estornarLiberado)
        ui->btnEstornar->setEnabled(linha && !aberta);
}

// --- TfrmContaPagar

TfrmContaPagar::TfrmContaPagar(QWidget* parent) : TfrmConta(parent, false) {}
