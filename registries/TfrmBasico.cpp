#include "registries/TfrmBasico.h"

#include "ui_TfrmBasico.h"

#include "session/Tdm.h"
#include "data/Clock.h"
#include "data/DataChain.h"
#include "finance/FluxoCaixaCliente.h"
#include "finance/TfrmConta.h"
#include "ui/Bind.h"
#include "ui/EnterAsTab.h"
#include "ui/GridBinding.h"
#include "ui/ListFilter.h"
#include "ui/MessageService.h"
#include "ui/RecordPage.h"
#include "ui/UpperCaseInput.h"
#include "ui/WindowPlacement.h"

#include <QFocusEvent>
#include <QShowEvent>

TfrmBasico* frmBasico = nullptr;

namespace {

const QString MascaraCPF = QStringLiteral("999\\.999\\.999\\-99;0;_");
const QString MascaraCNPJ = QStringLiteral("99\\.999\\.999\\/9999\\-99;0;_");
const QString MascaraDDD = QStringLiteral("!\\(99\\);0;_");
const QString MascaraTelefone = QStringLiteral("!00000\\-0000;1;_");

// Every item of every order of the customer, emitted or not.
const QString SqlVendas = QStringLiteral(
    "SELECT P.ID AS NUM_PEDIDO, P.DATA, P.DATA_EMISS, I.VALORUNIT, I.QTDE, I.VALORTOTAL,\n"
    "  PROD.DESCRICAO, PROD.MARCA, PROD.EAN\n"
    "FROM ITENS_PEDIDO I\n"
    "LEFT JOIN PEDIDO P ON P.ID = I.ID_PEDIDO\n"
    "LEFT JOIN PRODUTO PROD ON PROD.ID = I.ID_PRODUTO\n"
    "WHERE P.ID_CLIENTE = :ID_CLIENTE");

} // namespace

FieldDef TfrmBasico::Campo(const QString& name, FieldType type, int size, bool required)
{
    return FieldDef::make(name, type, size, false, required);
}

TfrmBasico::TfrmBasico(QWidget* parent) : TfrmBasico(parent, Adiado{})
{
    inicializar();
}

TfrmBasico::TfrmBasico(QWidget* parent, Adiado) : QDialog(parent), ui(new Ui::TfrmBasico)
{
    construir();
    definirModos();
    ligarSinais();
}

TfrmBasico::~TfrmBasico()
{
    delete ui;
}

void TfrmBasico::construir()
{
    ui->setupUi(this);

    FbConnection* conexao = dm->Conexao;
    DataChain::make(this, conexao, QStringLiteral("Lista"), {}).assignTo(sqlLista, dspLista, cdsLista, dtsLista);
    DataChain::make(this, conexao, QStringLiteral("Cadastro"), {})
        .assignTo(sqlCadastro, dspCadastro, cdsCadastro, dtsCadastro);
    DataChain::make(this, conexao, QStringLiteral("ParcelasAberto"), FluxoCaixaCliente::sqlParcelasAberto())
        .assignTo(sqlParcelasAberto, dspParcelasAberto, cdsParcelasAberto, dtsParcelasAberto);
    DataChain::make(this, conexao, QStringLiteral("Vendas"), SqlVendas)
        .assignTo(sqlVendas, dspVendas, cdsVendas, dtsVendas);
    DefinirConsultas(QStringLiteral("CLIENTE"), QStringLiteral("SELECT * FROM CLIENTE"),
                     QStringLiteral("SELECT * FROM CLIENTE WHERE ID = :ID"));
    // No record until the "Cadastro" page first shows one.
    cdsCadastro->setParam(QStringLiteral("ID"), QVariant());

    const QVector<FieldDef> campos = {
        Campo("ID", FieldType::Integer, 0, true),
        Campo("FANTASIA", FieldType::String, 50),
        Campo("RAZAOSOCIAL", FieldType::String, 100),
        Campo("CNPJ", FieldType::FixedString, 14),
        Campo("OBS", FieldType::String, 1000),
        Campo("INATIVO", FieldType::FixedString, 10),
        Campo("DDD", FieldType::String, 2),
        Campo("TELEFONE", FieldType::String, 20),
        Campo("EMAIL", FieldType::String, 200),
        Campo("ENDERECO", FieldType::String, 50),
        Campo("NUMERO", FieldType::String, 10),
        Campo("CIDADE", FieldType::String, 100),
        Campo("BAIRRO", FieldType::String, 100),
        Campo("CEP", FieldType::FixedString, 8),
        Campo("ESTADO", FieldType::FixedString, 2),
    };
    for (const FieldDef& f : campos) {
        cdsLista->defineField(f);
        cdsCadastro->defineField(f);
    }
    cdsCadastro->defineField(Campo("TIPO", FieldType::FixedString, 2));

    for (const FieldDef& f : {Campo("ID", FieldType::Integer, 0, true), Campo("FATURA", FieldType::String, 50),
                              Campo("DATA_VENC", FieldType::Date), Campo("DIAS_ATRASO", FieldType::Integer),
                              Campo("MOVIMENTACAO", FieldType::FixedString, 7, true),
                              Campo("TIPO", FieldType::FixedString, 1), Campo("VALOR", FieldType::Decimal),
                              Campo("PEDIDO", FieldType::Integer), Campo("ID_CONTA", FieldType::Integer)})
        cdsParcelasAberto->defineField(f);
    cdsParcelasAberto->setCurrency(QStringLiteral("VALOR"));
    cdsParcelasAberto->addAggregate(QStringLiteral("VALOR_TOTAL"), QStringLiteral("SUM(VALOR)"));
    cdsParcelasAberto->setParam(QStringLiteral("ID_CLIENTE"), QVariant());

    for (const FieldDef& f : {Campo("NUM_PEDIDO", FieldType::Integer), Campo("DATA", FieldType::Date),
                              Campo("DATA_EMISS", FieldType::Date), Campo("VALORUNIT", FieldType::Decimal),
                              Campo("QTDE", FieldType::Decimal), Campo("VALORTOTAL", FieldType::Decimal),
                              Campo("DESCRICAO", FieldType::String, 100), Campo("MARCA", FieldType::String, 100),
                              Campo("EAN", FieldType::String, 14)})
        cdsVendas->defineField(f);
    cdsVendas->setParam(QStringLiteral("ID_CLIENTE"), QVariant());

    // Record page
    bindText(ui->edtCodigo, dtsCadastro, QStringLiteral("ID"));
    bndDocumento = bindMask(ui->edtCnpj, dtsCadastro, QStringLiteral("CNPJ"), {});
    bindText(ui->edtFantasia, dtsCadastro, QStringLiteral("FANTASIA"), Upper);
    bindText(ui->edtRazaoSocial, dtsCadastro, QStringLiteral("RAZAOSOCIAL"), Upper);
    bindCombo(ui->cbTipo, dtsCadastro, QStringLiteral("TIPO"));
    bindMask(ui->edtDDD, dtsCadastro, QStringLiteral("DDD"), MascaraDDD);
    bindMask(ui->edtTelefone, dtsCadastro, QStringLiteral("TELEFONE"), MascaraTelefone);
    bindText(ui->edtEmail, dtsCadastro, QStringLiteral("EMAIL"));
    bindText(ui->edtCEP, dtsCadastro, QStringLiteral("CEP"));
    bindText(ui->edtEndereco, dtsCadastro, QStringLiteral("ENDERECO"), Upper);
    bindText(ui->edtNumero, dtsCadastro, QStringLiteral("NUMERO"));
    bindText(ui->edtBairro, dtsCadastro, QStringLiteral("BAIRRO"), Upper);
    bindText(ui->edtCidade, dtsCadastro, QStringLiteral("CIDADE"));
    bindText(ui->edtEstado, dtsCadastro, QStringLiteral("ESTADO"), Upper);
    bindMemo(ui->edtObs, dtsCadastro, QStringLiteral("OBS"));
    setUpperCaseInput(ui->edtBuscaFantasia);
    // Enter in a search box moves on, which runs the search.
    installEnterAsTab(ui->edtBuscaFantasia);
    installEnterAsTab(ui->edtBuscaCnpj);

    // Grids
    gridLista = bindGrid(ui->dbGrid, dtsLista,
                         {GridColumn("ID", "#").withWidth(50), GridColumn("FANTASIA").withWidth(200),
                          GridColumn("RAZAOSOCIAL", "RAZÃO SOCIAL").withWidth(240), GridColumn("CNPJ").withWidth(130),
                          GridColumn("DDD").withWidth(40), GridColumn("TELEFONE").withWidth(100),
                          GridColumn("EMAIL").withWidth(180), GridColumn("ENDERECO").withWidth(200),
                          GridColumn("NUMERO").withWidth(70), GridColumn("CIDADE").withWidth(140),
                          GridColumn("BAIRRO").withWidth(140), GridColumn("CEP").withWidth(80),
                          GridColumn("ESTADO").withWidth(60), GridColumn("OBS").withWidth(200)});
    gridLista->setRowStyle([this](int row) { return rowStyle(dbGridDrawColumnCell(row)); });

    gridParcelas = bindGrid(ui->dbCliente, dtsParcelasAberto,
                            {GridColumn("ID", "CÓD. PARCELA").withWidth(110), GridColumn("FATURA").withWidth(330),
                             GridColumn("ID_CONTA", "CÓD. CONTA").withWidth(100),
                             GridColumn("DATA_VENC", "DATA VENC.").withWidth(110),
                             GridColumn("DIAS_ATRASO", "DIAS EM ATRASO").withWidth(120),
                             GridColumn("VALOR", "R$VALOR").withWidth(130)});
    gridParcelas->setRowStyle([this](int row) { return rowStyle(dbClienteDrawColumnCell(row)); });

    gridHistorico = bindGrid(ui->dbGridHistorico, dtsVendas,
                             {GridColumn("NUM_PEDIDO", "Nº. PEDIDO").withWidth(90), GridColumn("DATA").withWidth(90),
                              GridColumn("DESCRICAO").withWidth(300),
                              GridColumn("DATA_EMISS", "DATA EMISS.").withWidth(100),
                              GridColumn("VALORUNIT", "R$ VALOR UNIT.").asMoney().withWidth(120),
                              GridColumn("QTDE").withWidth(70),
                              GridColumn("VALORTOTAL", "R$ VALOR TOTAL").asMoney().withWidth(120),
                              GridColumn("EAN").withWidth(120)});
    gridHistorico->setRowStyle([this](int row) { return rowStyle(dbGridHistoricoDrawColumnCell(row)); });

    bindAggregate(ui->edtSaldoDevedor, dtsParcelasAberto, QStringLiteral("VALOR_TOTAL"), true);

    ui->pgControl->setTabVisible(ui->pgControl->indexOf(ui->pgCrediario), false);
    ui->pgControl->setTabVisible(ui->pgControl->indexOf(ui->pgHistorico), false);

    DefinirTamanho(1047, 584);
}

void TfrmBasico::definirModos()
{
    paginaCadastro = new RecordPage(this, [this] { return CamposDoRegistro(); });
    paginaCadastro->setMode(RecordPage::Insert, {{ui->btnGravar, true},
                                                 {ui->btnDeletar, false},
                                                 {ui->btnNovo, false},
                                                 RecordPage::controls(true)});
    paginaCadastro->setMode(RecordPage::Edit, {{ui->btnGravar, true},
                                               {ui->btnDeletar, true},
                                               {ui->btnNovo, false},
                                               RecordPage::controls(true)});
    paginaCadastro->setMode(RecordPage::Browse, {{ui->btnGravar, false},
                                                 {ui->btnDeletar, false},
                                                 {ui->cbInativo, false},
                                                 {ui->btnNovo, true},
                                                 RecordPage::controls(false)});
}

void TfrmBasico::ligarSinais()
{
    // Through the handler's pointer, so that a registry screen's override runs.
    auto handler = [this](void (TfrmBasico::*method)()) { return guardedHandler(this, method); };
    connect(ui->pgControl, &QTabWidget::currentChanged, this, &TfrmBasico::paginaMostrada);
    connect(ui->btnNovo, &QPushButton::clicked, this, handler(&TfrmBasico::btnNovoClick));
    connect(ui->btnEditar, &QPushButton::clicked, this, handler(&TfrmBasico::btnEditarClick));
    connect(ui->btnGravar, &QPushButton::clicked, this, handler(&TfrmBasico::btnGravarClick));
    connect(ui->btnDeletar, &QPushButton::clicked, this, handler(&TfrmBasico::btnDeletarClick));
    connect(ui->btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->btnLimparFiltros, &QPushButton::clicked, this, handler(&TfrmBasico::btnLimparFiltrosClick));
    connect(ui->btnReceber, &QPushButton::clicked, this, handler(&TfrmBasico::btnReceberClick));
    connect(ui->cbExibirInativo, &QCheckBox::clicked, this, handler(&TfrmBasico::cbExibirInativoClick));
    connect(ui->cbInativo, &QCheckBox::clicked, this, handler(&TfrmBasico::cbInativoClick));
    // Picking an item counts as leaving the box: captions follow at once.
    connect(ui->cbTipo, &QComboBox::activated, this, handler(&TfrmBasico::cbTipoExit));
    connect(gridLista, &GridBinding::doubleClicked, this, handler(&TfrmBasico::dbGridDblClick));

    // Errors here go back to the caller (append, the binding's commit), which reports them.
    connect(cdsCadastro, &ClientDataSet::newRecord, this, [this] { cdsCadastroNewRecord(); });
    connect(cdsCadastro, &ClientDataSet::fieldChanged, this, [this](const QString& field) {
        if (field == QLatin1String("CNPJ"))
            cdsCadastroCNPJChange();
        else if (field == QLatin1String("CEP"))
            cdsCadastroCEPChange();

    });

    for (QWidget* w : {static_cast<QWidget*>(ui->edtBuscaFantasia), static_cast<QWidget*>(ui->edtBuscaCnpj),
                       static_cast<QWidget*>(ui->edtCnpj), static_cast<QWidget*>(ui->cbTipo)})
        w->installEventFilter(this);
}

void TfrmBasico::DefinirConsultas(const QString& table, const QString& listSql, const QString& recordSql)
{
    consultaLista = listSql;
    sqlLista->setSql(listSql);
    dspLista->setTableName(table);
    sqlCadastro->setSql(recordSql);
    dspCadastro->setTableName(table);
}

void TfrmBasico::DefinirTamanho(int width, int height)
{
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    resize(width, height);
    setFixedFrame(this);
}

void TfrmBasico::inicializar()
{
    cdsLista->open();
    ConfigurarComponentes();
    ConfigurarDatasets();
}

void TfrmBasico::ConfigurarComponentes()
{
    ui->pgControl->setCurrentWidget(ui->pgConsulta);
    ui->btnGravar->setEnabled(false);
    ui->btnDeletar->setEnabled(false);
}

void TfrmBasico::ConfigurarDatasets()
{
}

bool TfrmBasico::ValidarCampos()
{
    return true;
}

QList<QWidget*> TfrmBasico::CamposDoRegistro() const
{
    return {ui->edtFantasia, ui->edtRazaoSocial, ui->edtCnpj, ui->cbInativo, ui->edtObs,
            ui->edtDDD,      ui->edtTelefone,    ui->edtEmail, ui->edtEndereco, ui->edtNumero,
            ui->edtCidade,   ui->edtBairro,      ui->edtEstado, ui->edtCEP,     ui->cbTipo};
}

void TfrmBasico::AtivarCampos()
{
    paginaCadastro->setControlsEnabled(true);
}

void TfrmBasico::DesativarCampos()
{
    paginaCadastro->setControlsEnabled(false);
}

void TfrmBasico::ModoNavegacao()
{
    paginaCadastro->enter(RecordPage::Browse);
}

// --- pages

void TfrmBasico::AtivarPagina(QWidget* page)
{
    if (ui->pgControl->currentWidget() == page)
        paginaMostrada(ui->pgControl->indexOf(page));
    else
        ui->pgControl->setCurrentWidget(page);
}

void TfrmBasico::paginaMostrada(int index)
{
    QWidget* page = ui->pgControl->widget(index);
    guarded(this, [this, page] {
        if (page == ui->pgConsulta)
            pgConsultaShow();
        else if (page == ui->pgCadastro)
            pgCadastroShow();
        else if (page == ui->pgCrediario)
            pgCrediarioShow();
        else if (page == ui->pgHistorico)
            pgHistoricoShow();
    });
}

void TfrmBasico::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        guarded(this, [this] { FormShow(); });
}

void TfrmBasico::FormShow()
{
    centerOnMainWindow(this);
    AtivarPagina(ui->pgConsulta);
}

void TfrmBasico::done(int result)
{
    FormClose();
    QDialog::done(result);
}

void TfrmBasico::FormClose()
{
    // Nothing typed survives the window, sent or not; it opens again browsing.
    paginaCadastro->cancel({cdsCadastro});
}

void TfrmBasico::pgConsultaShow()
{
    cdsLista->refresh();
    ui->pgControl->setTabVisible(ui->pgControl->indexOf(ui->pgCrediario), false);
    ui->pgControl->setTabVisible(ui->pgControl->indexOf(ui->pgHistorico), false);
}

void TfrmBasico::pgCadastroShow()
{
    // A record being typed (or whose save the database refused) stays on
    // screen until it is saved or the window is closed.
    if (!cdsCadastro->isEditing() && !cdsCadastro->hasChanges()) {
        cdsCadastro->close();
        if (!cdsLista->isEmpty())
            cdsCadastro->setParam(QStringLiteral("ID"), cdsLista->value(QStringLiteral("ID")));
        cdsCadastro->open();
        CarregarMarcacoes();
    }
    const bool abas = ExibirAbasCliente();
    ui->pgControl->setTabVisible(ui->pgControl->indexOf(ui->pgCrediario), abas);
    ui->pgControl->setTabVisible(ui->pgControl->indexOf(ui->pgHistorico), abas);
    AplicarTipo(ui->cbTipo->currentText());
}

void TfrmBasico::pgCrediarioShow()
{
    if (!cdsCadastro->isActive() || cdsCadastro->isEmpty())
        return;
    cdsParcelasAberto->close();
    cdsParcelasAberto->setParam(QStringLiteral("ID_CLIENTE"), cdsCadastro->value(QStringLiteral("ID")));
    cdsParcelasAberto->open();
}

void TfrmBasico::btnReceberClick()
{
    if (!frmConta || !cdsParcelasAberto->isActive() || cdsParcelasAberto->isEmpty())
        return;
    if (cdsParcelasAberto->asString(QStringLiteral("TIPO")).trimmed() != QLatin1String("R"))
        return;
    frmConta->Baixar(cdsParcelasAberto->asString(QStringLiteral("ID_CONTA")),
                     cdsParcelasAberto->asString(QStringLiteral("ID")), QStringLiteral("R"));
}

void TfrmBasico::pgHistoricoShow()
{
    if (!cdsCadastro->isActive() || cdsCadastro->isEmpty())
        return;
    cdsVendas->close();
    cdsVendas->setParam(QStringLiteral("ID_CLIENTE"), cdsCadastro->value(QStringLiteral("ID")));
    cdsVendas->open();
}

// --- person type

void TfrmBasico::cbTipoExit()
{
    AplicarTipo(ui->cbTipo->currentText());
}

void TfrmBasico::AplicarTipo(const QString& tipo)
{
    const bool pf = tipo == QLatin1String("PF");
    ui->lblCpfCnpj->setText(pf ? QStringLiteral("CPF") : QStringLiteral("CNPJ"));
    ui->lblNomeFantasia->setText(pf ? QStringLiteral("NOME") : QStringLiteral("FANTASIA"));
    ui->lblRazaoSocial->setText(pf ? QStringLiteral("NOME COMPLETO") : QStringLiteral("RAZÃO SOCIAL"));
    if (bndDocumento)
        bndDocumento->setEditMask(pf ? MascaraCPF : MascaraCNPJ);
}

// --- list

void TfrmBasico::dbGridDblClick()
{
    if (m_modoSelecao) {
        if (cdsLista->isEmpty())
            return;
        m_idSelecionado = int(cdsLista->asInteger(QStringLiteral("ID")));
        accept();
        return;
    }
    // Another row picked while a record is being edited: its changes go
    // only when the user says so.
    const bool pendente = cdsCadastro->isEditing() || cdsCadastro->hasChanges();
    if (pendente && !cdsLista->isEmpty()
        && !sameValue(cdsLista->value(QStringLiteral("ID")), cdsCadastro->value(QStringLiteral("ID")))) {
        if (Msg::confirm(QStringLiteral("O registro em edição tem alterações não gravadas. "
                                        "Deseja descartá-las e abrir o registro escolhido?"),
                         this)) {
            cdsCadastro->cancelUpdates();
            ModoNavegacao();
        }
    }
    AtivarPagina(ui->pgCadastro);
}

int TfrmBasico::ExecutarSelecao(TfrmBasico& frm)
{
    frm.m_modoSelecao = true;
    frm.m_idSelecionado = -1;
    const bool escolheu = frm.exec() == QDialog::Accepted;
    frm.m_modoSelecao = false;
    return escolheu ? frm.m_idSelecionado : -1;
}

void TfrmBasico::AplicarFiltro(const QString& expression)
{
    ListFilter::apply(cdsLista, expression);
}

void TfrmBasico::FiltrarIgual(const QString& field, const QString& text)
{
    if (text.isEmpty())
        return;
    AplicarFiltro(ListFilter::equal(field, text));
}

void TfrmBasico::edtBuscaFantasiaExit()
{
    cdsLista->setFiltered(false);
    const QString text = ui->edtBuscaFantasia->text();
    if (text.isEmpty())
        return;
    const QString q = ListFilter::containing(text);
    AplicarFiltro(QStringLiteral("FANTASIA LIKE ") + q + QStringLiteral(" OR RAZAOSOCIAL LIKE ") + q);
}

void TfrmBasico::edtBuscaCnpjExit()
{
    FiltrarIgual(QStringLiteral("CNPJ"), ui->edtBuscaCnpj->text());
}

void TfrmBasico::btnLimparFiltrosClick()
{
    cdsLista->setFiltered(false);
    ui->edtBuscaFantasia->clear();
    ui->edtBuscaCnpj->clear();
}

void TfrmBasico::FiltrarInativos()
{
    cdsLista->close();
    QString sql = consultaLista;
    // A row without the flag counts as active.
    if (!ui->cbExibirInativo->isChecked())
        sql += QStringLiteral(" WHERE INATIVO IS DISTINCT FROM 'T'");
    sqlLista->setSql(sql);
    cdsLista->open();
}

// --- record buttons

void TfrmBasico::btnNovoClick()
{
    paginaCadastro->insert(cdsCadastro);
    CarregarMarcacoes();
    // A new row has no type yet: the mask of the record viewed before must
    // not keep a CNPJ from being typed.
    AplicarTipo(ui->cbTipo->currentText());
}

void TfrmBasico::btnEditarClick()
{
    paginaCadastro->edit(cdsCadastro);
    CarregarMarcacoes();
}

void TfrmBasico::btnGravarClick()
{
    // Text still in an edit belongs to the record (a value the field
    // refuses has been reported already).
    if (!FieldBinding::commitAll(this))
        return;
    if (!ValidarCampos())
        return;
    // The stored document is checked as stored, whatever the mask shows: an
    // invalid one is never saved without a word (it may still be saved).
    conferirDocumento(true);
    const QString prefixo = QStringLiteral("Erro ao gravar os dados: ");
    if (!paginaCadastro->save(prefixo, [this] { AntesDeGravar(); }))
        return;
    if (!GravarAlteracoes(prefixo))
        RecordPage::resumeEditing(cdsCadastro);
}

void TfrmBasico::btnDeletarClick()
{
    Excluir(QStringLiteral("Deseja realmente excluir o registro selecionado?"));
}

void TfrmBasico::Excluir(const QString& pergunta)
{
    const auto excluido = paginaCadastro->remove(
        cdsCadastro, pergunta, [this] { return GravarAlteracoes(QStringLiteral("Erro ao excluir o registro: ")); });
    // A delete the database refused (the customer has orders, say) leaves
    // the record as it was: the page goes back to browsing it.
    if (excluido == RecordPage::Deletion::Refused)
        ModoNavegacao();
}

void TfrmBasico::AplicarAlteracoes()
{
    cdsCadastro->applyUpdates();
}

bool TfrmBasico::GravarAlteracoes(const QString& prefixoErro)
{
    const QVariant id = cdsCadastro->isActive() ? cdsCadastro->value(QStringLiteral("ID")) : QVariant();
    if (!paginaCadastro->save(prefixoErro, [this] { AplicarAlteracoes(); }))
        return false;
    ModoNavegacao();
    guarded(this, [this, &id] {
        // Reload the record just written (a new one included), then the list.
        if (id.isValid())
            cdsCadastro->setParam(QStringLiteral("ID"), id);
        cdsCadastro->refresh();
        CarregarMarcacoes();
        AtivarPagina(ui->pgConsulta);
        if (id.isValid())
            cdsLista->locate(QStringLiteral("ID"), id);
    });
    return true;
}

void TfrmBasico::cbInativoClick()
{
    GravarMarcacao(ui->cbInativo, QStringLiteral("INATIVO"));
}

void TfrmBasico::CarregarMarcacoes()
{
    MarcarPeloCampo(ui->cbInativo, QStringLiteral("INATIVO"));
}

void TfrmBasico::MarcarPeloCampo(QCheckBox* box, const QString& field)
{
    const bool marcado = cdsCadastro->isActive() && cdsCadastro->hasField(field)
                         && cdsCadastro->asString(field).trimmed() == QLatin1String("T");
    box->setChecked(marcado);
}

void TfrmBasico::GravarMarcacao(QCheckBox* box, const QString& field)
{
    if (cdsCadastro->isEditing())
        cdsCadastro->setValue(field, box->isChecked() ? QStringLiteral("T") : QStringLiteral("F"));
}

void TfrmBasico::cdsCadastroNewRecord()
{
    if (!geradorID.isEmpty())
        cdsCadastro->setValue(QStringLiteral("ID"), dm->GerarNovoID(geradorID));
}

// --- row states (colours and fonts come from the one mapping in rowStyle)

RowState TfrmBasico::dbGridDrawColumnCell(int row) const
{
    if (!cdsLista->hasField(QStringLiteral("INATIVO")))
        return RowState::Normal;
    // CHAR(10) flags come back padded with blanks.
    const bool inativo = cdsLista->rowValue(row, QStringLiteral("INATIVO")).toString().trimmed() == QLatin1String("T");
    return inativo ? RowState::Inactive : RowState::Normal;
}

RowState TfrmBasico::dbClienteDrawColumnCell(int row) const
{
    if (cdsParcelasAberto->isEmpty())
        return RowState::Normal;
    const QDate vencimento = cdsParcelasAberto->rowValue(row, QStringLiteral("DATA_VENC")).toDate();
    // Every row of this list is open.
    return installmentState(vencimento, true, false, Clock::today());
}

RowState TfrmBasico::dbGridHistoricoDrawColumnCell(int row) const
{
    const QVariant emissao = cdsVendas->rowValue(row, QStringLiteral("DATA_EMISS"));
    return emissao.isValid() && !emissao.isNull() ? RowState::Emitted : RowState::Normal;
}

bool TfrmBasico::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut
        && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
        if (watched == ui->edtBuscaFantasia)
            guarded(this, [this] { edtBuscaFantasiaExit(); });
        else if (watched == ui->edtBuscaCnpj)
            guarded(this, [this] { edtBuscaCnpjExit(); });
        else if (watched == ui->cbTipo)
            guarded(this, [this] { cbTipoExit(); });
        else if (watched == ui->edtCnpj)
            guarded(this, [this] {
                // The check reads the field: the typed text goes in first.
                if (bndDocumento)
                    bndDocumento->commit();
                edtCnpjExit();
            });
    }
    return QDialog::eventFilter(watched, event);
}
