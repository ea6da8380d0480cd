#include "registries/TfrmProduto.h"

#include "ui_TfrmProduto.h"

#include "session/Tdm.h"
#include "data/DataChain.h"
#include "registries/MargemBinding.h"
#include "registries/PercentualComissao.h"
#include "registries/ProdutoMargem.h"
#include "agenda/AgendaProfissionais.h"
#include "data/FbConnection.h"
#include "ui/Bind.h"
#include "ui/GridBinding.h"
#include "ui/ListFilter.h"
#include "ui/MessageService.h"
#include "ui/PageShow.h"
#include "ui/RecordPage.h"
#include "ui/UpperCaseInput.h"
#include "ui/WindowPlacement.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>

TfrmProduto* frmProduto = nullptr;

namespace {

const QString SqlListaAtivos = QStringLiteral("SELECT * FROM PRODUTO  WHERE INATIVO <> 'T'");
const QString SqlListaTodos = QStringLiteral("SELECT * FROM PRODUTO");
const QString SqlProduto = QStringLiteral("SELECT * FROM PRODUTO WHERE ID = :ID");

std::optional<Decimal> decimalOuVazio(const ClientDataSet* ds, const QString& field)
{
    if (ds->isNull(field))
        return std::nullopt;
    return ds->asDecimal(field);
}

} // namespace

TfrmProduto::TfrmProduto(QWidget* parent) : QDialog(parent), ui(new Ui::TfrmProduto)
{
    construir();
    definirModos();
    ligarSinais();
    cdsListaProduto->open();
}

TfrmProduto::~TfrmProduto()
{
    delete ui;
}

void TfrmProduto::construir()
{
    ui->setupUi(this);

    const QString produto = QStringLiteral("PRODUTO");
    DataChain::make(this, dm->Conexao, QStringLiteral("ListaProduto"), SqlListaAtivos, produto)
        .assignTo(sqlListaProduto, dspListaProduto, cdsListaProduto, dtsListaProduto);
    DataChain::make(this, dm->Conexao, QStringLiteral("Produto"), SqlProduto, produto)
        .assignTo(sqlProduto, dspProduto, cdsProduto, dtsProduto);

    const QVector<FieldDef> campos = {
        FieldDef::make("ID", FieldType::Integer),
        FieldDef::make("DESCRICAO", FieldType::String, 100),
        FieldDef::make("MARCA", FieldType::String, 100),
        FieldDef::make("VALORUNIT", FieldType::Decimal, 0, true),
        FieldDef::make("INATIVO", FieldType::FixedString, 1),
        FieldDef::make("CUSTO", FieldType::Decimal, 0, true),
        FieldDef::make("LUCRO", FieldType::Decimal),
        FieldDef::make("COMPLEMENTO", FieldType::String, 100),
        FieldDef::make("EAN", FieldType::String, 14),
        FieldDef::make("TIPO", FieldType::String, 50),
        FieldDef::make("GRUPO", FieldType::String, 100),
        FieldDef::make("OBS", FieldType::String, 1000),
        FieldDef::make("UNIDMED", FieldType::String, 10),
    };
    for (const FieldDef& f : campos) {
        cdsListaProduto->defineField(f);
        cdsProduto->defineField(f);
    }
    cdsProduto->defineField(FieldDef::make("ID_EMP", FieldType::Integer));
    cdsProduto->defineField(FieldDef::make("DURACAO", FieldType::Integer));
    cdsProduto->defineField(FieldDef::make("COMISSAO", FieldType::Decimal));
    cdsProduto->setParam(QStringLiteral("ID"), 0);

    bindText(ui->edtCodigo, dtsProduto, QStringLiteral("ID"));
    bindText(ui->edtDescricao, dtsProduto, QStringLiteral("DESCRICAO"), Upper);
    bindText(ui->edtUn, dtsProduto, QStringLiteral("UNIDMED"), Upper);
    bindText(ui->edtComplemento, dtsProduto, QStringLiteral("COMPLEMENTO"), Upper);
    bindText(ui->edtEan, dtsProduto, QStringLiteral("EAN"), Upper);
    bindCombo(ui->cbTipoProduto, dtsProduto, QStringLiteral("TIPO"));
    bindText(ui->edtGrupo, dtsProduto, QStringLiteral("GRUPO"), Upper);
    bindText(ui->edtMarca, dtsProduto, QStringLiteral("MARCA"), Upper);
    bindMemo(ui->memoObs, dtsProduto, QStringLiteral("OBS"));
    bindCurrency(ui->edtCusto, dtsProduto, QStringLiteral("CUSTO"));
    new MargemBinding(ui->edtLucro, dtsProduto, QStringLiteral("LUCRO"));
    bindCurrency(ui->edtValorUnit, dtsProduto, QStringLiteral("VALORUNIT"));

    for (QLineEdit* busca : {ui->edtBuscaCod, ui->edtBuscaEAN, ui->edtBuscaDescricao, ui->edtBuscaGrupo,
                             ui->edtBuscaMarca})
        setUpperCaseInput(busca);

    gridLista = bindGrid(ui->dbGrid, dtsListaProduto,
                         {GridColumn("ID", "#").withWidth(60), GridColumn("DESCRICAO", "DESCRIÇÃO").withWidth(330),
                          GridColumn("MARCA").withWidth(150), GridColumn("CUSTO", "R$CUSTO").asMoney().withWidth(110),
                          GridColumn("VALORUNIT", "R$ VALOR UNIT.").asMoney().withWidth(120)});
    gridLista->setRowStyle([this](int row) { return rowStyle(dbGridDrawColumnCell(row)); });

    criarCamposDoServico();

    ui->pgControl->setCurrentWidget(ui->pgConsulta);
    resize(824, 597);
    setFixedFrame(this);
}

void TfrmProduto::criarCamposDoServico()
{
    auto novoCampo = [this](const char* nome, const char* legenda, int coluna) {
        auto* rotulo = new QLabel(QString::fromUtf8(legenda), ui->grpValores);
        rotulo->setObjectName(QStringLiteral("lbl") + QString::fromLatin1(nome + 3));
        auto* campo = new QLineEdit(ui->grpValores);
        campo->setObjectName(QString::fromLatin1(nome));
        campo->setFixedWidth(100);
        campo->setMaxLength(10);
        campo->setEnabled(false);
        rotulo->setBuddy(campo);
        ui->gridValores->addWidget(rotulo, 0, coluna);
        ui->gridValores->addWidget(campo, 1, coluna);
        return campo;
    };
    edtDuracao = novoCampo("edtDuracao", "DURAÇÃO (min)", 4);
    edtDuracao->setToolTip(QStringLiteral("Tempo do serviço na agenda; vazio para produtos"));
    edtComissao = novoCampo("edtComissao", "COMISSÃO (%)", 5);
    edtComissao->setToolTip(QStringLiteral("Comissão deste serviço; vazio usa a do profissional"));
    setTabOrder(ui->edtValorUnit, edtDuracao);
    setTabOrder(edtDuracao, edtComissao);
}

void TfrmProduto::carregarCamposDoServico()
{
    const bool temRegistro = cdsProduto->isActive() && !cdsProduto->isEmpty();
    const QVariant duracao = temRegistro && cdsProduto->hasField(QStringLiteral("DURACAO"))
                                 ? cdsProduto->value(QStringLiteral("DURACAO"))
                                 : QVariant();
    edtDuracao->setText(isNullValue(duracao) ? QString() : QString::number(duracao.toLongLong()));
    edtComissao->setText(temRegistro && cdsProduto->hasField(QStringLiteral("COMISSAO"))
                             ? PercentualComissao::texto(cdsProduto->value(QStringLiteral("COMISSAO")))
                             : QString());
}

bool TfrmProduto::gravarCamposDoServico()
{
    QVariant duracao;
    const QString textoDuracao = edtDuracao->text().trimmed();
    if (!textoDuracao.isEmpty()) {
        const AgendaProfissionais::Horarios h = AgendaProfissionais::horarios(*dm->Conexao);
        bool numero = false;
        const int minutos = textoDuracao.toInt(&numero);
        const QString motivo = numero ? AgendaProfissionais::motivoDuracaoInvalida(minutos, h.minutos, h.minutosDoDia())
                                      : AgendaProfissionais::motivoDuracaoInvalida(0, h.minutos, h.minutosDoDia());
        if (!motivo.isEmpty()) {
            Msg::information(motivo, this);
            edtDuracao->setFocus();
            return false;
        }
        duracao = minutos;
    }
    const auto comissao = PercentualComissao::ler(edtComissao->text());
    if (!comissao.valido) {
        Msg::information(comissao.motivo, this);
        edtComissao->setFocus();
        return false;
    }
    cdsProduto->setValue(QStringLiteral("DURACAO"), duracao);
    cdsProduto->setValue(QStringLiteral("COMISSAO"),
                         comissao.valor ? QVariant::fromValue(*comissao.valor) : QVariant());
    return true;
}

void TfrmProduto::definirModos()
{
    m_pagina = new RecordPage(this, [this]() -> QList<QWidget*> {
        return {ui->edtDescricao, ui->edtUn,    ui->cbInativo, ui->edtComplemento, ui->edtEan,   ui->edtGrupo,
                ui->cbTipoProduto, ui->edtMarca, ui->memoObs,  ui->edtCusto,       ui->edtLucro, ui->edtValorUnit,
                edtDuracao,        edtComissao};
    });
    // A new product keeps "Deletar" as it was; editing one also frees "INATIVO".
    m_pagina->setMode(RecordPage::Insert,
                      {{ui->btnGravar, true}, {ui->btnNovo, false}, RecordPage::controls(true)});
    m_pagina->setMode(RecordPage::Edit, {{ui->btnGravar, true},
                                         {ui->btnDeletar, true},
                                         {ui->cbInativo, true},
                                         {ui->btnNovo, false},
                                         RecordPage::controls(true)});
    m_pagina->setMode(RecordPage::Browse, {{ui->btnGravar, false},
                                           {ui->btnDeletar, false},
                                           {ui->btnNovo, true},
                                           RecordPage::controls(false)});
}

void TfrmProduto::ligarSinais()
{
    auto handler = [this](void (TfrmProduto::*method)()) { return guardedHandler(this, method); };
    connect(ui->pgControl, &QTabWidget::currentChanged, this, &TfrmProduto::paginaMostrada);
    connect(ui->btnNovo, &QPushButton::clicked, this, handler(&TfrmProduto::btnNovoClick));
    connect(ui->btnEditar, &QPushButton::clicked, this, handler(&TfrmProduto::btnEditarClick));
    connect(ui->btnGravar, &QPushButton::clicked, this, handler(&TfrmProduto::btnGravarClick));
    connect(ui->btnDeletar, &QPushButton::clicked, this, handler(&TfrmProduto::btnDeletarClick));
    connect(ui->btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->btnLimparFiltros, &QPushButton::clicked, this, handler(&TfrmProduto::btnLimparFiltrosClick));
    connect(ui->cbExibirInativo, &QCheckBox::clicked, this, handler(&TfrmProduto::cbExibirInativoClick));
    connect(ui->cbInativo, &QCheckBox::clicked, this, handler(&TfrmProduto::cbInativoClick));
    connect(gridLista, &GridBinding::doubleClicked, this, handler(&TfrmProduto::dbGridDblClick));

    // Raised errors go back to the caller (append, a binding's commit), which reports them.
    connect(cdsProduto, &ClientDataSet::newRecord, this, [this] { cdsProdutoNewRecord(); });
    connect(cdsProduto, &ClientDataSet::fieldChanged, this, [this](const QString& field) {
        if (field == QLatin1String("CUSTO"))
            cdsProdutoCUSTOChange();
        else if (field == QLatin1String("VALORUNIT"))
            cdsProdutoVALORUNITChange();
    });

    for (QWidget* w : {ui->edtBuscaCod, ui->edtBuscaEAN, ui->edtBuscaDescricao, ui->edtBuscaGrupo, ui->edtBuscaMarca})
        w->installEventFilter(this);
}

// --- window and pages

void TfrmProduto::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        guarded(this, [this] { FormShow(); });
}

void TfrmProduto::FormShow()
{
    centerOnMainWindow(this);
    showPage(ui->pgControl, ui->pgConsulta, [this] { pgConsultaShow(); });
}

void TfrmProduto::done(int result)
{
    FormClose();
    QDialog::done(result);
}

void TfrmProduto::FormClose()
{
    // Nothing typed survives the window, sent or not; it opens again browsing.
    m_pagina->cancel({cdsProduto});
}

void TfrmProduto::paginaMostrada(int index)
{
    QWidget* page = ui->pgControl->widget(index);
    guarded(this, [this, page] {
        if (page == ui->pgConsulta)
            pgConsultaShow();
        else if (page == ui->pgCadastro)
            pgCadastroShow();
    });
}

void TfrmProduto::pgConsultaShow()
{
    cdsListaProduto->refresh();
}

void TfrmProduto::pgCadastroShow()
{
    // A product being typed (or whose save was refused) stays on screen
    // until it is saved or the window is closed.
    if (cdsProduto->isEditing() || cdsProduto->hasChanges())
        return;
    cdsProduto->close();
    cdsProduto->setParam(QStringLiteral("ID"),
                         cdsListaProduto->isEmpty() ? QVariant(0) : cdsListaProduto->value(QStringLiteral("ID")));
    cdsProduto->open();
    CarregarInativo();
    carregarCamposDoServico();
}

// --- record

void TfrmProduto::AtivarCampos()
{
    m_pagina->setControlsEnabled(true);
}

void TfrmProduto::DesativarCampos()
{
    m_pagina->setControlsEnabled(false);
}

void TfrmProduto::cdsProdutoNewRecord()
{
    cdsProduto->setValue(QStringLiteral("ID"), dm->GerarNovoID(QStringLiteral("GEN_PRODUTO_ID")));
}

void TfrmProduto::cdsProdutoCUSTOChange()
{
    RecalcularLucro();
}

void TfrmProduto::cdsProdutoVALORUNITChange()
{
    RecalcularLucro();
}

void TfrmProduto::RecalcularLucro()
{
    if (!cdsProduto->isEditing())
        return;
    const auto lucro = Produtos::margemLucro(decimalOuVazio(cdsProduto, QStringLiteral("CUSTO")),
                                             decimalOuVazio(cdsProduto, QStringLiteral("VALORUNIT")));
    if (!lucro) {
        Msg::information(QStringLiteral("Lucro não calculado: informe um valor unitário diferente de zero."), this);
        return;
    }
    cdsProduto->setValue(QStringLiteral("LUCRO"), QVariant::fromValue(*lucro));
}

void TfrmProduto::CarregarInativo()
{
    ui->cbInativo->setChecked(cdsProduto->isActive() && !cdsProduto->isEmpty()
                              && cdsProduto->asString(QStringLiteral("INATIVO")).trimmed() == QLatin1String("T"));
}

void TfrmProduto::btnNovoClick()
{
    m_pagina->insert(cdsProduto);
    CarregarInativo();
    carregarCamposDoServico();
}

void TfrmProduto::btnEditarClick()
{
    m_pagina->edit(cdsProduto);
    CarregarInativo();
    carregarCamposDoServico();
}

void TfrmProduto::cbInativoClick()
{
    if (cdsProduto->isEditing())
        cdsProduto->setValue(QStringLiteral("INATIVO"),
                             ui->cbInativo->isChecked() ? QStringLiteral("T") : QStringLiteral("F"));
}

void TfrmProduto::btnGravarClick()
{
    // Text still in an edit belongs to the record (a refused value has been reported).
    if (!FieldBinding::commitAll(this))
        return;
    if (cdsProduto->isEditing() && !gravarCamposDoServico())
        return;
    if (cdsProduto->isEditing() && !escrever(QStringLiteral("Erro ao gravar: "))) {
        // The typed product stays, editable, to be corrected or cancelled.
        if (cdsProduto->hasChanges())
            RecordPage::resumeEditing(cdsProduto);
        return;
    }
    m_pagina->enter(RecordPage::Browse);
}

bool TfrmProduto::escrever(const QString& prefixoErro)
{
    return m_pagina->save(prefixoErro, [this] {
        cdsProduto->applyUpdates();
        cdsListaProduto->refresh();
    });
}

void TfrmProduto::btnDeletarClick()
{
    // With a row in the cache there is always one to delete.
    if (!cdsProduto->isActive() || cdsProduto->isEmpty())
        return;
    m_pagina->remove(cdsProduto, QStringLiteral("Confirma a exclusão do produto?"),
                     [this] { return escrever(QStringLiteral("Erro ao excluir: ")); });
}

// --- list and searches

void TfrmProduto::dbGridDblClick()
{
    if (TSelecionar) {
        if (cdsListaProduto->isEmpty())
            return;
        ID_PRODUTO = int(cdsListaProduto->asInteger(QStringLiteral("ID")));
        accept();
        return;
    }
    ui->pgControl->setCurrentWidget(ui->pgCadastro);
}

RowState TfrmProduto::dbGridDrawColumnCell(int row) const
{
    const bool inativo =
        cdsListaProduto->rowValue(row, QStringLiteral("INATIVO")).toString().trimmed() == QLatin1String("T");
    return inativo ? RowState::Inactive : RowState::Normal;
}

void TfrmProduto::cbExibirInativoClick()
{
    cdsListaProduto->close();
    sqlListaProduto->setSql(ui->cbExibirInativo->isChecked() ? SqlListaTodos : SqlListaAtivos);
    cdsListaProduto->open();
}

bool TfrmProduto::FiltrarTexto(const QString& expressao, const QString& texto, bool vazioDesliga)
{
    if (texto.trimmed().isEmpty()) {
        if (vazioDesliga)
            cdsListaProduto->setFiltered(false);
        return false;
    }
    ListFilter::apply(cdsListaProduto, expressao + QStringLiteral(" LIKE ") + ListFilter::containing(texto));
    return true;
}

void TfrmProduto::edtBuscaCodExit()
{
    const QString texto = ui->edtBuscaCod->text().trimmed();
    if (texto.isEmpty())
        return;
    ListFilter::apply(cdsListaProduto, ListFilter::number(QStringLiteral("ID"), texto));
}

void TfrmProduto::edtBuscaEANExit()
{
    FiltrarTexto(QStringLiteral("UPPER(EAN)"), ui->edtBuscaEAN->text(), true);
}

bool TfrmProduto::edtBuscaEANKeyDown()
{
    if (!FiltrarTexto(QStringLiteral("EAN"), ui->edtBuscaEAN->text(), true))
        return false;
    if (!cdsListaProduto->isEmpty())
        return true;
    Msg::information(QStringLiteral("Produto não encontrado"), this);
    ui->edtBuscaEAN->clear();
    return false;
}

void TfrmProduto::edtBuscaDescricaoExit()
{
    FiltrarTexto(QStringLiteral("UPPER(DESCRICAO)"), ui->edtBuscaDescricao->text(), false);
}

void TfrmProduto::edtBuscaGrupoExit()
{
    FiltrarTexto(QStringLiteral("UPPER(GRUPO)"), ui->edtBuscaGrupo->text(), false);
}

void TfrmProduto::edtBuscaMarcaExit()
{
    FiltrarTexto(QStringLiteral("UPPER(MARCA)"), ui->edtBuscaMarca->text(), false);
}

void TfrmProduto::btnLimparFiltrosClick()
{
    cdsListaProduto->setFiltered(false);
    ui->edtBuscaCod->clear();
    ui->edtBuscaMarca->clear();
    ui->edtBuscaDescricao->clear();
}

bool TfrmProduto::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        // Like leaving a box: another window (a message box) taking the
        // focus for a while is not.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)
            return QDialog::eventFilter(watched, event);
        void (TfrmProduto::*saida)() = nullptr;
        if (watched == ui->edtBuscaCod)
            saida = &TfrmProduto::edtBuscaCodExit;
        else if (watched == ui->edtBuscaEAN)
            saida = &TfrmProduto::edtBuscaEANExit;
        else if (watched == ui->edtBuscaDescricao)
            saida = &TfrmProduto::edtBuscaDescricaoExit;
        else if (watched == ui->edtBuscaGrupo)
            saida = &TfrmProduto::edtBuscaGrupoExit;
        else if (watched == ui->edtBuscaMarca)
            saida = &TfrmProduto::edtBuscaMarcaExit;
        if (saida)
            guarded(this, [this, saida] { (this->*saida)(); });
    } else if (event->type() == QEvent::KeyPress && watched == ui->edtBuscaEAN) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            bool comoTab = false;
            guarded(this, [this, &comoTab] { comoTab = edtBuscaEANKeyDown(); });
            if (comoTab) {
                QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
                QCoreApplication::sendEvent(ui->edtBuscaEAN, &tab);
            }
            // Enter never reaches the window (no default button to press).
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// --- picking

int TfrmProduto::Selecionar()
{
    // A screen of its own, freed on return.
    TfrmProduto frm(nullptr);
    frm.TSelecionar = true;
    return frm.exec() == QDialog::Accepted ? frm.ID_PRODUTO : -1;
}
