#pragma once
// The agenda's day by professional as a table: one row per slot of the day,
// one column per professional (AgendaProfissionais::colunasDoDia). A
// booking shows in the cell of its first slot, with the customer and the
// service, and spans the cells of every slot it takes (AgendaDiaModel::blocos
// gives the spans for the view).

#include "agenda/AgendaProfissionais.h"

#include <QAbstractTableModel>
#include <QDateTime>
#include <functional>

class AgendaDiaModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit AgendaDiaModel(QObject* parent = nullptr);

    void carregar(const QDate& dia, const AgendaProfissionais::Horarios& horarios,
                  const QVector<AgendaProfissionais::Profissional>& colunas,
                  const QVector<AgendaProfissionais::Agendamento>& agendamentos);
    // The clock that decides which slots are past (struck out).
    void setAgora(std::function<QDateTime()> agora) { m_agora = std::move(agora); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    const AgendaProfissionais::Horario* horario(int linha) const;
    const AgendaProfissionais::Profissional* profissional(int coluna) const;
    // The booking that covers the cell, if any.
    const AgendaProfissionais::Agendamento* agendamento(int linha, int coluna) const;
    // Where a booking is drawn: its first cell and how many slots it takes.
    struct Bloco {
        int linha;
        int coluna;
        int linhas;
    };
    QVector<Bloco> blocos() const;
    // The cell of a booking (its first slot), or an invalid index.
    QModelIndex indiceDe(qint64 idAgendamento) const;
    const QVector<AgendaProfissionais::Agendamento>& agendamentos() const { return m_agendamentos; }
    QDate dia() const { return m_dia; }

private:
    int colunaDe(int idProfissional) const;
    QDate m_dia;
    AgendaProfissionais::Horarios m_horarios;
    QVector<AgendaProfissionais::Profissional> m_colunas;
    QVector<AgendaProfissionais::Agendamento> m_agendamentos;
    // Per cell (linha * colunas + coluna): the booking's position in
    // m_agendamentos, -1 when free.
    QVector<int> m_celulas;
    // Bookings drawn under another one of the same cell (old data).
    QVector<int> m_extras;
    std::function<QDateTime()> m_agora;
};
