#include "registries/TfrmCliente.h"

#include "ui_TfrmBasico.h"

#include "app/Tdm.h"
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
    // The cash-flow ledger's receivable rows of this customer, past due and unpaid.
    dm->sqlBusca->close();
    dm->sqlBusca->setSql(QStringLiteral("SELECT COALESCE(CAST(SUM(C.VALOR) AS NUMERIC(15,2)),0) AS VALOR FROM CAIXA C "
                                        "WHERE C.TIPO = 'R' AND C.DATA_VENC < CURRENT_DATE AND C.DATA_PAGTO IS NULL "
                                        "AND C.ID_EMPRESA = ")
                         + QString::number(cdsCadastro->asInteger(QStringLiteral("ID"))));
    dm->sqlBusca->open();
    ui->edtEmAtraso->setText(moneyText(dm->sqlBusca->asDecimal(QStringLiteral("VALOR"))));
}
