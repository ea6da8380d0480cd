/*
 * Finds the Monday-to-Sunday week of a day and the list row the cash-flow list opens on: a paged
 * ledger answers from its own lookup, and any other list is scanned in row order.
 */
#include "finance/FluxoCaixaSemana.h"

#include "data/ClientDataSet.h"
#include "finance/FluxoCaixaPaginas.h"

namespace FluxoCaixaSemana {

QPair<QDate, QDate> semanaDe(const QDate& dia)
{
    // A Sunday (7) goes back six days to its own Monday; a Wednesday (3) goes back two.
    const QDate segunda = dia.addDays(1 - dia.dayOfWeek()); // Qt counts Monday as 1
    return {segunda, segunda.addDays(6)};
}

int linhaDaSemana(const ClientDataSet& lista, const QDate& hoje)
{
    if (lista.isEmpty())
        return -1;
    const auto [segunda, domingo] = semanaDe(hoje);
    // A ledger read by pages finds it without reading the rows before it.
    if (!lista.isFiltered())
        if (const auto* paginas = dynamic_cast<const RazaoPorPaginas*>(lista.rowSource())) {
            const int row = paginas->primeiraVencendoEntre(segunda, domingo);
            return row >= 0 ? row : 0;
        }
    const int campo = lista.fieldIndex(QStringLiteral("DATA_VENC"));
    for (int row = 0; row < lista.rowCount(); ++row) {
        const QDate venc = lista.rowValue(row, campo).toDate();
        if (venc.isValid() && venc >= segunda && venc <= domingo)
            return row;
    }
    return 0;
}

} // namespace FluxoCaixaSemana
