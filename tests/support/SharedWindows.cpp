#include "tests/support/SharedWindows.h"

#include "finance/TfrmConta.h"
#include "finance/TfrmFluxoCaixa.h"
#include "sales/TfrmPedidosEncerrados.h"

namespace {
template <typename Tela>
void destruir(Tela*& instancia)
{
    delete instancia;
    instancia = nullptr;
}
} // namespace

SharedWindows::SharedWindows(int windows) : m_windows(windows)
{
    if (windows & Accounts) {
        frmConta = new TfrmConta();
        frmContaPagar = new TfrmContaPagar();
    }
    if (windows & EmittedOrders)
        frmPedidosEncerrados = new TfrmPedidosEncerrados();
    if (windows & CashFlow)
        frmFluxoCaixa = new TfrmFluxoCaixa();
}

SharedWindows::~SharedWindows()
{
    if (m_windows & CashFlow)
        destruir(frmFluxoCaixa);
    if (m_windows & EmittedOrders)
        destruir(frmPedidosEncerrados);
    if (m_windows & Accounts) {
        destruir(frmContaPagar);
        destruir(frmConta);
    }
}
