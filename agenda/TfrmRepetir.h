#pragma once
// "Repetir": books a booking's customer into the same slot every week, every
// 2 or 4 weeks, or every month on the same day, a number of times or until a
// date. The preview lists each date and marks the ones already booked, past
// or without the slot, each with its weekday; a free date can be left out
// (its tick cleared); "Agendar Livres" books the ticked free ones at once,
// linked as a series.

#include "agenda/AgendaSerie.h"

#include <QDialog>

namespace Ui {
class TfrmRepetir;
}

class TfrmRepetir : public QDialog {
    Q_OBJECT
public:
    TfrmRepetir(const AgendaSerie::Base& base, QWidget* parent = nullptr);
    ~TfrmRepetir() override;

    // Columns of the preview.
    enum Coluna { ColAgendar, ColData, ColDia, ColHora, ColSituacao, NumColunas };

    // How many bookings the last "Agendar Livres" wrote.
    int agendados() const { return m_agendados; }

protected:
    void showEvent(QShowEvent* event) override;

    void atualizarPrevia();
    void btnAgendarClick();

private:
    void mostrarPrevia();
    void mostrarResumo();
    // The free dates of the preview whose tick the user cleared.
    QSet<QDate> deixadas() const;

    Ui::TfrmRepetir* ui;
    AgendaSerie::Base m_base;
    QVector<AgendaSerie::ItemPrevia> m_previa;
    // Dates the user left out; kept while the preview is redone.
    QSet<QDate> m_deixadas;
    bool m_cortada = false;
    int m_agendados = 0;
};
