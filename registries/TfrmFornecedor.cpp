#include "registries/TfrmFornecedor.h"

TfrmFornecedor* frmFornecedor = nullptr;

TfrmFornecedor::TfrmFornecedor(QWidget* parent) : TfrmFornecedor(parent, Adiado{})
{
    inicializar();
}

TfrmFornecedor::TfrmFornecedor(QWidget* parent, Adiado)
    : TfrmCadastroPessoas(parent, QStringLiteral("FORNECEDOR"), QStringLiteral("Cadastro de Fornecedores"),
                          QStringLiteral("SELECT * FROM FORNECEDOR"), 1013)
{
}

int TfrmFornecedor::Selecionar()
{
    return selecionar<TfrmFornecedor>();
}
