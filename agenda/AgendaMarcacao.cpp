/*
 * Serializes bookings per professional and day. gravar opens a transaction, touches the
 * professional's AGENDA_TRAVA row, rereads the day inside that same transaction and checks for
 * overlap, then runs escrever and commits. Failures that perdeuAVez recognizes are retried with a
 * fresh transaction, up to five attempts. Any other error, or the fifth such failure, is rethrown.
 */
#include "agenda/AgendaMarcacao.h"

#include "data/DbError.h"
#include "data/FbConnection.h"

namespace AgendaMarcacao {

// The engine refused the turn because another workstation held it and
// committed meanwhile, or created the day's row at the same moment.
bool perdeuAVez(const DbError& e)
{
    // The match is on message prefixes, so it relies on the exact text of those errors.
    return e.message().startsWith(DbError::changedByAnotherUser())
           || e.message().startsWith(QStringLiteral("Já existe um registro"));
}

void travar(FbTransaction& t, int idProfissional, const QDate& data)
{
    SqlParams p;
    p.set(QStringLiteral("P"), idProfissional);
    p.set(QStringLiteral("D"), data);
    // VEZES is always 1. What takes the row's turn is the write itself, not the value.
    t.connection().execute(QStringLiteral("UPDATE OR INSERT INTO AGENDA_TRAVA (ID_USUARIO, DATA, VEZES) "
                                          "VALUES (:P, :D, 1) MATCHING (ID_USUARIO, DATA)"),
                           p, &t);
}

std::optional<QString> gravar(FbConnection& c, const Marcacao& m, int minutosDoHorario,
                              const std::function<QString(int)>& nomeProfissional,
                              const std::function<void(FbTransaction&)>& escrever)
{
    constexpr int kTentativas = 5;
    // Each attempt builds a new FbTransaction and rereads the day, so a retry sees what the other
    // workstation committed.
    for (int tentativa = 1;; ++tentativa) {
        try {
            FbTransaction t(c);
            travar(t, m.idProfissional, m.data);
            const auto dia = AgendaProfissionais::agendamentosDoDia(c, m.data, minutosDoHorario, &t);
            // An overlap returns the refusal before escrever runs and before any commit.
            if (const auto outro = AgendaProfissionais::sobreposto(dia, m.idProfissional, m.intervalo, m.id))
                return AgendaProfissionais::mensagemOcupado(outro->cliente, nomeProfissional(m.idProfissional),
                                                            outro->intervalo);
            escrever(t);
            t.commit();
            return std::nullopt;
        } catch (const DbError& e) {
            // A bare throw rethrows the original DbError unchanged.
            if (tentativa >= kTentativas || !perdeuAVez(e))
                throw;
        }
    }
}

} // namespace AgendaMarcacao
