#pragma once
// Writing a booking of the agenda by professional. The professional's row
// of the day in AGENDA_TRAVA is updated first, so a second workstation
// booking the same professional waits for the first and then reads what it
// wrote; the overlap is checked inside that same transaction, and the
// booking is written only when its time is still free.

#include "agenda/AgendaProfissionais.h"

#include <functional>

class DbError;

namespace AgendaMarcacao {

struct Marcacao {
    qint64 id = 0; // the booking being written (it never overlaps itself)
    int idProfissional = AgendaProfissionais::kSemProfissional;
    QDate data;
    AgendaProfissionais::Intervalo intervalo;
};

// Takes the professional's turn for the day inside `t`.
void travar(FbTransaction& t, int idProfissional, const QDate& data);

// Whether a write failed only because another workstation held a turn it
// took and committed meanwhile (starting again then sees what it wrote).
bool perdeuAVez(const DbError& e);

// Locks, checks and runs `escrever` in one transaction, committed when
// nothing overlaps. Gives the refusal's text when the time is taken
// (nothing written). A workstation that lost the race for the lock starts
// again and then sees the other's booking. Throws DbError on other failures.
std::optional<QString> gravar(FbConnection& c, const Marcacao& m, int minutosDoHorario,
                              const std::function<QString(int)>& nomeProfissional,
                              const std::function<void(FbTransaction&)>& escrever);

} // namespace AgendaMarcacao
