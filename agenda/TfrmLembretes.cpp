/*
 * Lists a chosen day's appointments and lets the user send each customer a reminder by WhatsApp or
 * e-mail, one message at a time. carregar reads the day into m_linhas and draws one row per
 * appointment, each with a check box and its own send button. A single send or a marked send
 * queues booking IDs in m_fila; abrirProximo opens one message and returns, and the answer on the
 * confirmation bar (sent, skip or stop) moves the queue on. While the queue runs, emEnvio keeps
 * the day, the marked send and the row buttons disabled. The template in the editor feeds the
 * previews and the sends for the logged company.
 */
#include "agenda/TfrmLembretes.h"

#include "ui_TfrmLembretes.h"

#include "data/Clock.h"
#include "data/DbError.h"
#include "session/Tdm.h"
#include "ui/Accessibility.h"
#include "ui/GridBinding.h"
#include "ui/MessageService.h"
#include "ui/WindowPlacement.h"

#include <QHeaderView>
#include <QShowEvent>
#include <algorithm>
#include <QSignalBlocker>

namespace {
// Background of every text cell of a reminder already sent.
const QColor kEnviado(0xF0FFF0);
// Background of the situation cell of a row with no means to send.
const QColor kInvalido(0xF08080);
} // namespace

// The default day comes from Lembrete::proximoDiaDeExpediente, which is given a test of whether a
// day has bookings. It is set under a signal blocker so edtDiaChange does not load before the
// connections exist; carregar then loads once at the end.
TfrmLembretes::TfrmLembretes(QWidget* parent) : QDialog(parent), ui(new Ui::TfrmLembretes)
{
    ui->setupUi(this);
    QTableWidget* grid = ui->dbLembretes;
    setUpGridView(grid);
    grid->setColumnCount(NumColunas);
    grid->setHorizontalHeaderLabels({QStringLiteral("MARCAR"), QStringLiteral("HORÁRIO"), QStringLiteral("CLIENTE"),
                                     QStringLiteral("TELEFONE"), QStringLiteral("LEMBRETE"), QString()});
    // The customer's name takes what the others leave; the others fit their
    // text (ajustarColunas), the send button keeps its own width.
    grid->horizontalHeader()->setStretchLastSection(false);
    // Starting widths. ajustarColunas later refits the situation and phone columns, and the
    // customer column stretches.
    const int widths[NumColunas] = {70, 75, 210, 130, 290, 90};
    for (int c = 0; c < NumColunas; ++c)
        grid->setColumnWidth(c, widths[c]);
    grid->horizontalHeader()->setSectionResizeMode(ColCliente, QHeaderView::Stretch);
    grid->verticalHeader()->setDefaultSectionSize(30);

    ui->lblCampos->setText(QStringLiteral("Campos que o modelo pode usar: %1.")
                               .arg(Lembrete::camposConhecidos().join(QStringLiteral(", "))));
    // No button is default or auto-default, so pressing Enter in the dialog presses none of them.
    for (QPushButton* b : findChildren<QPushButton*>()) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    {
        const QSignalBlocker quiet(ui->edtDia);
        ui->edtDia->setDate(Lembrete::proximoDiaDeExpediente(Clock::today(), [](const QDate& d) {
            return AgendaLembretes::diaTemAgendamentos(*dm->Conexao, d);
        }));
    }
    ui->memoModelo->setPlainText(AgendaLembretes::modelo(*dm->Conexao, dm->ID_empresa_Logada));
    ui->pnlConfirmacao->hide();

    connect(ui->edtDia, &QDateEdit::dateChanged, this, guardedHandler(this, &TfrmLembretes::edtDiaChange));
    connect(grid, &QTableWidget::currentCellChanged, this,
            guardedHandler(this, &TfrmLembretes::dbLembretesCurrentRowChange));
    // The preview is rebuilt on every change to the template text as well as on every change of
    // the current row.
    connect(ui->memoModelo, &QPlainTextEdit::textChanged, this,
            guardedHandler(this, &TfrmLembretes::dbLembretesCurrentRowChange));
    connect(ui->btnEnviarMarcados, &QPushButton::clicked, this,
            guardedHandler(this, &TfrmLembretes::btnEnviarMarcadosClick));
    connect(ui->btnSalvarModelo, &QPushButton::clicked, this, guardedHandler(this, &TfrmLembretes::btnSalvarModeloClick));
    connect(ui->btnModeloPadrao, &QPushButton::clicked, this, guardedHandler(this, &TfrmLembretes::btnModeloPadraoClick));
    connect(ui->btnEnviadoProximo, &QPushButton::clicked, this,
            guardedHandler(this, &TfrmLembretes::btnEnviadoProximoClick));
    connect(ui->btnPular, &QPushButton::clicked, this, guardedHandler(this, &TfrmLembretes::btnPularClick));
    connect(ui->btnParar, &QPushButton::clicked, this, guardedHandler(this, &TfrmLembretes::btnPararClick));
    connect(ui->btnFechar, &QPushButton::clicked, this, &QDialog::reject);

    carregar();
    setFixedFrame(this);
}

TfrmLembretes::~TfrmLembretes()
{
    delete ui;
}

void TfrmLembretes::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        centerOnMainWindow(this);
}

void TfrmLembretes::edtDiaChange()
{
    carregar();
}

// Reads the day again and redraws the whole grid. The summary counts rows with no means to send: 5
// bookings with 2 such rows give '5 agendamento(s) em', the day, and '; 2 sem contato válido.'
void TfrmLembretes::carregar()
{
    // Cached senders are dropped so their companies and templates are read again with the day.
    m_remetentes.clear();
    m_linhas = AgendaLembretes::doDia(*dm->Conexao, ui->edtDia->date());
    QTableWidget* grid = ui->dbLembretes;
    grid->clearContents();
    grid->setRowCount(int(m_linhas.size()));
    int invalidos = 0;
    for (int row = 0; row < m_linhas.size(); ++row) {
        if (AgendaLembretes::meioDe(m_linhas[row]) == AgendaLembretes::Meio::Nenhum)
            ++invalidos;
        mostrarLinha(row);
    }
    const QString dia = QLocale().toString(ui->edtDia->date(), QLocale::ShortFormat);
    ui->lblResumo->setText(m_linhas.isEmpty()
                               ? QStringLiteral("Nenhum agendamento em %1.").arg(dia)
                               : QStringLiteral("%1 agendamento(s) em %2%3.")
                                     .arg(m_linhas.size())
                                     .arg(dia, invalidos ? QStringLiteral("; %1 sem contato válido").arg(invalidos)
                                                         : QString()));
    ajustarColunas();
    // The first row is made current and the preview refreshed directly, because setCurrentCell may
    // not signal when that cell was already current. An empty list clears the preview.
    if (!m_linhas.isEmpty())
        grid->setCurrentCell(0, ColCliente);
    dbLembretesCurrentRowChange();
}

// The situation column is at least as wide as a sample of its longest text, and widens for any
// longer one. The phone column fits the longest number but is capped at 280 pixels, kMargem
// included.
void TfrmLembretes::ajustarColunas()
{
    QTableWidget* grid = ui->dbLembretes;
    const QFontMetrics fm(grid->font());
    constexpr int kMargem = 16; // the cell's padding and grid line
    // Room for the longest a reminder's situation reads, whatever the list holds now.
    int situacao = fm.horizontalAdvance(QStringLiteral("Enviado em 28/12/2026 às 22:28 (WhatsApp)"));
    int telefone = fm.horizontalAdvance(QStringLiteral("(00) 00000-0000"));
    for (int row = 0; row < grid->rowCount(); ++row) {
        if (const QTableWidgetItem* item = grid->item(row, ColSituacao))
            situacao = std::max(situacao, fm.horizontalAdvance(item->text()));
        if (const QTableWidgetItem* item = grid->item(row, ColTelefone))
            telefone = std::max(telefone, fm.horizontalAdvance(item->text()));
    }
    grid->setColumnWidth(ColSituacao, situacao + kMargem);
    // A phone as typed can be anything: up to a limit, and whole in its tip.
    grid->setColumnWidth(ColTelefone, std::min(telefone + kMargem, 280));
}

// Rebuilds every cell of a row from m_linhas. A row with no means has a disabled, unchecked box;
// any other row starts checked unless already sent. The send button is made anew each time, reads
// E-mail for e-mail and Enviar otherwise, and stays disabled when there is no means or a queue is
// running, just as emEnvio would set it.
void TfrmLembretes::mostrarLinha(int row)
{
    const AgendaLembretes::Linha& l = m_linhas[row];
    const AgendaLembretes::Meio meio = AgendaLembretes::meioDe(l);
    QTableWidget* grid = ui->dbLembretes;

    auto* marcar = new QTableWidgetItem;
    // Ready to go unless it went out already or has nowhere to go.
    if (meio == AgendaLembretes::Meio::Nenhum)
        marcar->setFlags(Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    else
        marcar->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    marcar->setCheckState(meio != AgendaLembretes::Meio::Nenhum && !l.enviado() ? Qt::Checked : Qt::Unchecked);
    grid->setItem(row, ColMarcar, marcar);

    // A number as typed may be anything: the list shows its start.
    const QString telefone = Lembrete::telefoneLegivel(l.ddd, l.telefone).left(40);
    const QStringList texts = {QString(), l.hora.toString(QStringLiteral("HH:mm")), l.cliente, telefone,
                               AgendaLembretes::situacao(l)};
    for (int c = ColHora; c <= ColSituacao; ++c) {
        auto* item = new QTableWidgetItem(texts[c]);
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        item->setToolTip(c == ColTelefone ? Lembrete::telefoneLegivel(l.ddd, l.telefone).left(200) : texts[c]);
        if (l.enviado())
            item->setBackground(kEnviado);
        else if (meio == AgendaLembretes::Meio::Nenhum && c == ColSituacao)
            item->setBackground(kInvalido);
        grid->setItem(row, c, item);
    }

    auto* enviar = new QPushButton(meio == AgendaLembretes::Meio::Email ? QStringLiteral("E-mail")
                                                                       : QStringLiteral("Enviar"));
    enviar->setObjectName(QStringLiteral("btnEnviar%1").arg(row));
    enviar->setAutoDefault(false);
    setAccessibleCaption(enviar, QStringLiteral("%1 lembrete de %2 às %3")
                                     .arg(enviar->text(), l.cliente, l.hora.toString(QStringLiteral("HH:mm"))));
    enviar->setEnabled(meio != AgendaLembretes::Meio::Nenhum && m_fila.isEmpty());
    // The button knows its row by index; carregar redraws every row, buttons included, each time
    // it reads the day.
    connect(enviar, &QPushButton::clicked, this, [this, row] { guarded(this, [this, row] { btnEnviarClick(row); }); });
    grid->setCellWidget(row, ColEnviar, enviar);
}

// Senders are cached per company for the loaded day. The copy returned, not the cached one, takes
// the editor's text as its template when the company is the logged one, so previews and sends use
// what is typed, saved or not.
AgendaLembretes::Remetente TfrmLembretes::remetenteDa(int row)
{
    const int idEmp = AgendaLembretes::empresaDo(m_linhas[row], dm->ID_empresa_Logada);
    auto it = m_remetentes.find(idEmp);
    if (it == m_remetentes.end())
        it = m_remetentes.insert(idEmp, AgendaLembretes::remetente(*dm->Conexao, idEmp));
    AgendaLembretes::Remetente r = *it;
    if (idEmp == dm->ID_empresa_Logada)
        r.modelo = ui->memoModelo->toPlainText();
    return r;
}

// Finds a queued booking's row by its ID; returns -1 when the day read again no longer has it.
int TfrmLembretes::linhaDoAgendamento(qint64 idAgenda) const
{
    for (int row = 0; row < m_linhas.size(); ++row)
        if (m_linhas[row].idAgenda == idAgenda)
            return row;
    return -1;
}

// Shows the current row's company template filled with the row's fields. No valid current row
// clears the preview.
void TfrmLembretes::dbLembretesCurrentRowChange()
{
    const int row = ui->dbLembretes->currentRow();
    if (row < 0 || row >= m_linhas.size()) {
        ui->memoPrevia->clear();
        return;
    }
    const AgendaLembretes::Remetente r = remetenteDa(row);
    ui->memoPrevia->setPlainText(
        Lembrete::preencherModelo(r.modelo, AgendaLembretes::campos(m_linhas[row], r.empresa)));
}

// Refused while a queue runs. A reminder already sent that still has a means asks perguntaReenvio
// first; if the user declines, nothing is sent.
void TfrmLembretes::btnEnviarClick(int row)
{
    if (row < 0 || row >= m_linhas.size() || !m_fila.isEmpty())
        return;
    const AgendaLembretes::Linha& l = m_linhas[row];
    if (l.enviado() && AgendaLembretes::meioDe(l) != AgendaLembretes::Meio::Nenhum
        && !Msg::confirm(AgendaLembretes::perguntaReenvio(l), this))
        return;
    iniciarEnvio({row});
}

// Queues the checked rows that have a means. One question covers all the rows already sent: with 4
// marked and 1 sent, a 'no' queues 3, and when all are sent a 'no' queues none.
void TfrmLembretes::btnEnviarMarcadosClick()
{
    if (!m_fila.isEmpty())
        return;
    QVector<int> marcadas;
    int jaEnviadas = 0;
    for (int row = 0; row < m_linhas.size(); ++row)
        if (ui->dbLembretes->item(row, ColMarcar)->checkState() == Qt::Checked
            && AgendaLembretes::meioDe(m_linhas[row]) != AgendaLembretes::Meio::Nenhum) {
            marcadas.append(row);
            jaEnviadas += m_linhas[row].enviado() ? 1 : 0;
        }
    if (marcadas.isEmpty()) {
        Msg::information(QStringLiteral("Marque os agendamentos que devem receber o lembrete."), this);
        return;
    }
    // One question for all: the ones already sent go again, or stay out.
    const bool reenviar = jaEnviadas > 0
                          && Msg::confirm(QStringLiteral("%1 dos lembretes marcados já foram enviados. Deseja enviá-los "
                                                         "de novo?")
                                              .arg(jaEnviadas),
                                          this);
    if (!reenviar)
        marcadas.removeIf([this](int row) { return m_linhas[row].enviado(); });
    if (marcadas.isEmpty())
        return;
    iniciarEnvio(marcadas);
}

// The queue holds booking IDs rather than rows, so each booking is found again by ID when its turn
// comes. m_posicao starts at -1 so the first advance reaches 0, and the counters restart for this
// send's summary.
void TfrmLembretes::iniciarEnvio(const QVector<int>& rows)
{
    m_fila.clear();
    for (int row : rows)
        m_fila.append(m_linhas[row].idAgenda);
    m_posicao = -1;
    m_enviados = 0;
    m_pulados = 0;
    emEnvio(true);
    abrirProximo();
}

void TfrmLembretes::abrirProximo()
{
    // No loop waits here: each reminder's link is opened, and the window goes
    // back to its events until the user answers on the bar.
    while (++m_posicao < m_fila.size()) {
        const int row = linhaDoAgendamento(m_fila[m_posicao]);
        if (row < 0) { // the list was read again and the booking is gone
            ++m_pulados;
            continue;
        }
        ui->dbLembretes->setCurrentCell(row, ColCliente);
        const auto meio = AgendaLembretes::abrir(m_linhas[row], remetenteDa(row), this);
        if (!meio) {
            terminarEnvio(); // said why; the rest stay marked for another try
            return;
        }
        // The means actually opened is kept, because registrar records it when the user confirms.
        m_meioAberto = *meio;
        const AgendaLembretes::Linha& l = m_linhas[row];
        // The bar shows the place in the queue, such as 'Lembrete 2 de 5', with the customer, the
        // time and the program opened.
        ui->lblConfirmacao->setText(
            QStringLiteral("Lembrete %1 de %2: %3, %4, aberto no %5. Envie a mensagem e confirme aqui se ela foi "
                           "enviada.")
                .arg(m_posicao + 1)
                .arg(m_fila.size())
                .arg(l.cliente, l.hora.toString(QStringLiteral("HH:mm")),
                     m_meioAberto == AgendaLembretes::Meio::WhatsApp ? QStringLiteral("WhatsApp")
                                                                     : QStringLiteral("programa de e-mail")));
        ui->pnlConfirmacao->show();
        ui->btnEnviadoProximo->setFocus();
        return;
    }
    // After the last queued booking, the queue ends with its summary.
    terminarEnvio();
}

// A confirmation outside a running queue does nothing. A failed registrar ends the queue;
// otherwise the row is read again as stored, redrawn and unchecked, and the next message opens. A
// booking gone from the list is neither registered nor counted, and the queue still moves on.
void TfrmLembretes::btnEnviadoProximoClick()
{
    if (m_posicao < 0 || m_posicao >= m_fila.size())
        return;
    const int row = linhaDoAgendamento(m_fila[m_posicao]);
    if (row >= 0) {
        if (!AgendaLembretes::registrar(*dm->Conexao, m_linhas[row], m_meioAberto, this)) {
            terminarEnvio();
            return;
        }
        ++m_enviados;
        // The row as stored now: sent, and when.
        if (const auto agora = AgendaLembretes::doAgendamento(*dm->Conexao, m_linhas[row].idAgenda))
            m_linhas[row] = *agora;
        mostrarLinha(row);
        // Unchecked here as well, since mostrarLinha unchecks it only when the row could be read
        // again as sent.
        ui->dbLembretes->item(row, ColMarcar)->setCheckState(Qt::Unchecked);
    }
    abrirProximo();
}

void TfrmLembretes::btnPularClick()
{
    if (m_posicao < 0 || m_posicao >= m_fila.size())
        return;
    // A skip records nothing for the booking and leaves its box as it was.
    ++m_pulados;
    abrirProximo();
}

void TfrmLembretes::btnPararClick()
{
    terminarEnvio();
}

// Clears the queue, hides the bar and re-enables the controls. A summary is written only when a
// queue was running: 3 sent and 1 skipped give '3 lembrete(s) enviado(s), 1 pulado(s).'
void TfrmLembretes::terminarEnvio()
{
    const bool houveEnvio = !m_fila.isEmpty();
    m_fila.clear();
    m_posicao = -1;
    ui->pnlConfirmacao->hide();
    emEnvio(false);
    if (!houveEnvio)
        return;
    QString resumo = QStringLiteral("%1 lembrete(s) enviado(s)").arg(m_enviados);
    if (m_pulados)
        resumo += QStringLiteral(", %1 pulado(s)").arg(m_pulados);
    ui->lblResumo->setText(resumo + QLatin1Char('.'));
}

void TfrmLembretes::emEnvio(bool sim)
{
    // While a reminder waits for its answer, nothing else starts a send or
    // changes the list under it.
    ui->edtDia->setEnabled(!sim);
    ui->btnEnviarMarcados->setEnabled(!sim);
    for (int row = 0; row < m_linhas.size(); ++row)
        if (auto* b = qobject_cast<QPushButton*>(ui->dbLembretes->cellWidget(row, ColEnviar)))
            b->setEnabled(!sim && AgendaLembretes::meioDe(m_linhas[row]) != AgendaLembretes::Meio::Nenhum);
}

// A blank template is refused and a database error is shown, and both return focus to the editor.
// A template with fields outside camposConhecidos is still saved, and the user is told those
// fields go into the message as typed.
void TfrmLembretes::btnSalvarModeloClick()
{
    const QString texto = ui->memoModelo->toPlainText();
    if (texto.trimmed().isEmpty()) {
        Msg::information(QStringLiteral("Escreva o texto do lembrete antes de salvar."), this);
        ui->memoModelo->setFocus();
        return;
    }
    try {
        AgendaLembretes::salvarModelo(*dm->Conexao, dm->ID_empresa_Logada, texto);
    } catch (const DbError& e) {
        Msg::plain(QStringLiteral("Erro ao salvar o modelo: ") + e.message(), this);
        ui->memoModelo->setFocus();
        return;
    }
    ui->lblModeloSalvo->setText(QStringLiteral("Modelo salvo às %1.").arg(Clock::time().toString(QStringLiteral("HH:mm"))));
    const QStringList desconhecidos = Lembrete::camposDesconhecidos(texto);
    if (!desconhecidos.isEmpty())
        Msg::information(QStringLiteral("Modelo salvo. Estes campos não são conhecidos e vão na mensagem como foram "
                                        "digitados: %1.\nCampos que o modelo pode usar: %2.")
                             .arg(desconhecidos.join(QStringLiteral(", ")),
                                  Lembrete::camposConhecidos().join(QStringLiteral(", "))),
                         this);
}

// Only the editor's text is replaced; it is stored only when saved. The preview follows through
// textChanged.
void TfrmLembretes::btnModeloPadraoClick()
{
    ui->memoModelo->setPlainText(Lembrete::modeloPadrao());
}
