#include "app/SharedScreens.h"

#include "finance/TfrmConta.h"
#include "finance/TfrmFluxoCaixa.h"
#include "registries/TfrmBasico.h"
#include "registries/TfrmCliente.h"
#include "registries/TfrmEmpresa.h"
#include "registries/TfrmFornecedor.h"
#include "registries/TfrmProduto.h"
#include "registries/TfrmUsuario.h"
#include "agenda/TfrmAgendaDeHorarios.h"
#include "sales/TfrmPedidos.h"
#include "sales/TfrmPedidosEncerrados.h"

namespace SharedScreens {

namespace {
template <typename Tela>
void criar(Tela*& instancia)
{
    if (!instancia)
        instancia = new Tela();
}

template <typename Tela>
void destruir(Tela*& instancia)
{
    delete instancia;
    instancia = nullptr;
}
} // namespace

void create()
{
    criar(frmFluxoCaixa);
    criar(frmAgendaDeHorarios);
    criar(frmProduto);
    criar(frmPedidos);
    criar(frmPedidosEncerrados);
    criar(frmBasico);
    criar(frmCliente);
    criar(frmFornecedor);
    criar(frmUsuario);
    criar(frmEmpresa);
    criar(frmConta);
    criar(frmContaPagar);
}

void destroy()
{
    destruir(frmContaPagar);
    destruir(frmConta);
    destruir(frmEmpresa);
    destruir(frmUsuario);
    destruir(frmFornecedor);
    destruir(frmCliente);
    destruir(frmBasico);
    destruir(frmPedidosEncerrados);
    destruir(frmPedidos);
    destruir(frmProduto);
    destruir(frmAgendaDeHorarios);
    destruir(frmFluxoCaixa);
}

} // namespace SharedScreens
