#pragma once
// Structure step of 14.12.2026: what the agenda's reminders and repeated
// bookings keep. AGENDA.ID_SERIE links the bookings of one "Repetir";
// AGENDA_LEMBRETE says when a booking's reminder went out (for the day and
// time it was sent for); LEMBRETE_MODELO holds each company's reminder
// text. Each object is created only when the database lacks it, so the
// step can run at every start.

#include <QStringList>

namespace VerificaEstruturaAgenda {

// Creates what is missing; a failure shows the upgrade's error box and asks
// the application to end, after the rest of the upgrade has run.
void LembretesERepeticoes();

} // namespace VerificaEstruturaAgenda
