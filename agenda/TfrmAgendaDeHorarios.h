#pragma once
// The appointment agenda: a day calendar beside the day's time slots, each
// showing who is booked in it. Books, moves and deletes appointments and
// turns one into a sales order. Opened without being modal, one new window
// each time, so several agendas can stay open side by side.

#include "agenda/AgendaProfissionais.h"
#include "agenda/AgendaSerie.h"

#include <QDate>
#include <QDialog>
#include <QPointer>

namespace Ui {
class TfrmAgendaDeHorarios;
}

class AgendaDiaModel;
class ClientDataSet;
class QComboBox;
class QLabel;
class QTableView;
class DataSource;
class GridBinding;
class Provider;
class SqlQuery;
class TfrmLembretes;
class FbTransaction;
struct RowStyle;

class TfrmAgendaDeHorarios : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAgendaDeHorarios(QWidget* parent = nullptr);
    ~TfrmAgendaDeHorarios() override;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    // The day by professional's columns follow the width of its view.
    bool eventFilter(QObject* watched, QEvent* event) override;

    void FormShow();
    void CalendarioClick();
    void btnNovoClick();
    void btnEditarClick();
    void btnGravarClick();
    void btnDeletarClick();
    void btnCancelarClick();
    void btnPedidoClick();
    void btnVisPedidoClick();
    void btnLembreteClick();
    void btnLembretesAmanhaClick();
    void btnRepetirClick();
    void dbAgendaDblClick(const QString& field);

private:
    void carregarHorarios();
    void descartarNovoIntocado();
    // The customer booked in the slot on that day by another appointment than
    // `exceto`; empty when the slot is free.
    QString clienteAgendado(const QVariant& idHora, const QDate& dia, const QVariant& exceto) const;
    // Re-reads the appointments when nothing is pending here.
    bool atualizarAgendamentos();
    // Drops what is pending, shows the day as stored and says why, if given.
    void recarregarDia(const QString& aviso);
    QVariant horarioAtual(const QString& field) const;
    // The selected booking's ID, or 0 (with a word) on a free slot.
    qint64 agendamentoSelecionado(const QString& paraQue);
    // The later bookings of the series of the appointment being edited,
    // when the user chose to change them too ("Este e os seguintes");
    // nullopt when the change was cancelled.
    std::optional<QVector<AgendaSerie::Seguinte>> escolherSeguintes(const QString& acao);
    void excluirComSeguintes(const QVector<AgendaSerie::Seguinte>& seguintes);
    // Writes the pending move of the appointment and of its following ones
    // in one transaction; false when nothing was written.
    bool moverComSeguintes(const QVector<AgendaSerie::Seguinte>& seguintes, const AgendaSerie::Mudanca& mudanca);
    void avisarMantidos(const QVector<AgendaSerie::Seguinte>& seguintes, int alterados);
    // Back to the day after a booking, the appointment still in editing.
    void mostrarAgendado(const QVariant& id);
    RowStyle dbAgendaDrawColumnCell(int row, const QString& field) const;
    void cdsHorarioAfterScroll();
    void cdsAgendaNewRecord();

    Ui::TfrmAgendaDeHorarios* ui;

    SqlQuery* sqlHorario;
    Provider* dspHorario;
    ClientDataSet* cdsHorario;
    DataSource* dtsHorario;

    SqlQuery* sqlAgenda;
    Provider* dspAgenda;
    ClientDataSet* cdsAgenda;
    DataSource* dtsAgenda;

    // The day by professional (TfrmAgendaDeHorariosProfissionais.cpp): shown
    // instead of the slot list when any professional attends the agenda.
    void criarVisaoPorProfissional();
    void prepararVisaoPorProfissional();
    void carregarDiaPorProfissional();
    void cbProfissionalChange();
    void celulaSelecionada();
    QVariant celulaAtual(const QString& field) const;
    // Books (or moves) the pending appointment into the selected cell.
    void marcarNaCelula(int linha, int coluna);
    QString nomeProfissional(int id) const;
    // Column widths: the whole width shared out while every name fits on
    // two lines at least, else two-line columns and the horizontal scroll.
    void ajustarColunas();
    // The booking's service as the first item of its new order, inside the
    // order's transaction.
    void incluirServicoNoPedido(FbTransaction& transacao, int idPedido, qint64 idAgenda);

    AgendaDiaModel* m_dia = nullptr;
    QTableView* dbAgendaProfissionais = nullptr;
    QComboBox* cbProfissional = nullptr;
    QLabel* lblProfissional = nullptr;
    bool m_porProfissional = false;
    AgendaProfissionais::Horarios m_horarios;
    QVector<AgendaProfissionais::Profissional> m_daAgenda;
    QHash<int, QString> m_nomes;

    GridBinding* m_grid = nullptr;
    QPointer<TfrmLembretes> m_lembretes;
};

// The instance created by the start-up.
extern TfrmAgendaDeHorarios* frmAgendaDeHorarios;
