#include "app/ScreenCatalog.h"

#include "app/TfrmPrincipal.h"

#include "data/DbError.h"

#include <QDialog>

namespace ScreenCatalog {

const QVector<Entry>& entries()
{
    static const QVector<Entry> list = {
        {"acClientes", {}},
        {"acFornecedor", {}},
        {"acAgenda", {}},
        {"acProdutos", {}},
        {"acPedNovo", {}},
        {"acPedEmitidos", {}},
        {"acContaReceber", {}},
        {"acContaPagar", {}},
        {"acFluxoDeCaixa", {}},
        {"acDashboard", {}},
        {"acProdutosMaisVendidos", {}},
        {"acRelVendasCliente", {}},
        {"acRelVendasMensal", {}},
        {"acEmpresa", {}},
        {"acCadastroDeUsuarios", {}},
    };
    return list;
}

std::unique_ptr<QDialog> criarCadastroEmpresa()
{
    throw DbError(QStringLiteral("O cadastro de empresas ainda não está disponível nesta versão."));
}

} // namespace ScreenCatalog
