#include "registries/TfrmCliente.h"

#include "ui_TfrmBasico.h"

#include "session/Tdm.h"
#include "finance/FluxoCaixaCliente.h"
#include "ui/DisplayFormat.h"

TfrmCliente* frmCliente = nullptr;

TfrmCliente::TfrmCliente(QWidget* parent) : TfrmCliente(parent, Adiado{})
{
    inicializar();
}

TfrmCliente::TfrmCliente(QWidget* parent, Adiado)
    : TfrmCadastroPessoas(parent, QStringLiteral("CLIENTE"), QStringLiteral("Cadastro de Cliente"),
                          QStringLiteral("SELECT * FROM CLIENTE WHERE INATIVO = 'F'"), 950)
{
}

int TfrmCliente::Selecionar()
{
    return selecionar<TfrmCliente>();
}

void TfrmCliente::pgCrediarioShow()
{
    TfrmBasico::pgCrediarioShow();
    if (!cdsCadastro->isActive() || cdsCadastro->isEmpty() || cdsCadastro->isNull(QStringLiteral("ID")))
        return;
    // The customer's receivables past due and unpaid, by the ledger's rule of
    // whose installment it is (the same rows as the credit page).
    dm->sqlBusca->close();
    dm->sqlBusca->setSql(FluxoCaixaCliente::sqlEmAtraso());
    dm->sqlBusca->params().clear();
    dm->sqlBusca->setParam(QStringLiteral("ID_CLIENTE"), cdsCadastro->asInteger(QStringLiteral("ID")));
    dm->sqlBusca->open();
    ui->edtEmAtraso->setText(moneyText(dm->sqlBusca->asDecimal(QStringLiteral("VALOR"))));
}
