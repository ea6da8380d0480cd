/*
 * Drives the cash-flow window. A query, a provider, a client dataset and a data source are chained
 * so that the grid shows either the whole ledger or, through the procedure that takes :TIPO, one
 * means of payment. A show that follows a hide made by the program reloads the list and moves to
 * the current week. A one-second timer rewrites the balance and today's figures, marks them stale
 * when a read fails and tells the user once. The type box reloads the list, and the search boxes
 * filter it when the user leaves them. Receber, Estornar and a double-click hand the row's account
 * to the accounts window, and the registered refresh callback lets other windows ask for a re-read
 * until the destructor clears it.
 */
#include "finance/TfrmFluxoCaixa.h"

#include "ui_TfrmFluxoCaixa.h"

#include "session/Tdm.h"
#include "data/ClientDataSet.h"
#include "data/Clock.h"
#include "data/DataSource.h"
#include "data/FbConnection.h"
#include "data/SqlQuery.h"
#include "finance/FluxoCaixaFiguras.h"
#include "finance/FluxoCaixaImpressao.h"
#include "finance/FluxoCaixaLink.h"
#include "finance/FluxoCaixaProvider.h"
#include "finance/FluxoCaixaRazao.h"
#include "finance/FluxoCaixaSemana.h"
#include "finance/TfrmConta.h"
#include "report/ReportPreview.h"
#include "ui/DisplayFormat.h"
#include "ui/GridBinding.h"
#include "ui/ListFilter.h"
#include "ui/MessageService.h"
#include "ui/UpperCaseInput.h"
#include "ui/WindowPlacement.h"

#include <QCloseEvent>
#include <QFocusEvent>
#include <QHideEvent>
#include <QLineEdit>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QShowEvent>
#include <QTimer>

// Global pointer declared extern in the header; it starts null.
TfrmFluxoCaixa* frmFluxoCaixa = nullptr;

namespace {
// The full-ledger query; abrirLista switches to the typed query below for one load and always
// comes back to this text.
const QString kConsultaBase = QStringLiteral("SELECT * FROM CAIXA");
const QString kConsultaTipo = QStringLiteral("SELECT * FROM CAIXA_TIPO_RECEBIMENTO(:TIPO)");
// Style returned by estiloCelula for a balance cell whose value is null.
const RowStyle kSaldoForaDoLimite{QColor(0xC0, 0xC0, 0xC0), QColor(0x80, 0x00, 0x00), true, false};
// Reapplied to the due-today field on every successful tick.
const QString kCorPagarHoje = QStringLiteral("QLineEdit { font-size: 15pt; font-weight: bold; color: #F08080; }");

// The cash-flow row: the ledger's columns less ORIGEM, the amounts as money.
QVector<FieldDef> camposFluxoCaixa()
{
    QVector<FieldDef> campos;
    // The fields follow the ledger's column list, so a column added there reaches the dataset
    // without a change here; only VALOR and SALDO_ACUMULADO are flagged as money, the rest keep
    // their type and size.
    for (const ColumnInfo& c : FluxoCaixaRazao::colunas()) {
        if (c.name == QLatin1String("ORIGEM"))
            continue;
        const bool dinheiro = c.name == QLatin1String("VALOR") || c.name == QLatin1String("SALDO_ACUMULADO");
        campos.append(FieldDef::make(c.name, c.type, c.size, dinheiro));
    }
    return campos;
}
} // namespace

TfrmFluxoCaixa::TfrmFluxoCaixa(QWidget* parent) : QDialog(parent), ui(new Ui::TfrmFluxoCaixa)
{
    ui->setupUi(this);
    // The datasets must exist before ligarControles, which binds the grid to dtsFluxoCaixa.
    criarDataSets();
    ligarControles();
    resize(1131, 727);
    setFixedFrame(this);

    // The figures are refreshed every second from creation, hidden or not;
    // until the list is first shown a tick finds it closed and does nothing.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    Timer1->start();

    // Registers the reload that other windows call; the destructor clears it so that no call
    // reaches a destroyed form.
    FluxoCaixaLink::setAtualizar([this] { atualizarLista(); });
}

TfrmFluxoCaixa::~TfrmFluxoCaixa()
{
    FluxoCaixaLink::setAtualizar({});
    delete ui;
}

void TfrmFluxoCaixa::criarDataSets()
{
    // Query, provider, client dataset and data source are built in chain order, and the dataset's
    // fields are defined before any open.
    sqlFluxoCaixa = new SqlQuery(dm->Conexao, kConsultaBase, this);
    sqlFluxoCaixa->setObjectName(QStringLiteral("sqlFluxoCaixa"));
    dspFluxoCaixa = new FluxoCaixaProvider(sqlFluxoCaixa, this);
    dspFluxoCaixa->setObjectName(QStringLiteral("dspFluxoCaixa"));
    cdsFluxoCaixa = new ClientDataSet(this);
    cdsFluxoCaixa->setObjectName(QStringLiteral("cdsFluxoCaixa"));
    cdsFluxoCaixa->setProvider(dspFluxoCaixa);
    for (const FieldDef& f : camposFluxoCaixa())
        cdsFluxoCaixa->defineField(f);
    dtsFluxoCaixa = new DataSource(cdsFluxoCaixa, this);
    dtsFluxoCaixa->setObjectName(QStringLiteral("dtsFluxoCaixa"));
    // With auto-edit off, the grid does not put the dataset into editing.
    dtsFluxoCaixa->setAutoEdit(false);
    // Every row change decides which of Receber and Estornar is visible.
    connect(cdsFluxoCaixa, &ClientDataSet::afterScroll, this, [this] { cdsFluxoCaixaAfterScroll(); });
}

void TfrmFluxoCaixa::ligarControles()
{
    m_grid = bindGrid(ui->dbGridFluxoCaixa, dtsFluxoCaixa,
                      {GridColumn("ID", "#").withWidth(40), GridColumn("FATURA", "FATURA").withWidth(145),
                       GridColumn("ID_EMPRESA", "CÓD. EMPRESA").withWidth(100),
                       GridColumn("EMPRESA", "EMPRESA").withWidth(185),
                       GridColumn("DATA_VENC", "DATA VENC.").withWidth(85),
                       GridColumn("DATA_PAGTO", "DATA PAGTO.").withWidth(90),
                       GridColumn("MOVIMENTACAO", "TIPO MOV.").withWidth(75),
                       GridColumn("VALOR", "R$ VALOR").asMoney().withWidth(90),
                       GridColumn("PEDIDO", "Nº PEDIDO").withWidth(78),
                       GridColumn("TIPO_RECEBIMENTO", "TIPO RECEB.").withWidth(110),
                       GridColumn("SALDO_ACUMULADO", "SALDO").asMoney().withWidth(90)});
    // A row's colour comes from its installment state; the cell style changes only the balance
    // column.
    m_grid->setRowStyle([this](int row) { return rowStyle(dbGridFluxoCaixaDrawColumnCell(row)); });
    m_grid->setCellStyle([this](int row, const QString& field) { return estiloCelula(row, field); });
    connect(m_grid, &GridBinding::doubleClicked, this, guardedHandler(this, &TfrmFluxoCaixa::dbGridFluxoCaixaDblClick));

    setUpperCaseInput(ui->edtBuscaEmpresa);
    setUpperCaseInput(ui->edtBuscaFatura);
    // The filter turns a focus loss from these boxes into a search.
    ui->edtBuscaEmpresa->installEventFilter(this);
    ui->edtBuscaFatura->installEventFilter(this);
    // The procedure's parameter holds 20 characters, as the column does.
    ui->cbTipoRecebimento->lineEdit()->setMaxLength(20);
    // No type is selected at start, so the first load reads the whole ledger.
    ui->cbTipoRecebimento->setCurrentIndex(-1);
    ui->cbTipoRecebimento->setAccessibleName(ui->lblTipoRecebimento->text());

    // A type picked from the list, or typed and confirmed (Enter or leaving
    // the box), reloads the list; typing alone does not.
    connect(ui->cbTipoRecebimento, &QComboBox::activated, this,
            guardedHandler(this, &TfrmFluxoCaixa::cbTipoRecebimentoChange));
    connect(ui->cbTipoRecebimento->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        // The text is compared with the type last applied, so confirming the same text or leaving
        // an unchanged box does not reload; an empty box with no type chosen compares equal, since
        // value_or gives an empty string.
        const QString t = ui->cbTipoRecebimento->currentText();
        if (t != m_tipoEscolhido.value_or(QString()))
            guarded(this, [this] { cbTipoRecebimentoChange(); });
    });
    connect(ui->btnLimparFiltros, &QPushButton::clicked, this,
            guardedHandler(this, &TfrmFluxoCaixa::btnLimparFiltrosClick));
    connect(ui->btnReceber, &QPushButton::clicked, this, guardedHandler(this, &TfrmFluxoCaixa::btnReceberClick));
    connect(ui->btnEstornar, &QPushButton::clicked, this, guardedHandler(this, &TfrmFluxoCaixa::btnReceberClick));
    connect(ui->btnImprimir, &QPushButton::clicked, this, guardedHandler(this, &TfrmFluxoCaixa::btnImprimirClick));
    connect(ui->btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

// --- showing and loading

void TfrmFluxoCaixa::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Each showing reloads the ledger; coming back from the task bar does not.
    if (!m_recarregarAoMostrar)
        return;
    // Reset first, so only a later hide made by the program arms the next reload.
    m_recarregarAoMostrar = false;
    guarded(this, [this] {
        abrirLista(std::nullopt);
        // The week is looked up after the load; a negative row leaves the cursor where the open
        // put it.
        posicionarNaSemana();
    });
}

void TfrmFluxoCaixa::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    // Spontaneous hides come from the window system, such as minimizing; only hides made by the
    // program, such as close, arm a reload.
    if (!event->spontaneous())
        m_recarregarAoMostrar = true;
}

void TfrmFluxoCaixa::closeEvent(QCloseEvent* event)
{
    cdsFluxoCaixa->cancelPending();
    QDialog::closeEvent(event); // hides; the list stays open
}

void TfrmFluxoCaixa::abrirLista(const std::optional<QString>& tipo)
{
    // Closed first so that the SQL text and the provider's type can be changed before the dataset
    // reopens.
    cdsFluxoCaixa->close();
    // The type holds for this one load: the next refresh or showing reads
    // the whole ledger again.
    auto base = qScopeGuard([this] {
        // The guard runs after open returns or throws, so the query never stays on the typed text
        // or keeps its parameter.
        dspFluxoCaixa->setTipoRecebimento(std::nullopt);
        sqlFluxoCaixa->setSql(kConsultaBase);
        sqlFluxoCaixa->params().clear();
    });
    // The provider receives the same type as the query; with nullopt both stay on the whole
    // ledger.
    dspFluxoCaixa->setTipoRecebimento(tipo);
    if (tipo) {
        sqlFluxoCaixa->setSql(kConsultaTipo);
        sqlFluxoCaixa->setParam(QStringLiteral("TIPO"), *tipo);
    }
    cdsFluxoCaixa->open();
}

void TfrmFluxoCaixa::posicionarNaSemana()
{
    const int row = FluxoCaixaSemana::linhaDaSemana(*cdsFluxoCaixa, Clock::today());
    if (row >= 0)
        cdsFluxoCaixa->setRecNo(row);
}

void TfrmFluxoCaixa::atualizarLista()
{
    // An inactive or empty list is left as it is, so a refresh never opens a list that was not
    // loaded.
    if (!cdsFluxoCaixa->isActive() || cdsFluxoCaixa->isEmpty())
        return;
    cdsFluxoCaixa->refresh();
}

// --- the figures

void TfrmFluxoCaixa::Timer1Timer()
{
    // A tick never runs inside another: a box shown by a tick (or any other
    // nested loop) lets the timer fire again, and that tick is skipped.
    if (m_emTique || !cdsFluxoCaixa->isActive() || cdsFluxoCaixa->isEmpty())
        return;
    // The flag is rolled back on return or throw, so a failed tick does not block later ones.
    QScopedValueRollback<bool> emTique(m_emTique, true);
    try {
        // The figures are read for the chosen type, so the balance follows the same means of
        // payment as the last list load.
        escreverFiguras(FluxoCaixaFiguras::ler(*dm->Conexao, m_tipoEscolhido));
    } catch (const std::exception& e) {
        // Only std::exception is caught here; its text becomes the stale mark's tooltip and the
        // message.
        marcarDesatualizado(Msg::errorText(e));
    }
}

void TfrmFluxoCaixa::escreverFiguras(const FluxoCaixaFiguras& f)
{
    ui->edtSaldo->setText(moneyText(f.saldo));
    ui->edtPagarHoje->setText(moneyText(f.pagarHoje));
    ui->edtReceberHoje->setText(moneyText(f.receberHoje));
    ui->edtPagarHoje->setStyleSheet(kCorPagarHoje);
    // A success clears the stale mark and re-arms the one-time failure message.
    ui->lblDesatualizado->setVisible(false);
    ui->lblDesatualizado->setToolTip({});
    m_falhaReportada = false;
}

void TfrmFluxoCaixa::marcarDesatualizado(const QString& motivo)
{
    // The last figures stay, marked; the failure is told once until a tick
    // succeeds again.
    ui->lblDesatualizado->setVisible(true);
    ui->lblDesatualizado->setToolTip(motivo);
    if (m_falhaReportada)
        return;
    m_falhaReportada = true;
    // While the window is hidden the message has no parent, since ticks go on while the window is
    // hidden.
    Msg::plain(QStringLiteral("Erro ao atualizar os valores do fluxo de caixa: ") + motivo
                   + QStringLiteral("\nOs valores mostrados podem estar desatualizados; "
                                    "uma nova tentativa é feita a cada segundo."),
               isVisible() ? this : nullptr);
}

bool TfrmFluxoCaixa::figurasDesatualizadas() const
{
    // isVisibleTo(this) reads the label's own flag, so the answer still holds while the window
    // itself is hidden.
    return ui->lblDesatualizado->isVisibleTo(const_cast<TfrmFluxoCaixa*>(this));
}

// --- narrowing the list

void TfrmFluxoCaixa::cbTipoRecebimentoChange()
{
    // Only the box text counts, so an item picked from the list and a typed text are handled
    // alike.
    const QString t = ui->cbTipoRecebimento->currentText();
    if (t.isEmpty()) {
        // An emptied box means no type: the whole ledger again.
        m_tipoEscolhido.reset();
        ui->lblSaldo->setText(QStringLiteral("SALDO"));
        abrirLista(std::nullopt);
        return;
    }
    m_tipoEscolhido = t;
    // The label tells the user that the balance now covers only the chosen type.
    ui->lblSaldo->setText(QStringLiteral("SALDO FILTRADO"));
    abrirLista(t);
}

void TfrmFluxoCaixa::edtBuscaFaturaExit()
{
    // Only one search is remembered for the printout: this one clears the company search.
    m_buscaFatura = ui->edtBuscaFatura->text();
    m_buscaEmpresa = QString();
    // The box input is upper-cased as typed, so comparing it with UPPER(FATURA) matches whatever
    // case is stored.
    ListFilter::apply(cdsFluxoCaixa, QStringLiteral("UPPER(FATURA) LIKE ") + ListFilter::containing(ui->edtBuscaFatura->text()));
}

void TfrmFluxoCaixa::edtBuscaEmpresaExit()
{
    m_buscaEmpresa = ui->edtBuscaEmpresa->text();
    m_buscaFatura = QString();
    ListFilter::apply(cdsFluxoCaixa,
                      QStringLiteral("UPPER(EMPRESA) LIKE ") + ListFilter::containing(ui->edtBuscaEmpresa->text()));
}

bool TfrmFluxoCaixa::eventFilter(QObject* watched, QEvent* event)
{
    // Leaving a box for another control searches; the window losing the
    // focus (hidden, another window activated, a menu) does not.
    const auto deixou = [event] {
        const Qt::FocusReason r = static_cast<QFocusEvent*>(event)->reason();
        return r == Qt::TabFocusReason || r == Qt::BacktabFocusReason || r == Qt::MouseFocusReason
               || r == Qt::ShortcutFocusReason;
    };
    // The lambda comes last in the && chain, so the cast happens only on a FocusOut; with the list
    // closed nothing is searched.
    if (event->type() == QEvent::FocusOut && cdsFluxoCaixa->isActive() && deixou()) {
        if (watched == ui->edtBuscaFatura)
            guarded(this, [this] { edtBuscaFaturaExit(); });
        else if (watched == ui->edtBuscaEmpresa)
            guarded(this, [this] { edtBuscaEmpresaExit(); });
    }
    // The event is never consumed, so the box still gets its focus-out.
    return QDialog::eventFilter(watched, event);
}

void TfrmFluxoCaixa::btnLimparFiltrosClick()
{
    // Index -1 alone can leave typed text in the editable box, so the edit text is emptied as
    // well.
    ui->cbTipoRecebimento->setCurrentIndex(-1);
    ui->cbTipoRecebimento->setEditText(QString());
    m_tipoEscolhido.reset();
    ui->edtBuscaEmpresa->clear();
    ui->edtBuscaFatura->clear();
    m_buscaEmpresa = QString();
    m_buscaFatura = QString();
    // The local filter is switched off before the reload, and the week position is restored as on
    // showing.
    cdsFluxoCaixa->setFiltered(false);
    abrirLista(std::nullopt);
    ui->lblSaldo->setText(QStringLiteral("SALDO"));
    posicionarNaSemana();
}

// --- the current row

void TfrmFluxoCaixa::cdsFluxoCaixaAfterScroll()
{
    // STATUS PG marks a paid row, which shows Estornar instead of Receber; an empty list shows
    // Receber.
    const bool pago = !cdsFluxoCaixa->isEmpty() && texto("STATUS") == QLatin1String("PG");
    ui->btnReceber->setVisible(!pago);
    ui->btnEstornar->setVisible(pago);
}

QString TfrmFluxoCaixa::texto(const char* field) const
{
    // An empty dataset gives an empty text, so callers need no check before reading a field.
    return cdsFluxoCaixa->isEmpty() ? QString() : cdsFluxoCaixa->asString(QLatin1String(field));
}

bool TfrmFluxoCaixa::linhaComConta()
{
    // With an empty list this returns false without a message.
    if (cdsFluxoCaixa->isEmpty())
        return false;
    if (texto("ID_CONTA").isEmpty()) {
        Msg::information(QStringLiteral("Esta parcela não pertence a nenhuma conta."), this);
        return false;
    }
    return true;
}

void TfrmFluxoCaixa::btnReceberClick()
{
    // Both Receber and Estornar land here; the accounts window gets the row's ID_CONTA, ID and
    // TIPO.
    if (linhaComConta())
        frmConta->Baixar(texto("ID_CONTA"), texto("ID"), texto("TIPO"));
}

void TfrmFluxoCaixa::dbGridFluxoCaixaDblClick()
{
    if (linhaComConta())
        frmConta->Visualizar(QString(), texto("ID_CONTA"), texto("TIPO"));
}

// --- colours

RowState TfrmFluxoCaixa::dbGridFluxoCaixaDrawColumnCell(int row) const
{
    // Values are read by row index, not from the cursor, because the grid draws rows the cursor is
    // not on.
    const auto value = [&](const char* field) { return cdsFluxoCaixa->rowValue(row, QLatin1String(field)); };
    const bool pg = value("STATUS").toString() == QLatin1String("PG");
    const bool semPagamento = isNullValue(value("DATA_PAGTO"));
    // With no payment date and a status other than PG the row is open; with a VALOR, a payment
    // date and PG it is settled; any other mix is neither.
    const bool aberta = semPagamento && !pg;
    const bool baixada = !isNullValue(value("VALOR")) && !semPagamento && pg;
    return installmentState(value("DATA_VENC").toDate(), aberta, baixada, Clock::today());
}

RowStyle TfrmFluxoCaixa::estiloCelula(int row, const QString& field) const
{
    // Every other column keeps the row's style.
    if (field != QLatin1String("SALDO_ACUMULADO"))
        return {};
    const QVariant saldo = cdsFluxoCaixa->rowValue(row, field);
    // A balance past what the ledger can count is left empty and marked.
    if (isNullValue(saldo))
        return kSaldoForaDoLimite;
    // A balance of zero or below takes the low-balance style: 0,00 and -10,00 are marked, 0,01 is
    // not.
    if (saldo.value<Decimal>() <= Decimal())
        return rowStyle(RowState::LowBalance);
    return {};
}

// --- printing

void TfrmFluxoCaixa::btnImprimirClick()
{
    if (!cdsFluxoCaixa->isActive())
        return;
    FluxoCaixaFiltros filtros;
    // The type is always passed, empty for none; the searches go into the heading only while a
    // filter is active.
    filtros.tipoRecebimento = m_tipoEscolhido.value_or(QString());
    if (cdsFluxoCaixa->isFiltered()) {
        filtros.empresa = m_buscaEmpresa;
        filtros.fatura = m_buscaFatura;
    }
    // The totals are taken as the screen shows them, so the printout repeats the last figures
    // written.
    const FluxoCaixaTotaisImpressos totais{ui->lblSaldo->text(), ui->edtSaldo->text(), ui->edtPagarHoje->text(),
                                           ui->edtReceberHoje->text()};
    // The QPointer nulls itself when the preview is destroyed.
    m_preview = openReportTable(FluxoCaixaImpressao::tabela(*cdsFluxoCaixa, filtros, totais, Clock::now()), this);
}
