#include "app/ScreenCatalog.h"

#include "app/TfrmPrincipal.h"

#include "finance/TfrmConta.h"
#include "finance/TfrmFechamentoCaixa.h"
#include "finance/TfrmFluxoCaixa.h"
#include "registries/TfrmCliente.h"
#include "registries/TfrmEmpresa.h"
#include "registries/TfrmFornecedor.h"
#include "registries/TfrmProduto.h"
#include "registries/TfrmUsuario.h"
#include "reports/TfrmDashboard.h"
#include "reports/TfrmRelComissoes.h"
#include "reports/TfrmRelProdutosMaisVendidos.h"
#include "registries/TfrmImportar.h"
#include "reports/TfrmRelVendasCliente.h"
#include "reports/TfrmRelVendasMensal.h"
#include "agenda/TfrmAgendaDeHorarios.h"
#include "sales/TfrmPedidos.h"
#include "sales/TfrmPedidosEncerrados.h"

#include "maintenance/TfrmConexaoBanco.h"
#include "maintenance/TfrmCopiaSeguranca.h"
#include "maintenance/TfrmRestaurarCopia.h"

#include "ui/WindowPlacement.h"

#include <QDialog>

namespace ScreenCatalog {

namespace {
// New instance, modal, freed on close; errors while showing it get the prefix.
template <typename Tela>
std::function<void(TfrmPrincipal&)> modal(const char* prefixoErro)
{
    return [prefixo = QString::fromUtf8(prefixoErro)](TfrmPrincipal& principal) {
        principal.abrirModal([] { return std::make_unique<Tela>(); }, prefixo);
    };
}

// New instance beside the main window, not modal.
template <typename Tela>
std::function<void(TfrmPrincipal&)> aoLado()
{
    return [](TfrmPrincipal& principal) { principal.abrirAoLado(new Tela()); };
}
// The shared instance created at start, beside the main window, not modal:
// the same window each time, brought forward.
void mostrarCompartilhada(QDialog* janela, TfrmPrincipal& principal)
{
    if (!janela)
        return;
    if (!janela->isVisible())
        applyScreenSizeRule(janela, principal.tela());
    janela->show();
    janela->raise();
    janela->activateWindow();
}
} // namespace

const QVector<Entry>& entries()
{
    static const QVector<Entry> list = {
        {"acClientes", modal<TfrmCliente>("Erro ao abrir Cadastro de Clientes: ")},
        {"acFornecedor", modal<TfrmFornecedor>("Erro ao abrir o Cadastro de Fornecedores: ")},
        {"acAgenda", aoLado<TfrmAgendaDeHorarios>()},
        {"acProdutos", modal<TfrmProduto>("Erro ao abrir a Cadastro de Produtos: ")},
        {"acImportar", modal<TfrmImportar>("Erro ao abrir a Importação: ")},
        {"acPedNovo", modal<TfrmPedidos>("Erro ao abrir a Pedidos: ")},
        {"acPedEmitidos", modal<TfrmPedidosEncerrados>("Erro ao abrir a Pedidos Emitidos: ")},
        {"acContaReceber", modal<TfrmConta>("Erro ao abrir Contas a Receber: ")},
        {"acContaPagar", modal<TfrmContaPagar>("Erro ao abrir Contas a Pagar: ")},
        {"acFluxoDeCaixa", [](TfrmPrincipal& p) { mostrarCompartilhada(frmFluxoCaixa, p); }},
        {"acFechamentoCaixa", modal<TfrmFechamentoCaixa>("Erro ao abrir o Fechamento de Caixa: ")},
        {"acDashboard", modal<TfrmDashboard>("Erro ao abrir o Dashboard: ")},
        {"acProdutosMaisVendidos",
         modal<TfrmRelProdutosMaisVendidos>("Erro ao abrir a Relatorio de Produtos Mais Vendidos: ")},
        {"acRelVendasCliente", modal<TfrmRelVendasCliente>("Erro ao abrir a Relatorio de Vendas por Cliente: ")},
        {"acRelVendasMensal", modal<TfrmRelVendasMensal>("Erro ao abrir a Relatorio de Vendas Mensal: ")},
        {"acRelComissoes", modal<TfrmRelComissoes>("Erro ao abrir o Relatório de Comissões: ")},
        {"acEmpresa", modal<TfrmEmpresa>("Erro ao abrir o Cadastro De Empresas: ")},
        {"acCadastroDeUsuarios", modal<TfrmUsuario>("Erro ao abrir Cadastro de Usuários: ")},
        {"acFazerCopia", modal<TfrmCopiaSeguranca>("Erro ao abrir a Cópia de Segurança: ")},
        {"acRestaurarCopia", modal<TfrmRestaurarCopia>("Erro ao abrir a Restauração de Cópia: ")},
        {"acConexaoBanco", modal<TfrmConexaoBanco>("Erro ao abrir a Conexão com o banco de dados: ")},
    };
    return list;
}

std::unique_ptr<QDialog> criarCadastroEmpresa()
{
    return std::make_unique<TfrmEmpresa>();
}

} // namespace ScreenCatalog
