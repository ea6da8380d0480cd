#pragma once
// Calls from the order and agenda screens into screens owned elsewhere:
// the customer and product picks and the emitted-orders screen. Each goes
// through a replaceable function so that tests answer it without a modal
// window; an empty function restores the real call.

#include <QString>
#include <functional>

class QWidget;

namespace ScreenLinks {

// The picked customer's ID, or -1 when the pick was closed without a choice.
int selecionarCliente();
// The picked product's ID, or -1.
int selecionarProduto();
// Shows an order that is not open (emitted) in the emitted-orders screen.
void visualizarPedidoEncerrado(const QString& idPedido, QWidget* parent = nullptr);

void setSelecionarCliente(std::function<int()> fn);
void setSelecionarProduto(std::function<int()> fn);
void setVisualizarPedidoEncerrado(std::function<void(const QString&)> fn);

} // namespace ScreenLinks
