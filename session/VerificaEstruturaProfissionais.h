#pragma once
// Structure step of 15.12.2026: the agenda by professional and the
// commissions. USUARIO.COMISSAO / ATENDE_AGENDA (the professional's default
// percent and whether they have a column in the agenda), PRODUTO.DURACAO /
// COMISSAO (a service's length in minutes and its own percent),
// ITENS_PEDIDO.ID_PROFISSIONAL / COMISSAO (who did the item and the percent
// fixed when it was set), AGENDA.ID_PRODUTO (the booked service) and
// AGENDA_TRAVA, one row per professional and day that a booking updates
// first, so two workstations booking the same professional take turns.
// Each object is created only when the database lacks it, one statement at
// a time, so an interrupted step is finished at the next start.

namespace VerificaEstruturaProfissionais {

// Creates what is missing; a failure shows the upgrade's error box and asks
// the application to end, after the rest of the upgrade has run.
void ProfissionaisEComissoes();

} // namespace VerificaEstruturaProfissionais
