#pragma once
// "Lembretes de Amanhã": the bookings of the next working day (or any day
// picked), each with a check box, the customer, time, phone and whether its
// reminder went out, and "Enviar" per row; the company's reminder text,
// editable and saved per company. Sending opens WhatsApp (or the e-mail
// program) with the message written.

#include "sales/AgendaLembretes.h"

#include <QDialog>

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

private:
    void mostrarLinha(int row);
    bool enviarLinha(int row, bool jaPerguntado);

    Ui::TfrmLembretes* ui;
    QVector<AgendaLembretes::Linha> m_linhas;
    AgendaLembretes::Empresa m_empresa;
};
