#include "registries/TfrmFornecedor.h"

#include "ui_TfrmBasico.h"

#include "registries/CadastroPessoas.h"

TfrmFornecedor* frmFornecedor = nullptr;

TfrmFornecedor::TfrmFornecedor(QWidget* parent) : TfrmFornecedor(parent, Adiado{})
{
    inicializar();
}

TfrmFornecedor::TfrmFornecedor(QWidget* parent, Adiado) : TfrmBasico(parent, Adiado{})
{
    setWindowTitle(QStringLiteral("Cadastro de Fornecedores"));
    DefinirConsultas(QStringLiteral("FORNECEDOR"), QStringLiteral("SELECT * FROM FORNECEDOR"),
                     QStringLiteral("SELECT * FROM FORNECEDOR WHERE ID = :ID"));
    geradorID = QStringLiteral("GEN_FORNECEDOR_ID");
    DefinirTamanho(1013, 584);
}

int TfrmFornecedor::Selecionar()
{
    TfrmFornecedor frm(nullptr);
    return ExecutarSelecao(frm);
}

void TfrmFornecedor::cbExibirInativoClick()
{
    CadastroPessoas::reabrirLista(sqlLista, cdsLista,
                                  CadastroPessoas::consultaLista(QStringLiteral("FORNECEDOR"),
                                                                 ui->cbExibirInativo->isChecked()));
}
