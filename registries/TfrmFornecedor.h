#pragma once
// Suppliers (table FORNECEDOR) on the registry base; no customer pages.
// The accounts screen picks a supplier through Selecionar on the shared
// instance.

#include "registries/CadastroPessoas.h"

class TfrmFornecedor : public TfrmCadastroPessoas {
    Q_OBJECT
public:
    explicit TfrmFornecedor(QWidget* parent = nullptr);

    // Opens a new supplier screen modally to pick a supplier: the ID of the
    // row double-clicked in its list, or -1 when it was closed without one.
    static int Selecionar();

protected:
    TfrmFornecedor(QWidget* parent, Adiado);

    bool ExibirAbasCliente() const override { return false; }
};

// Shared instance for the picking calls of other screens; created by the start-up.
extern TfrmFornecedor* frmFornecedor;
