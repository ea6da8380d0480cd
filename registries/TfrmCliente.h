#pragma once
// Customers (table CLIENTE) on the registry base, with the customer's open
// installments, overdue total and purchase history. Other screens pick a
// customer through Selecionar on the shared instance.

#include "registries/CadastroPessoas.h"

class TfrmCliente : public TfrmCadastroPessoas {
    Q_OBJECT
public:
    explicit TfrmCliente(QWidget* parent = nullptr);

    // Opens a new customer screen modally to pick a customer: the ID of the
    // row double-clicked in its list, or -1 when it was closed without one.
    static int Selecionar();

protected:
    TfrmCliente(QWidget* parent, Adiado);

    // Adds "EM ATRASO": the customer's overdue, unpaid receivables.
    void pgCrediarioShow() override;
};

// Shared instance for the picking calls of other screens; created by the start-up.
extern TfrmCliente* frmCliente;
