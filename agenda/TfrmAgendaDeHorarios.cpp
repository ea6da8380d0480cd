/*
 * Appointment-book dialog for one day. A calendar picks the date; a grid lists the 07:00–18:00
 * slots joined with that day's bookings; buttons create, book, move, delete, repeat, remind and
 * emit an order. cdsHorario feeds the read-only grid, and cdsAgenda holds the editable AGENDA
 * rows; carregarHorarios reloads both for the selected date but leaves cdsAgenda alone while a
 * change is pending. The usual flow is Novo or Editar to put cdsAgenda in editing, a double-click
 * on a slot's NOME to book or move it, then Gravar. When another window has changed the data,
 * recarregarDia drops pending changes and reloads. Series bookings go through AgendaSerie in one
 * transaction. With m_porProfissional set, the current slot comes from the selected cell instead
 * of cdsHorario.
 */
#include "agenda/TfrmAgendaDeHorarios.h"

#include "ui_TfrmAgendaDeHorarios.h"

#include "session/Tdm.h"
#include "data/ClientDataSet.h"
#include "data/Clock.h"
#include "data/DataChain.h"
#include "data/DataSource.h"
#include "data/DbError.h"
#include "data/FbConnection.h"
#include "data/Provider.h"
#include "data/SqlQuery.h"
#include "agenda/AgendaDiaModel.h"
#include "agenda/AgendaLembretes.h"
#include "agenda/AgendaRules.h"
#include "agenda/TfrmLembretes.h"
#include "agenda/TfrmRepetir.h"
#include "sales/ScreenLinks.h"
#include "sales/TfrmPedidos.h"
#include "ui/Accessibility.h"
#include "ui/GridBinding.h"
#include "ui/MessageService.h"
#include "ui/RowStyle.h"
#include "ui/WindowPlacement.h"

#include <QHeaderView>
#include <QLocale>
#include <QScopeGuard>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTextCharFormat>

TfrmAgendaDeHorarios* frmAgendaDeHorarios = nullptr;

namespace {
// Shown whenever a booking looked up by ID is no longer in cdsAgenda or the database.
const QString kAgendamentoSumiu =
    QStringLiteral("Este agendamento foi alterado ou excluído em outra janela. A agenda foi recarregada.");
// Index 0 of the choice in escolherSeguintes; that method relies on this order.
const QString kSomenteEste = QStringLiteral("Somente este agendamento");
const QString kEsteESeguintes = QStringLiteral("Este e os seguintes");

QString listaDeDatas(const QVector<QDate>& datas)
{
    QStringList out;
    // Short date format of the default locale, joined with ", ".
    for (const QDate& d : datas)
        out << QLocale().toString(d, QLocale::ShortFormat);
    return out.join(QStringLiteral(", "));
}

TfrmPedidos& pedidos()
{
    // Throws DbError when the orders window does not exist, instead of dereferencing a null
    // pointer.
    if (!frmPedidos)
        throw DbError(QStringLiteral("A tela de pedidos não está disponível."));
    return *frmPedidos;
}
} // namespace

TfrmAgendaDeHorarios::TfrmAgendaDeHorarios(QWidget* parent) : QDialog(parent), ui(new Ui::TfrmAgendaDeHorarios)
{
    ui->setupUi(this);

    // Slots are LEFT JOINed with the bookings of :DATA, so each slot appears once per booking it
    // holds, or once when free. Rows are ordered by hour, then booking ID. TELEFONE is DDD and
    // number joined with " - ".
    DataChain::make(this, dm->Conexao, QStringLiteral("Horario"),
                    QStringLiteral("SELECT H.ID, A.ID AS ID_AGENDA, C.DDD||' - '||C.TELEFONE AS TELEFONE, H.HORA, "
                                   "A.ID_PEDIDO, A.ID_CLIENTE, A.DATA, C.FANTASIA AS NOME, A.ENCERRADO "
                                   "FROM HORA H "
                                   "LEFT JOIN AGENDA A ON A.ID_HORA = H.ID AND A.DATA = :DATA "
                                   "LEFT JOIN CLIENTE C ON C.ID = A.ID_CLIENTE "
                                   "WHERE H.HORA BETWEEN '07:00' AND '18:00' "
                                   "ORDER BY H.HORA, A.ID"))
        .assignTo(sqlHorario, dspHorario, cdsHorario, dtsHorario);
    dtsHorario->setAutoEdit(false);

    // The appointments of the day shown (a year of bookings is never read
    // whole); a change in progress keeps its rows until it is written.
    DataChain::make(this, dm->Conexao, QStringLiteral("Agenda"),
                    QStringLiteral("SELECT * FROM AGENDA WHERE DATA = :DATA"), QStringLiteral("AGENDA"))
        .assignTo(sqlAgenda, dspAgenda, cdsAgenda, dtsAgenda);
    // ID is required; cdsAgendaNewRecord fills it from the generator when a row is appended.
    cdsAgenda->setRequired(QStringLiteral("ID"));
    // Starts on today; carregarHorarios later moves it to the calendar's date.
    cdsAgenda->setParam(QStringLiteral("DATA"), Clock::today());

    m_grid = bindGrid(ui->dbAgenda, dtsHorario,
                      {GridColumn("ID_AGENDA", "#").withWidth(60), GridColumn("HORA", "HORARIO").withWidth(90),
                       GridColumn("NOME", "NOME").withWidth(230), GridColumn("TELEFONE", "TELEFONE").withWidth(120),
                       GridColumn("ENCERRADO", "ENCERRADO").withWidth(90)});
    // An empty field name asks for the whole-row style, a field name for one cell's style.
    m_grid->setRowStyle([this](int row) { return dbAgendaDrawColumnCell(row, QString()); });
    m_grid->setCellStyle([this](int row, const QString& field) { return dbAgendaDrawColumnCell(row, field); });
    ui->dbAgenda->horizontalHeader()->setStyleSheet(QStringLiteral("QHeaderView::section { background-color: white; }"));

    QTextCharFormat weekdays;
    QFont weekdayFont = ui->Calendario->font();
    weekdayFont.setPointSize(10);
    weekdays.setFont(weekdayFont);
    ui->Calendario->setHeaderTextFormat(weekdays);
    // The calendar's own parts, read in Portuguese by assistive technology.
    const std::pair<const char*, const char*> parts[] = {{"qt_calendar_calendarview", "Dias do mês"},
                                                         {"qt_calendar_prevmonth", "Mês anterior"},
                                                         {"qt_calendar_nextmonth", "Próximo mês"},
                                                         {"qt_calendar_yearedit", "Ano"},
                                                         {"qt_calendar_monthbutton", "Mês"}};
    // Qt's internal object names of the calendar parts; any part not found is skipped.
    for (const auto& [name, caption] : parts)
        if (QWidget* part = ui->Calendario->findChild<QWidget*>(QString::fromLatin1(name)))
            setAccessibleCaption(part, QString::fromUtf8(caption));

    // No button is default, so Enter in the dialog does not click one.
    for (QPushButton* b : findChildren<QPushButton*>()) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    // Hidden until the current slot has an order; cdsHorarioAfterScroll swaps it with btnPedido.
    ui->btnVisPedido->hide();
    criarVisaoPorProfissional();

    connect(ui->Calendario, &QCalendarWidget::selectionChanged, this,
            guardedHandler(this, &TfrmAgendaDeHorarios::CalendarioClick));
    connect(cdsHorario, &ClientDataSet::afterScroll, this, [this] { cdsHorarioAfterScroll(); });
    connect(cdsAgenda, &ClientDataSet::newRecord, this, guardedHandler(this, &TfrmAgendaDeHorarios::cdsAgendaNewRecord));
    connect(m_grid, &GridBinding::doubleClicked, this,
            [this](int, const QString& field) { guarded(this, [this, field] { dbAgendaDblClick(field); }); });
    connect(ui->btnNovo, &QPushButton::clicked, this, guardedHandler(this, &TfrmAgendaDeHorarios::btnNovoClick));
    connect(ui->btnEditar, &QPushButton::clicked, this, guardedHandler(this, &TfrmAgendaDeHorarios::btnEditarClick));
    connect(ui->btnGravar, &QPushButton::clicked, this, guardedHandler(this, &TfrmAgendaDeHorarios::btnGravarClick));
    connect(ui->btnDeletar, &QPushButton::clicked, this, guardedHandler(this, &TfrmAgendaDeHorarios::btnDeletarClick));
    connect(ui->btnCancelar, &QPushButton::clicked, this, [this] { btnCancelarClick(); });
    connect(ui->btnPedido, &QPushButton::clicked, this, guardedHandler(this, &TfrmAgendaDeHorarios::btnPedidoClick));
    connect(ui->btnVisPedido, &QPushButton::clicked, this, guardedHandler(this, &TfrmAgendaDeHorarios::btnVisPedidoClick));
    connect(ui->btnLembrete, &QPushButton::clicked, this, guardedHandler(this, &TfrmAgendaDeHorarios::btnLembreteClick));
    connect(ui->btnLembretesAmanha, &QPushButton::clicked, this,
            guardedHandler(this, &TfrmAgendaDeHorarios::btnLembretesAmanhaClick));
    connect(ui->btnRepetir, &QPushButton::clicked, this, guardedHandler(this, &TfrmAgendaDeHorarios::btnRepetirClick));

    // Every appointment is read once, when the window is created.
    cdsAgenda->open();
    setFixedFrame(this);
}

TfrmAgendaDeHorarios::~TfrmAgendaDeHorarios()
{
    delete ui;
}

void TfrmAgendaDeHorarios::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous shows, such as restoring from minimized, return early. The date is reset to
    // today and the slots reloaded only when the application itself shows the dialog.
    if (event->spontaneous())
        return;
    centerOnMainWindow(this);
    guarded(this, [this] { FormShow(); });
}

void TfrmAgendaDeHorarios::FormShow()
{
    {
        // Blocked so setting the date does not fire CalendarioClick and load the day twice;
        // FormShow loads once, after the per-professional view is prepared.
        const QSignalBlocker quiet(ui->Calendario);
        ui->Calendario->setSelectedDate(Clock::today());
    }
    prepararVisaoPorProfissional();
    carregarHorarios();
}

void TfrmAgendaDeHorarios::done(int result)
{
    // Any change not yet written is dropped whenever the dialog closes, accepted or rejected.
    cdsAgenda->cancelPending();
    QDialog::done(result);
}

void TfrmAgendaDeHorarios::CalendarioClick()
{
    carregarHorarios();
}

void TfrmAgendaDeHorarios::carregarHorarios()
{
    cdsHorario->close();
    cdsHorario->setParam(QStringLiteral("DATA"), ui->Calendario->selectedDate());
    cdsHorario->open();
    // cdsAgenda is reloaded only when nothing is pending. A booking put in editing on one day
    // keeps its row while another day is picked, so it can be double-clicked into a slot there.
    if (!cdsAgenda->isEditing() && !cdsAgenda->hasChanges()) {
        cdsAgenda->setParam(QStringLiteral("DATA"), ui->Calendario->selectedDate());
        cdsAgenda->refresh();
    }
    carregarDiaPorProfissional();
}

QVariant TfrmAgendaDeHorarios::horarioAtual(const QString& field) const
{
    if (m_porProfissional)
        return celulaAtual(field);
    // An empty variant is null, and callers read that as "no booking".
    if (!cdsHorario->isActive() || cdsHorario->isEmpty())
        return {};
    return cdsHorario->value(field);
}

void TfrmAgendaDeHorarios::cdsHorarioAfterScroll()
{
    if (m_porProfissional)
        return; // the buttons follow the selected cell
    // A free slot also has a null ID_PEDIDO, so it shows btnPedido.
    const bool temPedido = !horarioAtual(QStringLiteral("ID_PEDIDO")).isNull();
    ui->btnPedido->setVisible(!temPedido);
    ui->btnVisPedido->setVisible(temPedido);
}

RowStyle TfrmAgendaDeHorarios::dbAgendaDrawColumnCell(int row, const QString& field) const
{
    if (field.isEmpty()) {
        // Booked and free rows are told apart by ID_CLIENTE from the slot query's join.
        const bool booked = !cdsHorario->rowValue(row, QStringLiteral("ID_CLIENTE")).isNull();
        return rowStyle(booked ? RowState::BookedSlot : RowState::FreeSlot);
    }
    // Only the HORA cell of a slot already past, on the selected date, gets the past style.
    if (field == QLatin1String("HORA")
        && isPastSlot(ui->Calendario->selectedDate(), cdsHorario->rowValue(row, QStringLiteral("HORA")).toTime(),
                      Clock::now()))
        return rowStyle(RowState::PastTime);
    return {};
}

void TfrmAgendaDeHorarios::cdsAgendaNewRecord()
{
    // The ID comes from the generator as soon as the row exists, so the required ID is set before
    // any booking. Company and user are the logged-in ones.
    cdsAgenda->setValue(QStringLiteral("ID"), dm->GerarNovoID(QStringLiteral("GEN_AGENDA_ID")));
    cdsAgenda->setValue(QStringLiteral("ID_EMP"), dm->ID_empresa_Logada);
    cdsAgenda->setValue(QStringLiteral("ID_USUARIO"), dm->ID_Usuario_Logado);
}

// Called before Editar, Gravar and Deletar, so an appended row that never received a slot does not
// reach applyUpdates.
void TfrmAgendaDeHorarios::descartarNovoIntocado()
{
    // An appointment started with "Novo" but never booked is not written.
    if (cdsAgenda->state() == ClientDataSet::State::Insert && cdsAgenda->isNull(QStringLiteral("ID_HORA")))
        cdsAgenda->cancel();
}

void TfrmAgendaDeHorarios::btnNovoClick()
{
    ui->btnGravar->setEnabled(true);
    ui->btnDeletar->setEnabled(false);
    ui->btnNovo->setEnabled(false);
    // append fires newRecord, which fills ID and the company and user fields. The row stays in
    // Insert until a double-click books it.
    cdsAgenda->append();
}

void TfrmAgendaDeHorarios::btnEditarClick()
{
    ui->btnGravar->setEnabled(true);
    ui->btnDeletar->setEnabled(true);
    ui->btnNovo->setEnabled(false);
    // Order matters: drop an untouched new row, refresh if nothing is pending, then locate the
    // slot's booking. A failed locate means another window removed it or moved it away.
    descartarNovoIntocado();
    atualizarAgendamentos();
    const QVariant idAgenda = horarioAtual(QStringLiteral("ID_AGENDA"));
    if (idAgenda.isNull())
        return;
    if (!cdsAgenda->locate(QStringLiteral("ID"), idAgenda)) {
        recarregarDia(kAgendamentoSumiu);
        return;
    }
    // Left in editing so a double-click can move it.
    cdsAgenda->edit();
}

void TfrmAgendaDeHorarios::dbAgendaDblClick(const QString& field)
{
    // Books (or moves) the pending appointment into the slot whose name was double-clicked.
    if (!cdsAgenda->isEditing() || field != QLatin1String("NOME") || !cdsHorario->isActive() || cdsHorario->isEmpty())
        return;
    const QDate dia = ui->Calendario->selectedDate();
    const QTime hora = cdsHorario->value(QStringLiteral("HORA")).toTime();
    // The selected date plus the slot hour is compared with Clock::now.
    if (isPastSlot(dia, hora, Clock::now())) {
        Msg::informationYes(QStringLiteral("Não é possível Agendar. Horário inferior a hora atual"), this);
        return;
    }
    // A slot may hold several appointments (several chairs), but not by accident.
    const QString ocupante = clienteAgendado(cdsHorario->value(QStringLiteral("ID")), dia,
                                             cdsAgenda->value(QStringLiteral("ID")));
    // The booking's own ID is excluded, so dropping it back on its own slot asks nothing.
    if (!ocupante.isEmpty()
        && !Msg::confirm(QStringLiteral("Este horário já está agendado para %1. Deseja agendar mesmo assim?").arg(ocupante),
                         this))
        return;
    // -1 means the customer selection was cancelled.
    const int cliente = ScreenLinks::selecionarCliente();
    if (cliente == -1)
        return;
    // Moving one booking of a series may move the later ones with it.
    const auto seguintes = escolherSeguintes(QStringLiteral("mover"));
    // nullopt means the choice was dismissed; an empty vector means only this booking.
    if (!seguintes)
        return;
    // Read before DATA is overwritten: moving from the 10th to the 12th gives a shift of 2 days,
    // which Mudanca carries to the later bookings.
    const QDate diaAntes = cdsAgenda->asDate(QStringLiteral("DATA"));
    const int idHora = int(cdsHorario->asInteger(QStringLiteral("ID")));
    const QVariant id = cdsAgenda->value(QStringLiteral("ID"));
    // Given to another customer, the booking leaves the series (the ones
    // moved with it form their own).
    const QVariant serie = AgendaSerie::serieAposMudanca(cdsAgenda->value(QStringLiteral("ID_SERIE")),
                                                         int(cdsAgenda->asInteger(QStringLiteral("ID_CLIENTE"))),
                                                         cliente, !seguintes->isEmpty(), id.toLongLong());
    const AgendaSerie::Mudanca mudanca{int(diaAntes.daysTo(dia)), idHora, hora, cliente, id.toLongLong(),
                                       serie.toLongLong()};
    if (!seguintes->isEmpty()) {
        // Conflicts are read from the database for the new slots of the later bookings.
        const QVector<QDate> conflitos = AgendaSerie::conflitosDaMudanca(*dm->Conexao, *seguintes, mudanca);
        if (!conflitos.isEmpty()
            && !Msg::confirm(QStringLiteral("Nos novos horários dos agendamentos seguintes já há agendamentos em: %1. "
                                            "Deseja mover mesmo assim?")
                                 .arg(listaDeDatas(conflitos)),
                             this))
            return;
    }
    cdsAgenda->setValue(QStringLiteral("ID_CLIENTE"), cliente);
    cdsAgenda->setValue(QStringLiteral("ID_HORA"), idHora);
    cdsAgenda->setValue(QStringLiteral("DATA"), dia);
    // Seconds are zeroed, so the stored hour is e.g. 14:30:00.
    cdsAgenda->setValue(QStringLiteral("HORA"), QTime(hora.hour(), hora.minute(), 0));
    cdsAgenda->setValue(QStringLiteral("ID_SERIE"), serie);
    // A lone booking is written directly. With later ones, the booking and its followers go
    // through one transaction.
    if (seguintes->isEmpty())
        cdsAgenda->applyUpdates();
    else if (!moverComSeguintes(*seguintes, mudanca))
        return;
    // The day is reloaded and the moved booking selected again.
    mostrarAgendado(id);
}

void TfrmAgendaDeHorarios::mostrarAgendado(const QVariant& id)
{
    carregarHorarios();
    cdsHorario->locate(QStringLiteral("ID_AGENDA"), id);
    if (m_porProfissional) {
        const QModelIndex celula = m_dia->indiceDe(id.toLongLong());
        if (celula.isValid())
            dbAgendaProfissionais->setCurrentIndex(celula);
    }
    // Still in editing: another double-click moves this same appointment.
    if (cdsAgenda->locate(QStringLiteral("ID"), id))
        cdsAgenda->edit();
}

std::optional<QVector<AgendaSerie::Seguinte>> TfrmAgendaDeHorarios::escolherSeguintes(const QString& acao)
{
    QVector<AgendaSerie::Seguinte> seguintes;
    // A new row, or one without a series, has no later bookings and no question is asked.
    if (cdsAgenda->state() == ClientDataSet::State::Insert || cdsAgenda->isNull(QStringLiteral("ID_SERIE")))
        return seguintes;
    const int idCliente = int(cdsAgenda->asInteger(QStringLiteral("ID_CLIENTE")));
    // AgendaSerie::seguintes receives the series, customer, date, hour and ID of the current
    // booking.
    seguintes = AgendaSerie::seguintes(*dm->Conexao, cdsAgenda->asInteger(QStringLiteral("ID_SERIE")), idCliente,
                                       cdsAgenda->asDate(QStringLiteral("DATA")),
                                       cdsAgenda->value(QStringLiteral("HORA")).toTime(),
                                       cdsAgenda->asInteger(QStringLiteral("ID")));
    if (seguintes.isEmpty())
        return seguintes;
    // Choice index 0 keeps only this booking, 1 takes the later ones too, and a negative value
    // means dismissed.
    const int escolha = Msg::choose(
        AgendaSerie::pergunta(AgendaSerie::nomeDoCliente(*dm->Conexao, idCliente), seguintes, acao),
        {kSomenteEste, kEsteESeguintes}, this);
    if (escolha < 0)
        return std::nullopt;
    if (escolha == 0)
        seguintes.clear();
    return seguintes;
}

bool TfrmAgendaDeHorarios::moverComSeguintes(const QVector<AgendaSerie::Seguinte>& seguintes,
                                             const AgendaSerie::Mudanca& mudanca)
{
    int movidos = 0;
    try {
        // The edited row is written, and the later bookings moved, inside the same transaction;
        // commit is reached only when both succeed.
        FbTransaction transacao(*dm->Conexao);
        cdsAgenda->applyUpdates(transacao);
        movidos = AgendaSerie::moverSeguintes(transacao, seguintes, mudanca);
        transacao.commit();
    } catch (const DbError& e) {
        // On failure recarregarDia drops the local change and reloads. The false return stops the
        // caller before mostrarAgendado.
        recarregarDia(QStringLiteral("Erro ao mover os agendamentos: ") + e.message());
        return false;
    }
    // After the commit the change log is merged, so the rows written in the transaction are not
    // sent again, then reloaded.
    cdsAgenda->mergeChangeLog();
    cdsAgenda->refresh();
    // The count moved can be lower than the number asked, and the difference is reported.
    avisarMantidos(seguintes, movidos);
    return true;
}

void TfrmAgendaDeHorarios::excluirComSeguintes(const QVector<AgendaSerie::Seguinte>& seguintes)
{
    int excluidos = 0;
    try {
        FbTransaction transacao(*dm->Conexao);
        // The current booking's deletion is written in the same transaction as its followers'.
        cdsAgenda->deleteRecord();
        cdsAgenda->applyUpdates(transacao);
        excluidos = AgendaSerie::excluirSeguintes(transacao, seguintes);
        transacao.commit();
    } catch (const DbError& e) {
        recarregarDia(QStringLiteral("Erro ao excluir os agendamentos: ") + e.message());
        return;
    }
    cdsAgenda->mergeChangeLog();
    // An empty text reloads the day without a message.
    recarregarDia(QString());
    avisarMantidos(seguintes, excluidos);
}

void TfrmAgendaDeHorarios::avisarMantidos(const QVector<AgendaSerie::Seguinte>& seguintes, int alterados)
{
    // Example: 5 later bookings with 3 changed reports 2 kept.
    const int mantidos = int(seguintes.size()) - alterados;
    if (mantidos > 0)
        Msg::information(QStringLiteral("%1 agendamento(s) seguinte(s) da série já têm pedido e não foram alterados.")
                             .arg(mantidos),
                         this);
}

QString TfrmAgendaDeHorarios::clienteAgendado(const QVariant& idHora, const QDate& dia, const QVariant& exceto) const
{
    // Read from the database: another window may have booked the slot.
    SqlQuery* busca = dm->sqlBusca;
    // dm->sqlBusca is shared: it is closed and its parameters cleared before reuse, then closed
    // again after the read.
    busca->close();
    busca->params().clear();
    busca->setSql(QStringLiteral("SELECT FIRST 1 COALESCE(C.FANTASIA, '') AS NOME FROM AGENDA A "
                                 "LEFT JOIN CLIENTE C ON C.ID = A.ID_CLIENTE "
                                 "WHERE A.ID_HORA = :ID_HORA AND A.DATA = :DATA AND A.ID IS DISTINCT FROM :ID "
                                 "ORDER BY A.ID"));
    busca->setParam(QStringLiteral("ID_HORA"), idHora);
    busca->setParam(QStringLiteral("DATA"), dia);
    busca->setParam(QStringLiteral("ID"), exceto);
    busca->open();
    const bool ocupado = !busca->isEmpty();
    const QString nome = ocupado ? busca->asString(QStringLiteral("NOME")) : QString();
    busca->close();
    if (!ocupado)
        return {};
    // A booking without a customer name still counts as taken, shown as "outro cliente".
    return nome.isEmpty() ? QStringLiteral("outro cliente") : nome;
}

// Returns whether cdsAgenda was reloaded.
bool TfrmAgendaDeHorarios::atualizarAgendamentos()
{
    // Appointments made, moved or emitted in another window since this one
    // read them; a change in progress here is kept.
    if (cdsAgenda->isEditing() || cdsAgenda->hasChanges())
        return false;
    cdsAgenda->refresh();
    return true;
}

void TfrmAgendaDeHorarios::recarregarDia(const QString& aviso)
{
    // Pending edits and inserts are cancelled first so the refresh shows the database as it is,
    // and the buttons go back to idle.
    cdsAgenda->cancelUpdates();
    cdsAgenda->refresh();
    carregarHorarios();
    ui->btnGravar->setEnabled(false);
    ui->btnDeletar->setEnabled(false);
    ui->btnNovo->setEnabled(true);
    if (!aviso.isEmpty())
        Msg::information(aviso, this);
}

void TfrmAgendaDeHorarios::btnGravarClick()
{
    // Buttons return to idle before writing, so they are idle on failure as well.
    ui->btnGravar->setEnabled(false);
    ui->btnDeletar->setEnabled(false);
    ui->btnNovo->setEnabled(true);
    descartarNovoIntocado();
    try {
        cdsAgenda->applyUpdates();
    } catch (const DbError& e) {
        // Changed or removed in another window: nothing was written; the day
        // is shown as it is now.
        recarregarDia(QStringLiteral("Erro ao gravar o agendamento: ") + e.message());
        return;
    }
    // Reloads the slots so the grid shows what was written.
    carregarHorarios();
}

void TfrmAgendaDeHorarios::btnDeletarClick()
{
    if (!Msg::confirm(QStringLiteral("Deseja realmente excluir o registro selecionado?"), this))
        return;
    // Checked after the confirmation; a free slot deletes nothing.
    const QVariant idAgenda = horarioAtual(QStringLiteral("ID_AGENDA"));
    if (idAgenda.isNull())
        return;
    descartarNovoIntocado();
    atualizarAgendamentos();
    if (!cdsAgenda->locate(QStringLiteral("ID"), idAgenda)) {
        recarregarDia(kAgendamentoSumiu);
        return;
    }
    const auto seguintes = escolherSeguintes(QStringLiteral("excluir"));
    if (!seguintes)
        return;
    if (!seguintes->isEmpty()) {
        excluirComSeguintes(*seguintes);
        return;
    }
    // A single deletion is written through btnGravarClick, which also resets the buttons and
    // reloads.
    cdsAgenda->deleteRecord();
    btnGravarClick();
}

void TfrmAgendaDeHorarios::btnCancelarClick()
{
    // reject goes through done, which drops pending changes.
    reject();
}

void TfrmAgendaDeHorarios::btnPedidoClick()
{
    const QVariant idAgenda = horarioAtual(QStringLiteral("ID_AGENDA"));
    if (idAgenda.isNull())
        return;
    // Only an appointment that has no order yet, as the database holds it.
    atualizarAgendamentos();
    bool existe = false;
    bool semPedido = false;
    // Scans the rows without moving the current record. If the ID repeats, the last matching row
    // decides.
    for (int row = 0; row < cdsAgenda->rowCount(); ++row)
        if (sameValue(cdsAgenda->rowValue(row, QStringLiteral("ID")), idAgenda)) {
            existe = true;
            semPedido = cdsAgenda->rowValue(row, QStringLiteral("ID_PEDIDO")).isNull();
        }
    if (!existe) {
        recarregarDia(kAgendamentoSumiu);
        return;
    }
    if (!semPedido) {
        recarregarDia(QStringLiteral("O pedido deste agendamento já foi emitido."));
        return;
    }
    if (!Msg::confirm(QStringLiteral("Deseja Emitir o Pedido Agora?"), this))
        return;

    // The guard removes the filter on every exit, including an exception thrown by EmitirPedido.
    const auto liftRestriction = qScopeGuard([this] {
        cdsAgenda->setFiltered(false);
        cdsAgenda->setFilter(QString());
    });
    // Restricts cdsAgenda to this booking, so edit and setValue act on its row.
    cdsAgenda->setFilter(QStringLiteral("ID = %1").arg(idAgenda.toLongLong()));
    cdsAgenda->setFiltered(true);
    cdsAgenda->edit();
    // ENCERRADO is set before the order exists; the callback adds ID_PEDIDO and writes both in the
    // order's transaction.
    cdsAgenda->setValue(QStringLiteral("ENCERRADO"), QStringLiteral("T"));
    // The order and the appointment's link to it in one transaction: an
    // appointment that another window emitted meanwhile refuses the link,
    // and the order goes with it.
    const int pedido = pedidos().EmitirPedido(int(cdsAgenda->asInteger(QStringLiteral("ID_CLIENTE"))),
                                              [this, idAgenda](FbTransaction& transaction, int idPedido) {
                                                  // Edit state is entered again if EmitirPedido left
                                                  // it.
                                                  if (!cdsAgenda->isEditing())
                                                      cdsAgenda->edit();
                                                  cdsAgenda->setValue(QStringLiteral("ID_PEDIDO"), idPedido);
                                                  cdsAgenda->applyUpdates(transaction);
                                                  incluirServicoNoPedido(transaction, idPedido,
                                                                         idAgenda.toLongLong());
                                              });
    // A negative result means nothing was stored.
    if (pedido < 0) {
        // Nothing was stored (the order screen said why): the day as it is now.
        recarregarDia(QString());
        return;
    }
    cdsAgenda->mergeChangeLog();
    cdsAgenda->refresh();
    // The filter is lifted only at return, so the current row here is still the emitted booking,
    // read after the refresh.
    pedidos().VisualizarPedido(cdsAgenda->asString(QStringLiteral("ID_PEDIDO")));
}

void TfrmAgendaDeHorarios::btnVisPedidoClick()
{
    const QVariant idPedido = horarioAtual(QStringLiteral("ID_PEDIDO"));
    if (!idPedido.isNull())
        pedidos().VisualizarPedido(QString::number(idPedido.toLongLong()));
}

qint64 TfrmAgendaDeHorarios::agendamentoSelecionado(const QString& paraQue)
{
    const QVariant idAgenda = horarioAtual(QStringLiteral("ID_AGENDA"));
    if (idAgenda.isNull()) {
        Msg::information(QStringLiteral("Selecione um horário agendado para %1.").arg(paraQue), this);
        // 0 means nothing is selected, and callers test it with !id.
        return 0;
    }
    return idAgenda.toLongLong();
}

void TfrmAgendaDeHorarios::btnLembreteClick()
{
    const qint64 id = agendamentoSelecionado(QStringLiteral("enviar o lembrete"));
    if (!id)
        return;
    // Read again from the database; when it is absent, the day is reloaded with a notice.
    const auto linha = AgendaLembretes::doAgendamento(*dm->Conexao, id);
    if (!linha) {
        recarregarDia(kAgendamentoSumiu);
        return;
    }
    AgendaLembretes::enviar(*dm->Conexao, *linha,
                            AgendaLembretes::remetente(*dm->Conexao,
                                                       AgendaLembretes::empresaDo(*linha, dm->ID_empresa_Logada)),
                            this);
    // An open reminder list is reloaded so it shows this reminder.
    if (m_lembretes)
        m_lembretes->carregar();
}

void TfrmAgendaDeHorarios::btnLembretesAmanhaClick()
{
    if (!m_lembretes) {
        // Created once and reused; it is deleted when closed.
        m_lembretes = new TfrmLembretes(this);
        m_lembretes->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_lembretes->show();
    m_lembretes->raise();
    m_lembretes->activateWindow();
}

void TfrmAgendaDeHorarios::btnRepetirClick()
{
    const qint64 id = agendamentoSelecionado(QStringLiteral("repetir"));
    if (!id)
        return;
    // A booking still in editing is written first, as "Gravar" would.
    if (cdsAgenda->isEditing() || cdsAgenda->hasChanges()) {
        // The booking is written as Gravar would; the method stops while changes are still pending
        // after that.
        btnGravarClick();
        if (cdsAgenda->hasChanges())
            return;
    }
    // The base booking is read from the database, not from cdsAgenda.
    const auto base = AgendaSerie::agendamento(*dm->Conexao, id);
    if (!base) {
        recarregarDia(kAgendamentoSumiu);
        return;
    }
    TfrmRepetir repetir(*base, this);
    if (repetir.exec() != QDialog::Accepted)
        return;
    // Reloads the day so the bookings made by TfrmRepetir appear, then selects the base booking
    // again.
    recarregarDia(QString());
    cdsHorario->locate(QStringLiteral("ID_AGENDA"), QVariant(id));
}
