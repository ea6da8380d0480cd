#pragma once
// Who did an order item and what they earn on it. The percent in effect is
// the service's own COMISSÃO (%), else the professional's; it is fixed on
// the item when its professional is set, so a later change of either rate
// leaves sales already made alone. The commission of an item is its value
// times the percent, rounded half up to the centavo.

#include "data/Decimal.h"

#include <functional>
#include <optional>

class FbConnection;
class FbTransaction;

namespace PedidoProfissional {

// The percent in effect for the product done by the professional, in the
// two-place form of Decimal (40,50 % is 40.50); nothing when neither has one
// or there is no professional (0).
std::optional<Decimal> percentual(FbConnection& c, int idProduto, int idProfissional, FbTransaction* t = nullptr);

// The commission of an item: valor × percentual / 100, half up to the centavo.
Decimal comissao(Decimal valor, Decimal percentual);

// Adds one unit of the product, done by the professional (0: none), to the
// order, and adds its value to the order's total, inside `t`.
void incluirItem(FbTransaction& t, int idPedido, int idProduto, int idProfissional, const std::function<int()>& novoId);

} // namespace PedidoProfissional
