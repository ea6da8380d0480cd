#pragma once
// Emitted orders: the order screen over the emitted orders, read only, with
// the print and "Estornar", which reopens an order and removes its
// receivable while none of its installments is paid.

#include "sales/TfrmPedidos.h"

class QPushButton;

class TfrmPedidosEncerrados : public TfrmPedidos {
    Q_OBJECT
public:
    explicit TfrmPedidosEncerrados(QWidget* parent = nullptr);

    // Shows this screen (not modally) with the emitted order of that number
    // on the record page; an empty order when no emitted order has it.
    void VisualizarPedidoEncerrado(const QString& ID_PEDIDO);

protected:
    // The order screen's showing steps, then the buttons that change or emit hidden.
    void FormShow() override;
    // Nothing here changes an order but "Estornar".
    void dbGridItensDelete() override {}
    void btnEstornarClick();

private:
    QPushButton* btnEstornar;
};

// The hidden instance the order screen calls; created by the start-up.
extern TfrmPedidosEncerrados* frmPedidosEncerrados;
