// The agenda's day by professional: one column per professional who attends
// the agenda, rows = the day's slots, a booking drawn as one block over the
// slots it takes. Booking, moving, deleting and "Emitir Pedido" act on the
// selected cell as on the selected row of the slot list.

#include "agenda/TfrmAgendaDeHorarios.h"

#include "ui_TfrmAgendaDeHorarios.h"

#include "data/ClientDataSet.h"
#include "data/Clock.h"
#include "data/DbError.h"
#include "data/Decimal.h"
#include "data/FbConnection.h"
#include "agenda/AgendaDiaModel.h"
#include "agenda/AgendaMarcacao.h"
#include "agenda/AgendaRules.h"
#include "sales/PedidoProfissional.h"
#include "sales/ScreenLinks.h"
#include "session/Tdm.h"
#include "ui/MessageService.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

using namespace AgendaProfissionais;

namespace {
// Height in pixels of each slot row. The vertical header is fixed at this height, so wrapped text
// never makes a row taller and a booking's block is always its slot count times this height.
constexpr int kAlturaLinha = 36;
// The narrowest a professional's column gets in ajustarColunas. A name that measures 60 pixels
// still gets 110, because 60 plus kFolga is below this.
constexpr int kLarguraMinima = 110;
// Room around a name in its header.
constexpr int kFolga = 16;
} // namespace

// Builds the day-by-professional panel once: the filter row, then the existing slot list moved
// into the panel, then the new table. The table and the filter start hidden.
// prepararVisaoPorProfissional uses cbProfissional and lblProfissional with no null check, so this
// must run before it.
void TfrmAgendaDeHorarios::criarVisaoPorProfissional()
{
    // The slot list and the day by professional share the calendar's right.
    auto* direita = new QWidget(ui->tsCadastro);
    direita->setObjectName(QStringLiteral("pnlDia"));
    auto* coluna = new QVBoxLayout(direita);
    coluna->setContentsMargins(0, 0, 0, 0);
    auto* filtro = new QHBoxLayout;
    lblProfissional = new QLabel(QStringLiteral("PROFISSIONAL"), direita);
    lblProfissional->setObjectName(QStringLiteral("lblProfissional"));
    QFont negrito = lblProfissional->font();
    negrito.setBold(true);
    lblProfissional->setFont(negrito);
    cbProfissional = new QComboBox(direita);
    cbProfissional->setObjectName(QStringLiteral("cbProfissional"));
    cbProfissional->setMinimumWidth(240);
    lblProfissional->setBuddy(cbProfissional);
    filtro->addWidget(lblProfissional);
    filtro->addWidget(cbProfissional);
    filtro->addStretch();
    coluna->addLayout(filtro);

    // The slot list's place in layDia is read before the list is taken out, so the new panel goes
    // back into that same place.
    const int posicao = ui->layDia->indexOf(ui->dbAgenda);
    ui->layDia->removeWidget(ui->dbAgenda);
    ui->dbAgenda->setParent(direita);
    coluna->addWidget(ui->dbAgenda);

    dbAgendaProfissionais = new QTableView(direita);
    dbAgendaProfissionais->setObjectName(QStringLiteral("dbAgendaProfissionais"));
    dbAgendaProfissionais->setAccessibleName(QStringLiteral("Agenda do dia por profissional"));
    dbAgendaProfissionais->setSelectionMode(QAbstractItemView::SingleSelection);
    dbAgendaProfissionais->setSelectionBehavior(QAbstractItemView::SelectItems);
    dbAgendaProfissionais->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbAgendaProfissionais->setWordWrap(true);
    dbAgendaProfissionais->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    dbAgendaProfissionais->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    dbAgendaProfissionais->verticalHeader()->setDefaultSectionSize(kAlturaLinha);
    dbAgendaProfissionais->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: white; }"));
    // A long name goes on two lines rather than widening its column.
    dbAgendaProfissionais->horizontalHeader()->setDefaultAlignment(Qt::Alignment(int(Qt::AlignCenter) | int(Qt::TextWordWrap)));
    {
        // The header height is two lines of the bold header font plus 8 pixels. ajustarColunas
        // sizes each name for the same two bold lines.
        QFont negritoCabecalho = dbAgendaProfissionais->horizontalHeader()->font();
        negritoCabecalho.setBold(true);
        dbAgendaProfissionais->horizontalHeader()->setFixedHeight(QFontMetrics(negritoCabecalho).lineSpacing() * 2 + 8);
    }
    // The filter watches the viewport, because its width is what the columns share, so each resize
    // reruns ajustarColunas through eventFilter.
    dbAgendaProfissionais->viewport()->installEventFilter(this);
    dbAgendaProfissionais->verticalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: white; padding: 0 4px; }"));
    dbAgendaProfissionais->setStyleSheet(
        QStringLiteral("QTableView::item:selected { border: 2px solid #000080; color: black; }"));
    m_dia = new AgendaDiaModel(this);
    m_dia->setAgora([] { return Clock::now(); });
    dbAgendaProfissionais->setModel(m_dia);
    dbAgendaProfissionais->hide();
    coluna->addWidget(dbAgendaProfissionais, 1);
    ui->layDia->insertWidget(posicao, direita, 1);
    lblProfissional->hide();
    cbProfissional->hide();

    // Each handler runs through guarded. prepararVisaoPorProfissional blocks the combo's signals
    // while it refills the list, so only a choice by the user reloads the day.
    connect(cbProfissional, &QComboBox::currentIndexChanged, this,
            [this] { guarded(this, [this] { cbProfissionalChange(); }); });
    connect(dbAgendaProfissionais->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { guarded(this, [this] { celulaSelecionada(); }); });
    connect(dbAgendaProfissionais, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        guarded(this, [this, i] {
            // A double-click books into the cell only while an appointment is pending in
            // cdsAgenda; otherwise it does nothing.
            if (cdsAgenda->isEditing())
                marcarNaCelula(i.row(), i.column());
        });
    });
}

void TfrmAgendaDeHorarios::prepararVisaoPorProfissional()
{
    m_horarios = horarios(*dm->Conexao);
    m_daAgenda = profissionais(*dm->Conexao, true);
    m_nomes.clear();
    // Every user is read, not only those who attend, so nomeProfissional and colunasDoDia can find
    // a name for any user ID a booking holds.
    const ResultSet rs = dm->Conexao->select(QStringLiteral("SELECT ID, COALESCE(NOME, '') FROM USUARIO"));
    for (const Row& r : rs.rows)
        m_nomes.insert(r.value(0).toInt(), r.value(1).toString().trimmed());
    m_porProfissional = !m_daAgenda.isEmpty();
    {
        // Without the blocker, clear and each addItem would fire cbProfissionalChange and load the
        // day against a half-built list.
        const QSignalBlocker quiet(cbProfissional);
        cbProfissional->clear();
        cbProfissional->addItem(QStringLiteral("Todos"), -1);
        for (const Profissional& p : m_daAgenda)
            cbProfissional->addItem(p.nome, p.id);
        cbProfissional->addItem(nomeSemProfissional(), kSemProfissional);
    }
    lblProfissional->setVisible(m_porProfissional);
    cbProfissional->setVisible(m_porProfissional);
    ui->dbAgenda->setVisible(!m_porProfissional);
    dbAgendaProfissionais->setVisible(m_porProfissional);
}

QString TfrmAgendaDeHorarios::nomeProfissional(int id) const
{
    if (id == kSemProfissional)
        return nomeSemProfissional();
    // An ID not found among the users reads as 'Usuário' with the number, so 42 gives 'Usuário
    // 42'.
    return m_nomes.value(id, QStringLiteral("Usuário %1").arg(id));
}

void TfrmAgendaDeHorarios::cbProfissionalChange()
{
    carregarDiaPorProfissional();
}

void TfrmAgendaDeHorarios::carregarDiaPorProfissional()
{
    if (!m_porProfissional)
        return;
    const QModelIndex antes = dbAgendaProfissionais->currentIndex();
    // The professional under the current cell, or -2 when no cell is current or no professional is
    // under it.
    const int profissionalAntes =
        antes.isValid() && m_dia->profissional(antes.column()) ? m_dia->profissional(antes.column())->id : -2;
    const QDate dia = ui->Calendario->selectedDate();
    const QVariant escolhido = cbProfissional->currentData();
    const int filtro = escolhido.isValid() ? escolhido.toInt() : -1;
    const auto agendamentos = agendamentosDoDia(*dm->Conexao, dia, m_horarios.minutos);
    QVector<Profissional> colunas;
    // A filter below zero, or an item with no data, gives the columns from colunasDoDia. A chosen
    // entry gives that one column.
    if (filtro < 0)
        colunas = colunasDoDia(m_daAgenda, agendamentos, m_nomes, 0);
    else
        colunas = {{filtro, nomeProfissional(filtro), std::nullopt}};
    m_dia->carregar(dia, m_horarios, colunas, agendamentos);

    QTableView* v = dbAgendaProfissionais;
    // The previous day's spans are cleared first, or they would merge cells of the new day. Each
    // block then spans its rows in a single column.
    v->clearSpans();
    for (const AgendaDiaModel::Bloco& b : m_dia->blocos())
        v->setSpan(b.linha, b.coluna, b.linhas, 1);
    ajustarColunas();
    // The same professional and time stay selected across days.
    int linha = antes.isValid() ? antes.row() : 0;
    int coluna = 0;
    for (int c = 0; c < m_dia->columnCount(); ++c)
        if (m_dia->profissional(c)->id == profissionalAntes)
            coluna = c;
    // With no rows or no columns nothing is selected. celulaSelecionada still runs so the order
    // buttons follow the empty selection.
    if (m_dia->rowCount() > 0 && m_dia->columnCount() > 0)
        v->setCurrentIndex(m_dia->index(std::min(linha, m_dia->rowCount() - 1), coluna));
    celulaSelecionada();
}

bool TfrmAgendaDeHorarios::eventFilter(QObject* watched, QEvent* event)
{
    if (dbAgendaProfissionais && watched == dbAgendaProfissionais->viewport() && event->type() == QEvent::Resize)
        ajustarColunas();
    return QDialog::eventFilter(watched, event);
}

// Each column gets a one-line width (the name plus kFolga, at least kLarguraMinima) and a two-line
// width (the wider line of its best split plus kFolga, no wider than the one-line width). If all
// one-line widths fit, each column also gets an even share of what is left. Failing that, if all
// two-line widths fit, each column grows toward its one-line width in proportion. Otherwise each
// column keeps its two-line width and the view scrolls.
void TfrmAgendaDeHorarios::ajustarColunas()
{
    const int n = m_dia ? m_dia->columnCount() : 0;
    if (n == 0)
        return;
    QFont negrito = dbAgendaProfissionais->horizontalHeader()->font();
    negrito.setBold(true);
    const QFontMetrics fm(negrito);
    QVector<int> inteira(n), minima(n);
    int somaInteira = 0;
    int somaMinima = 0;
    for (int c = 0; c < n; ++c) {
        const QString nome = m_dia->profissional(c)->nome;
        // On two lines the name needs the wider line of its best split.
        const QStringList palavras = nome.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        int duasLinhas = fm.horizontalAdvance(nome);
        for (int i = 1; i < palavras.size(); ++i)
            duasLinhas = std::min(duasLinhas, std::max(fm.horizontalAdvance(palavras.mid(0, i).join(QLatin1Char(' '))),
                                                       fm.horizontalAdvance(palavras.mid(i).join(QLatin1Char(' ')))));
        inteira[c] = std::max(kLarguraMinima, fm.horizontalAdvance(nome) + kFolga);
        minima[c] = std::min(inteira[c], std::max(kLarguraMinima, duasLinhas + kFolga));
        somaInteira += inteira[c];
        somaMinima += minima[c];
    }
    // Example with 599 pixels: one-line widths of 150, 200 and 130 sum to 480, so each column
    // gains 119/3 = 39, giving 189, 239 and 169.
    const int largura = dbAgendaProfissionais->viewport()->width() - 1;
    for (int c = 0; c < n; ++c) {
        // Example with 599 pixels: one-line widths of 300, 250 and 200 (750) do not fit, but
        // two-line widths of 160, 130 and 110 (400) do. Spreading the 199 spare pixels over the
        // 350 gap adds 79, 68 and 51, giving 239, 198 and 161.
        int w = minima[c];
        if (somaInteira <= largura)
            w = inteira[c] + (largura - somaInteira) / n;
        else if (somaMinima <= largura)
            w = minima[c] + (inteira[c] - minima[c]) * (largura - somaMinima) / std::max(1, somaInteira - somaMinima);
        dbAgendaProfissionais->setColumnWidth(c, w);
    }
}

// Answers the slot list's field names for the current cell. ID and HORA come from the row's slot,
// even on a free cell. ID_AGENDA, ID_PEDIDO and ID_CLIENTE come only from a booking in the cell,
// with ID_PEDIDO null when it is 0. Any other name, or no current cell, gives null.
QVariant TfrmAgendaDeHorarios::celulaAtual(const QString& field) const
{
    const QModelIndex i = dbAgendaProfissionais->currentIndex();
    if (!i.isValid())
        return {};
    const Horario* h = m_dia->horario(i.row());
    const Agendamento* a = m_dia->agendamento(i.row(), i.column());
    if (field == QLatin1String("ID"))
        return h ? QVariant(h->id) : QVariant();
    if (field == QLatin1String("HORA"))
        return h ? QVariant(h->hora) : QVariant();
    if (!a)
        return {};
    if (field == QLatin1String("ID_AGENDA"))
        return QVariant(a->id);
    if (field == QLatin1String("ID_PEDIDO"))
        return a->idPedido ? QVariant(a->idPedido) : QVariant();
    if (field == QLatin1String("ID_CLIENTE"))
        return QVariant(a->idCliente);
    return {};
}

void TfrmAgendaDeHorarios::celulaSelecionada()
{
    // Exactly one of the two order buttons shows. A free cell, or a booking without an order, has
    // a null ID_PEDIDO and offers btnPedido.
    const bool temPedido = !celulaAtual(QStringLiteral("ID_PEDIDO")).isNull();
    ui->btnPedido->setVisible(!temPedido);
    ui->btnVisPedido->setVisible(temPedido);
}

// Every check and choice comes before cdsAgenda is touched. A past slot, a cell held by another
// booking, or an end past the day's last slot is refused; a cancelled customer or series choice
// just stops. Only then are the fields set and written through AgendaMarcacao::gravar. A refusal
// or a database error reloads the day through recarregarDia, dropping what is pending.
void TfrmAgendaDeHorarios::marcarNaCelula(int linha, int coluna)
{
    const Horario* horario = m_dia->horario(linha);
    const Profissional* profissional = m_dia->profissional(coluna);
    if (!horario || !profissional)
        return;
    const QDate dia = ui->Calendario->selectedDate();
    const QTime hora = horario->hora;
    const int idHora = horario->id;
    if (isPastSlot(dia, hora, Clock::now())) {
        Msg::informationYes(QStringLiteral("Não é possível Agendar. Horário inferior a hora atual"), this);
        return;
    }
    const qint64 id = cdsAgenda->asInteger(QStringLiteral("ID"));
    const Agendamento* ocupante = m_dia->agendamento(linha, coluna);
    // The pending appointment's own ID does not count as occupying, so it can be moved onto a cell
    // it already takes.
    if (ocupante && ocupante->id != id) {
        Msg::information(mensagemOcupado(ocupante->cliente, profissional->nome, ocupante->intervalo), this);
        return;
    }
    const int cliente = ScreenLinks::selecionarCliente();
    if (cliente == -1)
        return;
    // The service is optional: without one the booking takes one slot.
    const int produto = ScreenLinks::selecionarProduto();
    // Example: with 30-minute slots, a product whose DURACAO is 90 gives 90. A NULL, zero or
    // missing DURACAO, or no product, keeps 30.
    int minutos = m_horarios.minutos;
    if (produto > 0) {
        SqlParams p;
        p.set(QStringLiteral("ID"), produto);
        const ResultSet rs = dm->Conexao->select(QStringLiteral("SELECT DURACAO FROM PRODUTO WHERE ID = :ID"), p);
        if (!rs.rows.isEmpty() && !isNullValue(rs.rows.first().value(0)) && rs.rows.first().value(0).toInt() > 0)
            minutos = rs.rows.first().value(0).toInt();
    }
    const QString foraDoDia = motivoFimForaDoDia(hora, minutos, m_horarios.ultimo(), m_horarios.minutos);
    if (!foraDoDia.isEmpty()) {
        Msg::information(foraDoDia, this);
        return;
    }
    // The slot's seconds are dropped: 14:30 with 90 minutes gives 14:30 to 16:00.
    const Intervalo intervalo{QTime(hora.hour(), hora.minute()), QTime(hora.hour(), hora.minute()).addSecs(minutos * 60LL)};
    const auto seguintes = escolherSeguintes(QStringLiteral("mover"));
    if (!seguintes)
        return;
    const QDate diaAntes = cdsAgenda->asDate(QStringLiteral("DATA"));
    // The day shift from the stored date: a booking moved from the 10th to the 12th gives 2, and
    // no valid stored date gives 0. The shift goes to AgendaSerie::moverSeguintes along with the
    // slot, time, customer and ID.
    AgendaSerie::Mudanca mudanca{int(diaAntes.isValid() ? diaAntes.daysTo(dia) : 0), idHora, hora, cliente, id};
    mudanca.minutosDoHorario = m_horarios.minutos;
    mudanca.nomeProfissional = [this](int p) { return nomeProfissional(p); };

    cdsAgenda->setValue(QStringLiteral("ID_CLIENTE"), cliente);
    cdsAgenda->setValue(QStringLiteral("ID_HORA"), idHora);
    cdsAgenda->setValue(QStringLiteral("DATA"), dia);
    cdsAgenda->setValue(QStringLiteral("HORA"), intervalo.inicio);
    cdsAgenda->setValue(QStringLiteral("HORA_INICIO"), intervalo.inicio);
    cdsAgenda->setValue(QStringLiteral("HORA_FIM"), intervalo.fim);
    // The no-professional column stores ID_USUARIO as NULL.
    cdsAgenda->setValue(QStringLiteral("ID_USUARIO"),
                        profissional->id == kSemProfissional ? QVariant() : QVariant(profissional->id));
    cdsAgenda->setValue(QStringLiteral("ID_PRODUTO"), produto > 0 ? QVariant(produto) : QVariant());

    const AgendaMarcacao::Marcacao marcacao{id, profissional->id, dia, intervalo};
    int movidos = 0;
    std::optional<QString> recusa;
    try {
        // The callback runs inside gravar's transaction, so cdsAgenda's updates and the move of
        // any chosen following bookings are written together. movidos counts the bookings moved.
        recusa = AgendaMarcacao::gravar(*dm->Conexao, marcacao, m_horarios.minutos,
                                        [this](int p) { return nomeProfissional(p); },
                                        [&](FbTransaction& t) {
                                            cdsAgenda->applyUpdates(t);
                                            if (!seguintes->isEmpty())
                                                movidos = AgendaSerie::moverSeguintes(t, *seguintes, mudanca);
                                        });
    } catch (const DbError& e) {
        // recarregarDia drops the pending edit, so after a database error the day shows as stored,
        // along with the message.
        recarregarDia(QStringLiteral("Erro ao gravar o agendamento: ") + e.message());
        return;
    }
    if (recusa) {
        // Another workstation took the time first: nothing was written.
        recarregarDia(*recusa);
        return;
    }
    // cdsAgenda treats its changes as stored only after a successful write.
    cdsAgenda->mergeChangeLog();
    if (!seguintes->isEmpty())
        avisarMantidos(*seguintes, movidos);
    mostrarAgendado(QVariant(id));
}

// Reads, inside the order's own transaction, the booking's product and the professional given by
// expressaoProfissional; a booking without a product adds nothing. Otherwise the product becomes
// an item of the order with that professional. incluirItem calls back for the item's ID, which is
// drawn from the GEN_ITENS_PEDIDO_ID generator.
void TfrmAgendaDeHorarios::incluirServicoNoPedido(FbTransaction& transacao, int idPedido, qint64 idAgenda)
{
    SqlParams p;
    p.set(QStringLiteral("ID"), idAgenda);
    const ResultSet rs = dm->Conexao->select(
        QStringLiteral("SELECT A.ID_PRODUTO, %1 FROM AGENDA A WHERE A.ID = :ID").arg(expressaoProfissional()), p,
        &transacao);
    if (rs.rows.isEmpty() || isNullValue(rs.rows.first().value(0)))
        return;
    PedidoProfissional::incluirItem(transacao, idPedido, rs.rows.first().value(0).toInt(),
                                    rs.rows.first().value(1).toInt(), [] {
                                        return dm->GerarNovoID(QStringLiteral("GEN_ITENS_PEDIDO_ID"));
                                    });
}
