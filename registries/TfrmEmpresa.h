#pragma once
// Companies the application works for (table EMPRESA); one of them is
// picked at login. The registry base with the company's queries: no remarks
// and no customer pages; in their place the company's PIX key and the city
// its PIX code carries.

#include "registries/TfrmBasico.h"

namespace Ui {
class EmpresaPix;
}

class TfrmEmpresa : public TfrmBasico {
    Q_OBJECT
public:
    explicit TfrmEmpresa(QWidget* parent = nullptr);
    ~TfrmEmpresa() override;

protected:
    TfrmEmpresa(QWidget* parent, Adiado);

    bool ExibirAbasCliente() const override { return false; }
    void cbExibirInativoClick() override;
    // A PIX key must have its kind's shape, and a city must be known for it.
    bool ValidarCampos() override;
    // The key is stored in the form the Banco Central keeps it.
    void AntesDeGravar() override;
    QList<QWidget*> CamposDoRegistro() const override;

private:
    void mostrarTipoChave();

    Ui::EmpresaPix* pix;
};

extern TfrmEmpresa* frmEmpresa;
