#pragma once
// Where the cash-flow list opens: on the current week (Monday to Sunday).

#include <QDate>
#include <QPair>

class ClientDataSet;

namespace FluxoCaixaSemana {

// Monday and Sunday of the week holding `dia`.
QPair<QDate, QDate> semanaDe(const QDate& dia);

// The first visible row, in list order, whose DATA_VENC lies in the week of
// `hoje` (both ends included); the first row when none does; -1 on an empty
// list.
int linhaDaSemana(const ClientDataSet& lista, const QDate& hoje);

} // namespace FluxoCaixaSemana
