/*
 * Lays out one day's bookings as a grid with a row per slot and a column per professional.
 * carregar copies the slots, columns and bookings, then builds two flat per-cell arrays: the index
 * of the booking covering each cell, and a count of bookings that start in a cell already taken.
 * Every later query (data, agendamento, blocos, indiceDe) reads those arrays, so they are
 * meaningful only after carregar and are rebuilt whole on each call. The vertical header strikes
 * out past slots by asking the replaceable clock m_agora.
 */
#include "agenda/AgendaDiaModel.h"

#include "agenda/AgendaRules.h"
#include "ui/RowStyle.h"

#include <QBrush>
#include <QFont>

using namespace AgendaProfissionais;

// The default clock is the system's current time; setAgora replaces it.
AgendaDiaModel::AgendaDiaModel(QObject* parent) : QAbstractTableModel(parent), m_agora([] { return QDateTime::currentDateTime(); })
{
}

void AgendaDiaModel::carregar(const QDate& dia, const Horarios& horarios, const QVector<Profissional>& colunas,
                              const QVector<Agendamento>& agendamentos)
{
    // The reset brackets the whole rebuild, so attached views drop their indexes before m_celulas
    // changes size under them.
    beginResetModel();
    m_dia = dia;
    m_horarios = horarios;
    m_colunas = colunas;
    m_agendamentos = agendamentos;
    const int nLinhas = int(m_horarios.lista.size());
    const int nColunas = int(m_colunas.size());
    // Cells are stored row-major as linha * nColunas + coluna: with 3 columns, row 2 column 1 is
    // cell 7. fill also resizes, so nothing from a previous day survives.
    m_celulas.fill(-1, nLinhas * nColunas);
    m_extras.fill(0, nLinhas * nColunas);
    for (int i = 0; i < m_agendamentos.size(); ++i) {
        const Agendamento& a = m_agendamentos[i];
        // A booking whose professional has no column, or that starts before the first slot
        // (linhaDe gives -1), is kept in m_agendamentos but drawn in no cell.
        const int coluna = colunaDe(a.idProfissional);
        // linhaDe picks the last slot at or before the start, so a booking at 09:10 with slots
        // 09:00 and 09:30 starts on the 09:00 row.
        const int primeira = m_horarios.linhaDe(a.intervalo.inicio);
        if (coluna < 0 || primeira < 0)
            continue;
        const int primeiraCelula = primeira * nColunas + coluna;
        // Bookings are placed in list order, so the earlier one keeps a contested start cell. The
        // later one is not drawn at all; it only raises this cell's count, shown as "(+n)".
        if (m_celulas[primeiraCelula] >= 0) {
            ++m_extras[primeiraCelula];
            continue;
        }
        // Walks down from the start row, covering each row whose slot time is before the booking's
        // end; the start row is always covered. With 30-minute slots, 09:00 to 10:00 covers 09:00
        // and 09:30 and stops at 10:00.
        for (int linha = primeira; linha < nLinhas; ++linha) {
            const QTime hora = m_horarios.lista[linha].hora;
            if (linha > primeira && !(hora < a.intervalo.fim))
                break;
            const int celula = linha * nColunas + coluna;
            // A cell already owned by an earlier booking keeps it, so an overlapping booking
            // covers only the free cells below its start.
            if (m_celulas[celula] < 0)
                m_celulas[celula] = i;
        }
    }
    endResetModel();
}

int AgendaDiaModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: a valid parent has no children.
    return parent.isValid() ? 0 : int(m_horarios.lista.size());
}

int AgendaDiaModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_colunas.size());
}

int AgendaDiaModel::colunaDe(int idProfissional) const
{
    for (int c = 0; c < m_colunas.size(); ++c)
        if (m_colunas[c].id == idProfissional)
            return c;
    return -1;
}

const Horario* AgendaDiaModel::horario(int linha) const
{
    // The pointer points into m_horarios and stays valid only until the next carregar.
    return linha >= 0 && linha < m_horarios.lista.size() ? &m_horarios.lista[linha] : nullptr;
}

const Profissional* AgendaDiaModel::profissional(int coluna) const
{
    return coluna >= 0 && coluna < m_colunas.size() ? &m_colunas[coluna] : nullptr;
}

const Agendamento* AgendaDiaModel::agendamento(int linha, int coluna) const
{
    // Bounds are checked against the current grid size before indexing m_celulas.
    if (linha < 0 || coluna < 0 || linha >= rowCount() || coluna >= columnCount())
        return nullptr;
    const int i = m_celulas[linha * columnCount() + coluna];
    return i < 0 ? nullptr : &m_agendamentos[i];
}

// Scans each column top to bottom, grouping consecutive rows that hold the same booking index.
// Only runs longer than one row are returned, since a single-slot booking needs no span. A column
// of cells [-1, 4, 4, 4, -1] gives one Bloco at row 1, three rows long.
QVector<AgendaDiaModel::Bloco> AgendaDiaModel::blocos() const
{
    QVector<Bloco> out;
    const int nColunas = columnCount();
    for (int coluna = 0; coluna < nColunas; ++coluna) {
        int linha = 0;
        while (linha < rowCount()) {
            const int i = m_celulas[linha * nColunas + coluna];
            int fim = linha + 1;
            while (i >= 0 && fim < rowCount() && m_celulas[fim * nColunas + coluna] == i)
                ++fim;
            if (i >= 0 && fim - linha > 1)
                out.append({linha, coluna, fim - linha});
            linha = fim;
        }
    }
    return out;
}

QModelIndex AgendaDiaModel::indiceDe(qint64 idAgendamento) const
{
    const int nColunas = columnCount();
    // The scan runs in row-major order, so the first hit is the booking's topmost cell. Division
    // and remainder turn it back into a position: with 3 columns, cell 7 is row 2, column 1. A
    // booking that is not drawn gives an invalid index.
    for (int c = 0; c < m_celulas.size(); ++c) {
        const int i = m_celulas[c];
        if (i >= 0 && m_agendamentos[i].id == idAgendamento)
            return index(c / nColunas, c % nColunas);
    }
    return {};
}

QVariant AgendaDiaModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const Agendamento* a = agendamento(index.row(), index.column());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: {
        // A free cell reads as "Livre" to accessibility tools and shows nothing on screen.
        if (!a)
            return role == Qt::AccessibleTextRole ? QStringLiteral("Livre") : QVariant();
        QString texto = a->cliente;
        if (!a->servico.isEmpty())
            texto += QLatin1Char('\n') + a->servico;
        // The count is read for this exact cell. It can sit on a cell that continues another
        // booking when a hidden booking started there.
        const int extras = m_extras[index.row() * columnCount() + index.column()];
        if (extras > 0)
            texto += QStringLiteral(" (+%1)").arg(extras);
        return texto;
    }
    case Qt::ToolTipRole:
        if (!a)
            return {};
        // Customer, then "start às end", then the service and the phone, each on its own line and
        // only when present.
        return QStringLiteral("%1\n%2 às %3%4%5")
            .arg(a->cliente, a->intervalo.inicio.toString(QStringLiteral("HH:mm")),
                 a->intervalo.fim.toString(QStringLiteral("HH:mm")),
                 a->servico.isEmpty() ? QString() : QStringLiteral("\n") + a->servico,
                 a->telefone.isEmpty() ? QString() : QStringLiteral("\n") + a->telefone);
    case Qt::BackgroundRole:
        // The background comes from the shared row style, chosen by whether the cell is booked or
        // free.
        return QBrush(*rowStyle(a ? RowState::BookedSlot : RowState::FreeSlot).background);
    case Qt::FontRole: {
        QFont f;
        f.setBold(true);
        return f;
    }
    case Qt::TextAlignmentRole:
        // Top alignment makes multi-line text start at the top of a spanned block.
        return int(Qt::AlignLeft | Qt::AlignTop);
    default:
        return {};
    }
}

QVariant AgendaDiaModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Horizontal sections are professionals and show the name. Vertical sections are slots and
    // show the time.
    if (orientation == Qt::Horizontal) {
        const Profissional* p = profissional(section);
        if (!p)
            return {};
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole || role == Qt::AccessibleTextRole)
            return p->nome;
        if (role == Qt::FontRole) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return {};
    }
    const Horario* h = horario(section);
    if (!h)
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return h->hora.toString(QStringLiteral("HH:mm"));
    if (role == Qt::FontRole) {
        QFont f;
        f.setBold(true);
        // m_agora is called on each request, so the strike-out follows the clock without a reload.
        f.setStrikeOut(isPastSlot(m_dia, h->hora, m_agora()));
        return f;
    }
    return {};
}
