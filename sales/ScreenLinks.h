#pragma once
// Calls from the order and agenda screens into screens owned elsewhere:
// the customer and product picks and the emitted-orders screen. Each goes
// through a replaceable function so that tests answer it without a modal
// window; an empty function restores the real call.

#include "data/Decimal.h"

#include <QString>
#include <functional>

class FbTransaction;
class QWidget;

namespace ScreenLinks {

// The picked customer's ID, or -1 when the pick was closed without a choice.
int selecionarCliente();
// The picked product's ID, or -1.
int selecionarProduto();
// Shows an order that is not open (emitted) in the emitted-orders screen.
void visualizarPedidoEncerrado(const QString& idPedido);

// The order's receivable, written in the caller's transaction (not committed).
void gerarConta(int idPedido, int idCliente, int idEmp, const Decimal& valor, const QString& condPagto,
                FbTransaction& transacao);
// Shows the receivable of an order in the accounts window.
void visualizarContaDoPedido(const QString& idPedido);
// False when an installment of the order's receivable is paid (the user has
// been told); otherwise deletes the receivable in the caller's transaction.
bool pagos(const QString& idPedido, FbTransaction& transacao);

void setSelecionarCliente(std::function<int()> fn);
void setSelecionarProduto(std::function<int()> fn);
void setVisualizarPedidoEncerrado(std::function<void(const QString&)> fn);

} // namespace ScreenLinks
