#pragma once
// Companies the application works for (table EMPRESA); one of them is
// picked at login. The registry base with the company's queries: no remarks
// and no customer pages.

#include "registries/TfrmBasico.h"

class TfrmEmpresa : public TfrmBasico {
    Q_OBJECT
public:
    explicit TfrmEmpresa(QWidget* parent = nullptr);

protected:
    TfrmEmpresa(QWidget* parent, Adiado);

    bool ExibirAbasCliente() const override { return false; }
    void cbExibirInativoClick() override;
};

extern TfrmEmpresa* frmEmpresa;
