#include "sales/TfrmPedidos.h"

#include "ui_TfrmPedidos.h"

#include "session/Tdm.h"
#include "data/ClientDataSet.h"
#include "data/Clock.h"
#include "data/DataChain.h"
#include "data/DataSource.h"
#include "data/DbError.h"
#include "data/FbConnection.h"
#include "data/Provider.h"
#include "data/SqlQuery.h"
#include "sales/MarcasPedido.h"
#include "sales/OrderRules.h"
#include "sales/PedidoImpressao.h"
#include "sales/ScreenLinks.h"
#include "ui/Bind.h"
#include "ui/GridBinding.h"
#include "ui/ListFilter.h"
#include "ui/MessageService.h"
#include "ui/PageShow.h"
#include "ui/RecordPage.h"
#include "ui/RowStyle.h"
#include "ui/UpperCaseInput.h"
#include "ui/WindowPlacement.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QShowEvent>

TfrmPedidos* frmPedidos = nullptr;

namespace {
const QString kMsgSemCliente = QStringLiteral("É Necessário selecionar o cliente!");
const QString kMsgExcluirItem = QStringLiteral("Deseja realmente excluir o item selecionado?");
// Width of PRODUTO.EAN: a longer text is no stored barcode (and the engine
// refuses to compare it).
constexpr int kTamanhoEan = 14;
} // namespace

TfrmPedidos::TfrmPedidos(QWidget* parent) : QDialog(parent), ui(new Ui::TfrmPedidos)
{
    ui->setupUi(this);
    criarDataSets();
    ligarControles();
    criarCampoProfissional();
    definirModos();

    // Enter belongs to the barcode field and the grids, never to a button.
    for (QPushButton* b : findChildren<QPushButton*>()) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    ui->pgControl->setCurrentWidget(ui->tsConsulta);
    ui->edtNumPedido->setEnabled(false);
    ui->edtNumPedido->setReadOnly(true);
    ui->edtDataPedido->setReadOnly(true);
    // Only shows the customer's name; the customer is typed by code or picked.
    ui->edtNomeFantasia->setReadOnly(true);
    DesativarCampos();
    ui->btnGravar->setEnabled(false);
    ui->btnDeletar->setEnabled(false);
    mostrarTotal(std::nullopt);
    setFixedFrame(this);
}

TfrmPedidos::~TfrmPedidos()
{
    delete ui;
}

void TfrmPedidos::criarDataSets()
{
    FbConnection* conexao = dm->Conexao;
    auto chain = [this, conexao](const QString& stem, const QString& sql, const QString& table, SqlQuery*& q,
                                 Provider*& p, ClientDataSet*& c, DataSource*& d) {
        DataChain::make(this, conexao, stem, sql, table).assignTo(q, p, c, d);
    };

    chain(QStringLiteral("ListaPedidos"),
          QStringLiteral("SELECT * FROM PEDIDO P LEFT JOIN CLIENTE CLI ON CLI.ID = P.ID_CLIENTE "
                         "WHERE EMITIDO = 'F' ORDER BY P.ID"),
          {}, sqlListaPedidos, dspListaPedidos, cdsListaPedidos, dtsListaPedidos);
    cdsListaPedidos->setCurrency(QStringLiteral("VALOR"));
    dtsListaPedidos->setAutoEdit(false);

    chain(QStringLiteral("Pedido"), QStringLiteral("SELECT * FROM PEDIDO WHERE ID = :ID_PEDIDO"),
          QStringLiteral("PEDIDO"), sqlPedido, dspPedido, cdsPedido, dtsPedido);
    cdsPedido->setRequired(QStringLiteral("ID"));
    cdsPedido->setCurrency(QStringLiteral("VALOR"));

    chain(QStringLiteral("ItensPedido"),
          QStringLiteral("SELECT i.*, P.MARCA, P.EAN, U.NOME AS PROFISSIONAL FROM ITENS_PEDIDO I "
                         "LEFT JOIN PRODUTO P ON P.ID = I.ID_PRODUTO LEFT JOIN USUARIO U ON U.ID = I.ID_PROFISSIONAL "
                         "WHERE I.ID_PEDIDO = :ID"),
          QStringLiteral("ITENS_PEDIDO"), sqlItensPedido, dspItensPedido, cdsItensPedido, dtsItensPedido);
    cdsItensPedido->setRequired(QStringLiteral("ID"));
    cdsItensPedido->setCurrency(QStringLiteral("VALORUNIT"));
    cdsItensPedido->setCurrency(QStringLiteral("VALORTOTAL"));

    chain(QStringLiteral("Cliente"), QStringLiteral("SELECT * FROM CLIENTE WHERE ID = :ID"), QStringLiteral("CLIENTE"),
          sqlCliente, dspCliente, cdsCliente, dtsCliente);
    dtsCliente->setAutoEdit(false);

    chain(QStringLiteral("Produto"), QStringLiteral("SELECT * FROM PRODUTO WHERE ID = :ID"), QStringLiteral("PRODUTO"),
          sqlProduto, dspProduto, cdsProduto, dtsProduto);
    cdsProduto->defineField(FieldDef::make(QStringLiteral("ID"), FieldType::Integer, 0, false, true));
    cdsProduto->defineField(FieldDef::make(QStringLiteral("DESCRICAO"), FieldType::String, 100));
    cdsProduto->defineField(FieldDef::make(QStringLiteral("MARCA"), FieldType::String, 100));
    cdsProduto->defineField(FieldDef::make(QStringLiteral("VALORUNIT"), FieldType::Decimal, 0, true));
    cdsProduto->defineField(FieldDef::make(QStringLiteral("EAN"), FieldType::String, 14));

    chain(QStringLiteral("Empresa"), QStringLiteral("SELECT * FROM EMPRESA"), QStringLiteral("EMPRESA"), sqlEmpresa,
          dspEmpresa, cdsEmpresa, dtsEmpresa);
    dtsEmpresa->setAutoEdit(false);

    connect(cdsListaPedidos, &ClientDataSet::afterScroll, this, [this] { cdsListaPedidosAfterScroll(); });
    connect(cdsPedido, &ClientDataSet::newRecord, this, guardedHandler(this, &TfrmPedidos::cdsPedidoNewRecord));
    connect(cdsPedido, &ClientDataSet::fieldChanged, this, [this](const QString& name, const QVariant&, const QVariant& now) {
        if (name == QLatin1String("ID_CLIENTE"))
            guarded(this, [this, now] { abrirCliente(now); });
    });
    connect(cdsItensPedido, &ClientDataSet::newRecord, this,
            guardedHandler(this, &TfrmPedidos::cdsItensPedidoNewRecord));
    connect(cdsItensPedido, &ClientDataSet::fieldChanged, this, [this](const QString& name) {
        if (name == QLatin1String("QTDE") || name == QLatin1String("VALORUNIT"))
            cdsItensPedidoValoresChange();
    });
    connect(cdsProduto, &ClientDataSet::dataReset, this, [this] { mostrarCodProduto(); });
    connect(cdsProduto, &ClientDataSet::afterScroll, this, [this] { mostrarCodProduto(); });
}

void TfrmPedidos::ligarControles()
{
    m_gridLista = bindGrid(ui->dbCliente, dtsListaPedidos,
                           {GridColumn("ID", "Nº PEDIDO").withWidth(90), GridColumn("ID_CLIENTE", "CÓD. CLIENTE").withWidth(100),
                            GridColumn("FANTASIA", "FANTASIA").withWidth(420), GridColumn("DATA", "DATA").withWidth(110),
                            GridColumn("DATA_EMISS", "DATA EMISSÃO").withWidth(120),
                            GridColumn("VALOR", "R$ VALOR").asMoney().withWidth(150)});
    m_gridLista->setRowStyle([this](int row) { return dbClienteDrawColumnCell(row); });
    connect(m_gridLista, &GridBinding::doubleClicked, this, guardedHandler(this, &TfrmPedidos::dbClienteDblClick));

    m_gridItens = bindGrid(ui->dbGridItens, dtsItensPedido,
                           {GridColumn("ID_PEDIDO", "Nº PEDIDO").hidden(), GridColumn("ID_PRODUTO", "#").withWidth(70),
                            GridColumn("DESCRICAO", "DESCRICAO").withWidth(360), GridColumn("MARCA", "MARCA").withWidth(160),
                            GridColumn("EAN", "EAN").withWidth(120), GridColumn("VALORUNIT", "R$ UNIT.").asMoney().withWidth(120),
                            GridColumn("QTDE", "QTDE").withWidth(70), GridColumn("VALORTOTAL", "R$ TOTAL").asMoney().withWidth(120),
                            GridColumn("PROFISSIONAL", "PROFISSIONAL").withWidth(160)});
    connect(m_gridItens, &GridBinding::enterPressed, this, guardedHandler(this, &TfrmPedidos::dbGridItensEnter));
    connect(m_gridItens, &GridBinding::keyPressed, this, [this](int key) {
        if (key == Qt::Key_Delete)
            guarded(this, [this] { dbGridItensDelete(); });
    });

    bindText(ui->edtNumPedido, dtsPedido, QStringLiteral("ID"));
    bindText(ui->edtCodCliente, dtsPedido, QStringLiteral("ID_CLIENTE"));
    bindText(ui->edtNomeFantasia, dtsCliente, QStringLiteral("FANTASIA"));
    bindText(ui->edtDataPedido, dtsPedido, QStringLiteral("DATA"));
    bindText(ui->edtCondPagto, dtsPedido, QStringLiteral("CONDPAGTO"));
    bindMemo(ui->memoOBS, dtsPedido, QStringLiteral("OBS"));
    bindText(ui->edtDescricao, dtsProduto, QStringLiteral("DESCRICAO"));
    bindText(ui->edtMarca, dtsProduto, QStringLiteral("MARCA"));
    bindCurrency(ui->edtValor, dtsProduto, QStringLiteral("VALORUNIT"));
    setUpperCaseInput(ui->edtFantasia);

    for (QWidget* w : {static_cast<QWidget*>(ui->edtConsulta), static_cast<QWidget*>(ui->edtConsultaCod),
                       static_cast<QWidget*>(ui->edtFantasia), static_cast<QWidget*>(ui->edtCodProduto),
                       static_cast<QWidget*>(ui->edtNomeFantasia), static_cast<QWidget*>(ui->edtDescricao)})
        w->installEventFilter(this);

    connect(ui->pgControl, &QTabWidget::currentChanged, this, [this](int index) {
        if (!m_semCarregar && ui->pgControl->widget(index) == ui->tsCadastro)
            guarded(this, [this] { tsCadastroShow(); });
    });
    connect(ui->btnNovo, &QPushButton::clicked, this, guardedHandler(this, &TfrmPedidos::btnNovoClick));
    connect(ui->btnEditar, &QPushButton::clicked, this, guardedHandler(this, &TfrmPedidos::btnEditarClick));
    connect(ui->btnGravar, &QPushButton::clicked, this, guardedHandler(this, &TfrmPedidos::btnGravarClick));
    connect(ui->btnDeletar, &QPushButton::clicked, this, guardedHandler(this, &TfrmPedidos::btnDeletarClick));
    connect(ui->btnCancelar, &QPushButton::clicked, this, [this] { btnCancelarClick(); });
    connect(ui->btnAddItens, &QPushButton::clicked, this, guardedHandler(this, &TfrmPedidos::btnAddItensClick));
    connect(ui->btnLimparFiltros, &QPushButton::clicked, this,
            guardedHandler(this, &TfrmPedidos::btnLimparFiltrosClick));
    connect(ui->btnVisualizar, &QPushButton::clicked, this, guardedHandler(this, &TfrmPedidos::btnVisualizarClick));
    connect(ui->btnConfirmar, &QPushButton::clicked, this, guardedHandler(this, &TfrmPedidos::btnConfirmarClick));
}

void TfrmPedidos::definirModos()
{
    m_pagina = new RecordPage(this, [this]() -> QList<QWidget*> {
        return {ui->edtCodCliente, ui->edtNomeFantasia, ui->edtDataPedido, ui->edtCondPagto,
                ui->memoOBS,       ui->edtCodProduto,   ui->edtDescricao,  ui->edtMarca,
                ui->edtValor,      ui->edtQtde,         ui->btnAddItens,   cbProfissional};
    });
    // Novo sets its buttons before the new row; editing the row follows.
    m_pagina->setMode(RecordPage::Insert, {{ui->btnGravar, true}, {ui->btnDeletar, true}, {ui->btnNovo, false}});
    m_pagina->setMode(RecordPage::Edit, {{ui->btnEditar, false},
                                         {ui->btnNovo, false},
                                         {ui->btnDeletar, true},
                                         {ui->btnGravar, true},
                                         RecordPage::controls(true)});
    m_pagina->setMode(RecordPage::Browse, {{ui->btnGravar, false},
                                           {ui->btnDeletar, false},
                                           {ui->btnNovo, true},
                                           {ui->btnEditar, true},
                                           RecordPage::controls(false)});
}

// --- showing and closing

void TfrmPedidos::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    centerOnMainWindow(this);
    guarded(this, [this] { FormShow(); });
}

void TfrmPedidos::FormShow()
{
    {
        QScopedValueRollback<bool> semCarregar(m_semCarregar, true);
        ui->pgControl->setCurrentWidget(ui->tsConsulta);
    }
    ui->edtNumPedido->setReadOnly(true);
    ui->edtDataPedido->setReadOnly(true);
    cdsListaPedidos->close();
    cdsListaPedidos->setFiltered(false);
    cdsListaPedidos->setFilter(QString());
    cdsListaPedidos->open();
    carregarProfissionais();
}

void TfrmPedidos::done(int result)
{
    // Whatever is still being typed is dropped; nothing is written.
    cdsPedido->cancelPending();
    cdsItensPedido->cancelPending();
    limparLinhaProduto();
    modoVisualizacao();
    QDialog::done(result);
}

void TfrmPedidos::btnCancelarClick()
{
    reject();
}

// --- list page

void TfrmPedidos::cdsListaPedidosAfterScroll()
{
    const bool row = cdsListaPedidos->isActive() && !cdsListaPedidos->isEmpty();
    mostrarTotal(row ? cdsListaPedidos->asDecimal(QStringLiteral("VALOR")) : Decimal());
}

RowStyle TfrmPedidos::dbClienteDrawColumnCell(int row) const
{
    const auto text = [this, row](const char* f) {
        return cdsListaPedidos->rowValue(row, QString::fromLatin1(f)).toString();
    };
    const QDate dataEstorno = cdsListaPedidos->rowValue(row, QStringLiteral("DATA_ESTORNO")).toDate();
    if (isReversedOrder(text("ESTORNADO"), dataEstorno, text("EMITIDO")))
        return rowStyle(RowState::Reversed);
    return rowStyle(RowState::Normal);
}

void TfrmPedidos::dbClienteDblClick()
{
    mostrarCadastro();
}

void TfrmPedidos::filtrarLista(const QString& field, const QString& text, bool numeric)
{
    ListFilter::apply(cdsListaPedidos, numeric ? ListFilter::number(field, text) : ListFilter::equal(field, text));
}

void TfrmPedidos::btnLimparFiltrosClick()
{
    cdsListaPedidos->setFiltered(false);
    cdsListaPedidos->setFilter(QString());
    ui->edtConsulta->clear();
    ui->edtConsultaCod->clear();
    ui->edtFantasia->clear();
}

// --- record page

void TfrmPedidos::mostrarCadastro()
{
    showPage(ui->pgControl, ui->tsCadastro, [this] { tsCadastroShow(); });
}

void TfrmPedidos::tsCadastroShow()
{
    const bool row = cdsListaPedidos->isActive() && !cdsListaPedidos->isEmpty();
    carregarPedido(row ? cdsListaPedidos->value(QStringLiteral("ID")) : QVariant(0));
}

void TfrmPedidos::carregarPedido(const QVariant& idPedido)
{
    limparLinhaProduto();
    cdsPedido->close();
    cdsPedido->setParam(QStringLiteral("ID_PEDIDO"), idPedido.isNull() ? QVariant(0) : idPedido);
    cdsPedido->open();
    abrirItens();
    abrirCliente(cdsPedido->value(QStringLiteral("ID_CLIENTE")));
    m_pedidoEmitido = readsAsTrue(cdsPedido->asString(QStringLiteral("EMITIDO")));
    ui->btnConfirmar->setEnabled(!m_pedidoEmitido);
    // The total shown is the loaded order's, not the one seen before.
    mostrarTotal(cdsPedido->isEmpty() ? std::nullopt
                                      : std::optional<Decimal>(cdsPedido->asDecimal(QStringLiteral("VALOR"))));
}

void TfrmPedidos::limparLinhaProduto()
{
    // Enter on an item locks the product code until that item is rewritten;
    // every new or loaded order starts with the line empty and open to a
    // scanner.
    cdsProduto->cancelPending();
    if (cdsProduto->isActive())
        cdsProduto->emptyDataSet();
    ui->edtQtde->clear();
    ui->edtCodProduto->clear();
    ui->edtCodProduto->setReadOnly(false);
}

void TfrmPedidos::abrirItens()
{
    const QVariant id = cdsPedido->isActive() ? cdsPedido->value(QStringLiteral("ID")) : QVariant();
    cdsItensPedido->close();
    cdsItensPedido->setParam(QStringLiteral("ID"), id.isNull() ? QVariant(0) : id);
    cdsItensPedido->open();
}

void TfrmPedidos::abrirCliente(const QVariant& idCliente)
{
    cdsCliente->close();
    cdsCliente->setParam(QStringLiteral("ID"), idCliente.isNull() ? QVariant(0) : idCliente);
    cdsCliente->open();
}

void TfrmPedidos::abrirProduto(const QVariant& idProduto)
{
    // A code that is no number names no product: nothing is loaded.
    bool ok = false;
    const qlonglong id = idProduto.toString().trimmed().toLongLong(&ok);
    cdsProduto->close();
    cdsProduto->setParam(QStringLiteral("ID"), ok ? QVariant(id) : QVariant(0));
    cdsProduto->open();
}

void TfrmPedidos::AtivarCampos()
{
    m_pagina->setControlsEnabled(true);
}

void TfrmPedidos::DesativarCampos()
{
    m_pagina->setControlsEnabled(false);
}

void TfrmPedidos::modoVisualizacao()
{
    m_pagina->enter(RecordPage::Browse);
}

void TfrmPedidos::btnNovoClick()
{
    m_pagina->enter(RecordPage::Insert);
    if (!cdsPedido->isActive()) {
        cdsPedido->setParam(QStringLiteral("ID_PEDIDO"), 0);
        cdsPedido->open();
    }
    cdsPedido->emptyDataSet();
    cdsPedido->append();
    {
        // The new order is on the record page; loading the list's order would drop it.
        QScopedValueRollback<bool> semCarregar(m_semCarregar, true);
        ui->pgControl->setCurrentWidget(ui->tsCadastro);
        editar();
    }
    if (cdsCliente->isActive())
        cdsCliente->emptyDataSet();
    limparLinhaProduto();
    abrirItens();
    cdsItensPedido->emptyDataSet();
    m_pedidoEmitido = false;
    ui->btnConfirmar->setEnabled(true);
    mostrarTotal(std::nullopt);
}

void TfrmPedidos::btnEditarClick()
{
    if (ui->pgControl->currentWidget() != ui->tsCadastro)
        mostrarCadastro();
    editar();
}

void TfrmPedidos::editar()
{
    m_pagina->enter(RecordPage::Edit);
    // The items stay as they are: a new item is added, Enter on the grid changes one.
    if (cdsPedido->isActive() && (cdsPedido->isEditing() || !cdsPedido->isEmpty()))
        cdsPedido->edit();
}

void TfrmPedidos::cdsPedidoNewRecord()
{
    cdsPedido->setValue(QStringLiteral("ID"), dm->GerarNovoID(QStringLiteral("GEN_PEDIDO_ID")));
    cdsPedido->setValue(QStringLiteral("ID_EMP"), dm->ID_empresa_Logada);
    cdsPedido->setValue(QStringLiteral("DATA"), Clock::today());
}

void TfrmPedidos::cdsItensPedidoNewRecord()
{
    cdsItensPedido->setValue(QStringLiteral("ID"), dm->GerarNovoID(QStringLiteral("GEN_ITENS_PEDIDO_ID")));
    cdsItensPedido->setValue(QStringLiteral("ID_PEDIDO"), cdsPedido->value(QStringLiteral("ID")));
}

void TfrmPedidos::cdsItensPedidoValoresChange()
{
    if (!cdsItensPedido->isEditing())
        return;
    cdsItensPedido->setValue(QStringLiteral("VALORTOTAL"),
                             QVariant::fromValue(itemTotal(cdsItensPedido->asDecimal(QStringLiteral("QTDE")),
                                                           cdsItensPedido->asDecimal(QStringLiteral("VALORUNIT")))));
}

// --- customer and product

bool TfrmPedidos::eventFilter(QObject* watched, QEvent* event)
{
    const auto type = event->type();
    if (type == QEvent::FocusOut && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
        // Search fields act when the focus leaves them; an empty one keeps the filter.
        if (watched == ui->edtConsulta && !ui->edtConsulta->text().isEmpty())
            guarded(this, [this] { filtrarLista(QStringLiteral("ID"), ui->edtConsulta->text(), true); });
        else if (watched == ui->edtConsultaCod && !ui->edtConsultaCod->text().isEmpty())
            guarded(this, [this] { filtrarLista(QStringLiteral("ID_CLIENTE"), ui->edtConsultaCod->text(), true); });
        else if (watched == ui->edtFantasia && !ui->edtFantasia->text().isEmpty())
            guarded(this, [this] { filtrarLista(QStringLiteral("FANTASIA"), ui->edtFantasia->text(), false); });
        else if (watched == ui->edtCodProduto)
            guarded(this, [this] { edtCodProdutoExit(); });
    } else if (type == QEvent::KeyPress && watched == ui->edtCodProduto) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (!ui->edtCodProduto->isReadOnly() && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            guarded(this, [this] { edtCodProdutoKeyDown(); });
            return true;
        }
    } else if (type == QEvent::MouseButtonDblClick) {
        if (watched == ui->edtNomeFantasia) {
            guarded(this, [this] { edtNomeFantasiaDblClick(); });
            return true;
        }
        if (watched == ui->edtDescricao) {
            guarded(this, [this] { edtDescricaoDblClick(); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmPedidos::edtNomeFantasiaDblClick()
{
    const int id = ScreenLinks::selecionarCliente();
    if (id == -1 || !cdsPedido->isActive())
        return;
    if (!cdsPedido->isEditing())
        cdsPedido->edit();
    cdsPedido->setValue(QStringLiteral("ID_CLIENTE"), id);
}

void TfrmPedidos::edtDescricaoDblClick()
{
    abrirProduto(ScreenLinks::selecionarProduto());
    ui->edtQtde->setText(QStringLiteral("1"));
}

void TfrmPedidos::mostrarCodProduto()
{
    const bool row = cdsProduto->isActive() && !cdsProduto->isEmpty();
    ui->edtCodProduto->setText(row ? cdsProduto->asString(QStringLiteral("ID")) : QString());
}

void TfrmPedidos::edtCodProdutoExit()
{
    // A product code typed and left: show that product.
    const QString text = ui->edtCodProduto->text().trimmed();
    if (ui->edtCodProduto->isReadOnly() || text.isEmpty())
        return;
    const bool loaded = cdsProduto->isActive() && !cdsProduto->isEmpty();
    if (loaded && cdsProduto->asString(QStringLiteral("ID")) == text)
        return;
    abrirProduto(text);
}

void TfrmPedidos::edtCodProdutoKeyDown()
{
    // Enter after a barcode: look it up and add one unit at once.
    const QString ean = ui->edtCodProduto->text();
    bool found = false;
    int id = 0;
    if (ean.size() <= kTamanhoEan) {
        SqlQuery* busca = dm->sqlBusca;
        busca->close();
        busca->params().clear();
        busca->setSql(QStringLiteral("SELECT ID FROM PRODUTO WHERE EAN = :EAN"));
        busca->setParam(QStringLiteral("EAN"), ean);
        busca->open();
        found = !busca->isEmpty();
        id = found ? int(busca->asInteger(QStringLiteral("ID"))) : 0;
        busca->close();
    }
    ui->edtCodProduto->clear();
    if (!found) {
        Msg::information(QStringLiteral("Produto não encontrado"), this);
        return;
    }
    adicionarEscaneado(id);
}

void TfrmPedidos::adicionarEscaneado(int idProduto)
{
    abrirProduto(idProduto);
    ui->edtQtde->setText(QStringLiteral("1"));
    if (adicionarItem())
        ui->edtCodProduto->setFocus();
}

// --- items

void TfrmPedidos::btnAddItensClick()
{
    adicionarItem();
}

bool TfrmPedidos::adicionarItem()
{
    // A refused value has been reported; nothing goes on with it.
    if (!FieldBinding::commitAll(this))
        return false;
    if (!cdsPedido->isActive() || cdsPedido->isNull(QStringLiteral("ID_CLIENTE"))) {
        Msg::plain(QStringLiteral("Antes de Adicionar o Produto, Deve adicionar o Cliente!"), this);
        ui->edtCodCliente->setFocus();
        return false;
    }
    if (!cdsProduto->isActive() || cdsProduto->isNull(QStringLiteral("ID"))) {
        Msg::plain(QStringLiteral("Deve Adicionar um item Primeiro!"), this);
        return false;
    }
    const QString textoQtde = ui->edtQtde->text();
    if (textoQtde.trimmed().isEmpty()) {
        Msg::plain(QStringLiteral("Deve Adicionar a Quantidade Primeiro!"), this);
        ui->edtQtde->setFocus();
        return false;
    }
    const std::optional<Decimal> qtde = parseQuantity(textoQtde);
    if (!qtde) {
        Msg::plain(QStringLiteral("Quantidade inválida: informe um número maior que zero, com até duas casas "
                                  "decimais."),
                   this);
        ui->edtQtde->setFocus();
        ui->edtQtde->selectAll();
        return false;
    }

    if (!cdsItensPedido->isActive())
        abrirItens();
    // Item and order totals are worked out before anything changes: a total
    // beyond what the database holds is refused here, with nothing altered.
    try {
        const Decimal item = itemTotal(*qtde, cdsProduto->asDecimal(QStringLiteral("VALORUNIT")));
        const Decimal substituido =
            cdsItensPedido->isEditing() ? cdsItensPedido->asDecimal(QStringLiteral("VALORTOTAL")) : Decimal();
        (void)(totalDosItens() - substituido + item);
    } catch (const DecimalOverflow& e) {
        Msg::information(e.message(), this);
        ui->edtQtde->setFocus();
        ui->edtQtde->selectAll();
        return false;
    }
    if (!cdsItensPedido->isEditing())
        cdsItensPedido->append();
    cdsItensPedido->setValue(QStringLiteral("ID_PRODUTO"), cdsProduto->value(QStringLiteral("ID")));
    cdsItensPedido->setValue(QStringLiteral("VALORUNIT"), cdsProduto->value(QStringLiteral("VALORUNIT")));
    cdsItensPedido->setValue(QStringLiteral("DESCRICAO"), cdsProduto->value(QStringLiteral("DESCRICAO")));
    cdsItensPedido->setValue(QStringLiteral("QTDE"), QVariant::fromValue(*qtde));
    gravarProfissionalNoItem();
    cdsItensPedido->post();

    cdsProduto->emptyDataSet();
    ui->edtQtde->clear();
    ui->edtCodProduto->clear();
    ui->edtCodProduto->setReadOnly(false);

    if (!cdsPedido->isEditing())
        cdsPedido->edit();
    cdsPedido->setValue(QStringLiteral("VALOR"), QVariant::fromValue(totalDosItens()));
    mostrarTotal(cdsPedido->asDecimal(QStringLiteral("VALOR")));
    cdsPedido->post();
    return true;
}

Decimal TfrmPedidos::totalDosItens() const
{
    Decimal total;
    if (!cdsItensPedido->isActive())
        return total;
    const int f = cdsItensPedido->fieldIndex(QStringLiteral("VALORTOTAL"));
    for (int row = 0; row < cdsItensPedido->rowCount(); ++row) {
        const QVariant v = cdsItensPedido->rowValue(row, f);
        if (v.typeId() == qMetaTypeId<Decimal>())
            total += v.value<Decimal>();
    }
    return total;
}

void TfrmPedidos::dbGridItensEnter()
{
    // Opens the selected item for change: the next "Adicionar Item" writes onto it.
    if (!cdsItensPedido->isActive() || cdsItensPedido->isEmpty())
        return;
    abrirProduto(cdsItensPedido->value(QStringLiteral("ID_PRODUTO")));
    ui->edtCodProduto->setReadOnly(true);
    ui->edtQtde->setText(cdsItensPedido->asString(QStringLiteral("QTDE")));
    if (!cdsProduto->isEmpty()) {
        cdsProduto->edit();
        cdsProduto->setValue(QStringLiteral("VALORUNIT"), cdsItensPedido->value(QStringLiteral("VALORUNIT")));
    }
    mostrarProfissionalDoItem();
    cdsItensPedido->edit();
}

void TfrmPedidos::dbGridItensDelete()
{
    if (!cdsItensPedido->isActive() || cdsItensPedido->isEmpty())
        return;
    if (Msg::confirm(kMsgExcluirItem, this))
        cdsItensPedido->deleteRecord();
}

void TfrmPedidos::btnDeletarClick()
{
    // Deletes the selected item, never the order.
    dbGridItensDelete();
}

// --- saving

bool TfrmPedidos::btnGravarClick()
{
    if (!FieldBinding::commitAll(this))
        return false;
    if (!cdsPedido->isActive() || cdsPedido->isNull(QStringLiteral("ID_CLIENTE"))) {
        Msg::information(kMsgSemCliente, this);
        ui->edtCodCliente->setFocus();
        return false;
    }
    modoVisualizacao();
    if (!cdsPedido->isEditing())
        cdsPedido->edit();
    cdsPedido->setValue(QStringLiteral("VALOR"), QVariant::fromValue(totalDosItens()));
    mostrarTotal(cdsPedido->asDecimal(QStringLiteral("VALOR")));
    const QVariant id = cdsPedido->value(QStringLiteral("ID"));

    const bool saved = m_pagina->save(QStringLiteral("Erro ao gravar os dados: "), [this] { salvarPedido(); });
    atualizarLista();
    if (saved)
        // Re-read as stored: the columns the database filled in (EMITIDO) and the
        // items' brand and barcode.
        guarded(this, [this, id] { carregarPedido(id); });
    mostrarTotal(cdsPedido->asDecimal(QStringLiteral("VALOR")));
    return saved;
}

void TfrmPedidos::atualizarLista()
{
    guarded(this, [this] {
        if (cdsListaPedidos->isActive())
            cdsListaPedidos->refresh();
        else
            cdsListaPedidos->open();
    });
}

void TfrmPedidos::salvarPedido()
{
    // Header and items in one transaction: all of the order or none of it.
    // On failure both caches keep their changes for another try.
    FbTransaction transaction(*dm->Conexao);
    cdsPedido->applyUpdates(transaction);
    if (cdsItensPedido->isActive())
        cdsItensPedido->applyUpdates(transaction);
    if (m_gravarJunto)
        m_gravarJunto(transaction, int(cdsPedido->asInteger(QStringLiteral("ID"))));
    transaction.commit();
    cdsPedido->mergeChangeLog();
    if (cdsItensPedido->isActive())
        cdsItensPedido->mergeChangeLog();
}

void TfrmPedidos::mostrarTotal(std::optional<Decimal> valor)
{
    ui->lblTotal->setText(orderTotalLabel(valor));
}

// --- printing

void TfrmPedidos::btnVisualizarClick()
{
    if (!cdsListaPedidos->isActive() || cdsListaPedidos->isEmpty()) {
        Msg::information(QStringLiteral("Não há pedido na lista para visualizar."), this);
        return;
    }
    mostrarCadastro();
    // Read at every print, like the template: the first company heads the quote.
    cdsEmpresa->close();
    cdsEmpresa->open();
    PedidoImpressao::visualizar(PedidoImpressao::dados(*cdsPedido, *cdsItensPedido, *cdsCliente, *cdsEmpresa), this);
}

// --- emission

void TfrmPedidos::btnConfirmarClick()
{
    if (!FieldBinding::commitAll(this))
        return;
    if (!cdsPedido->isActive() || cdsPedido->isEmpty() || cdsPedido->isNull(QStringLiteral("ID_CLIENTE"))) {
        Msg::information(kMsgSemCliente, this);
        ui->edtCodCliente->setFocus();
        return;
    }
    if (!cdsItensPedido->isActive() || cdsItensPedido->isEmpty()) {
        Msg::information(QStringLiteral("Não é possível Emitir um Pedido sem Produtos"), this);
        return;
    }
    if (!Msg::confirm(QStringLiteral("Deseja Confirmar o Pedido selecionado?"), this))
        return;

    MarcasPedido marcas(cdsPedido, cdsItensPedido);
    marcas.emitir(Clock::today(), totalDosItens());
    mostrarTotal(cdsPedido->asDecimal(QStringLiteral("VALOR")));
    const QString id = cdsPedido->asString(QStringLiteral("ID"));
    // Order, items, account and installments: all of them or none. The
    // order's row is found by the values read, so an order emitted meanwhile
    // elsewhere is refused here instead of getting a second receivable.
    const bool emitido = m_pagina->save(QStringLiteral("Erro ao gravar os dados: "), [this] {
        FbTransaction transacao(*dm->Conexao);
        cdsPedido->applyUpdates(transacao);
        cdsItensPedido->applyUpdates(transacao);
        ScreenLinks::gerarConta(int(cdsPedido->asInteger(QStringLiteral("ID"))),
                                int(cdsPedido->asInteger(QStringLiteral("ID_CLIENTE"))),
                                int(cdsPedido->asInteger(QStringLiteral("ID_EMP"))),
                                cdsPedido->asDecimal(QStringLiteral("VALOR")), cdsPedido->asString(QStringLiteral("CONDPAGTO")),
                                transacao);
        transacao.commit();
        cdsPedido->mergeChangeLog();
        cdsItensPedido->mergeChangeLog();
    });
    if (!emitido) {
        marcas.desfazer();
        mostrarTotal(cdsPedido->asDecimal(QStringLiteral("VALOR")));
        return;
    }
    modoVisualizacao();
    m_pedidoEmitido = true;
    ui->btnConfirmar->setEnabled(false);
    atualizarLista();
    guarded(this, [id] { ScreenLinks::visualizarContaDoPedido(id); });
    close();
}

// --- calls from the agenda

int TfrmPedidos::EmitirPedido(int ID_CLIENTE)
{
    btnNovoClick();
    cdsPedido->setValue(QStringLiteral("ID_CLIENTE"), ID_CLIENTE);
    cdsPedido->post();
    const int id = int(cdsPedido->asInteger(QStringLiteral("ID")));
    return btnGravarClick() ? id : -1;
}

int TfrmPedidos::EmitirPedido(int ID_CLIENTE, const std::function<void(FbTransaction&, int)>& junto)
{
    QScopedValueRollback<std::function<void(FbTransaction&, int)>> gravarJunto(m_gravarJunto, junto);
    return EmitirPedido(ID_CLIENTE);
}

bool TfrmPedidos::mostrarPedido(const QString& ID_PEDIDO)
{
    const bool visible = isVisible();
    show();
    raise();
    activateWindow();
    if (visible)
        FormShow();
    filtrarLista(QStringLiteral("ID"), ID_PEDIDO, true);
    return !cdsListaPedidos->isEmpty();
}

void TfrmPedidos::VisualizarPedido(const QString& ID_PEDIDO)
{
    if (mostrarPedido(ID_PEDIDO)) {
        mostrarCadastro();
        return;
    }
    ScreenLinks::visualizarPedidoEncerrado(ID_PEDIDO);
    close();
}
