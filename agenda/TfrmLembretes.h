#pragma once
// "Lembretes de Amanhã": the bookings of the next working day (or any day
// picked), each with a check box, the customer, time, phone and whether its
// reminder went out, and "Enviar" per row; the company's reminder text,
// editable and saved per company. Sending goes one reminder at a time: it
// opens WhatsApp (or the e-mail program) with the message written, and the
// window waits, still usable, for the user to say whether it went
// ("Enviado, próximo", "Pular", "Parar"); only what the user confirms is
// recorded as sent. Each message is signed by the booking's own company.

#include "agenda/AgendaLembretes.h"

#include <QDialog>
#include <QHash>

namespace Ui {
class TfrmLembretes;
}

class TfrmLembretes : public QDialog {
    Q_OBJECT
public:
    explicit TfrmLembretes(QWidget* parent = nullptr);
    ~TfrmLembretes() override;

    // Reads the day's bookings again (after a send elsewhere).
    void carregar();

    // Columns of the list.
    enum Coluna { ColMarcar, ColHora, ColCliente, ColTelefone, ColSituacao, ColEnviar, NumColunas };

protected:
    void showEvent(QShowEvent* event) override;

    void edtDiaChange();
    void btnEnviarClick(int row);
    void btnEnviarMarcadosClick();
    void btnSalvarModeloClick();
    void btnModeloPadraoClick();
    void dbLembretesCurrentRowChange();
    void btnEnviadoProximoClick();
    void btnPularClick();
    void btnPararClick();

private:
    void mostrarLinha(int row);
    // Widths that show the phone and the situation whole.
    void ajustarColunas();
    // Who signs the row's reminder; the signed-in company's template is the
    // one being edited here.
    AgendaLembretes::Remetente remetenteDa(int row);
    int linhaDoAgendamento(qint64 idAgenda) const;
    // The send in progress, one reminder at a time.
    void iniciarEnvio(const QVector<int>& rows);
    void abrirProximo();
    void terminarEnvio();
    void emEnvio(bool sim);

    Ui::TfrmLembretes* ui;
    QVector<AgendaLembretes::Linha> m_linhas;
    QHash<int, AgendaLembretes::Remetente> m_remetentes;

    QVector<qint64> m_fila;
    int m_posicao = -1;
    AgendaLembretes::Meio m_meioAberto = AgendaLembretes::Meio::Nenhum;
    int m_enviados = 0;
    int m_pulados = 0;
};
