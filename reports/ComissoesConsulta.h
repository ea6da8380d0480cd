#pragma once
// The query of the "Comissões" report: every item with a professional of
// the orders emitted (and not reversed) in the month, per professional,
// each followed by the professional's subtotal row. The percent of an item
// is the one fixed on it, else the service's, else the professional's; the
// commission of an item is rounded half up to the centavo in the database
// (ROUND), and a subtotal is the sum of the rounded items.

#include <QString>

namespace ComissoesConsulta {

// TIPO 0 for an item, 1 for the subtotal of its professional.
QString sql();

// The percent in effect for an item I of product PROD done by U.
QString expressaoPercentual();

} // namespace ComissoesConsulta
