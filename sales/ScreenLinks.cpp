#include "sales/ScreenLinks.h"

#include "data/DbError.h"
#include "finance/TfrmConta.h"
#include "registries/TfrmCliente.h"
#include "registries/TfrmProduto.h"
#include "sales/TfrmPedidosEncerrados.h"

namespace ScreenLinks {

namespace {
std::function<int()>& clientePick()
{
    static std::function<int()> fn;
    return fn;
}
std::function<int()>& produtoPick()
{
    static std::function<int()> fn;
    return fn;
}
std::function<void(const QString&)>& encerrado()
{
    static std::function<void(const QString&)> fn;
    return fn;
}
} // namespace

int selecionarCliente()
{
    if (clientePick())
        return clientePick()();
    return TfrmCliente::Selecionar();
}

int selecionarProduto()
{
    if (produtoPick())
        return produtoPick()();
    return TfrmProduto::Selecionar();
}

void visualizarPedidoEncerrado(const QString& idPedido)
{
    if (encerrado()) {
        encerrado()(idPedido);
        return;
    }
    if (frmPedidosEncerrados)
        frmPedidosEncerrados->VisualizarPedidoEncerrado(idPedido);
}

namespace {
TfrmConta& contas()
{
    if (!frmConta)
        throw DbError(QStringLiteral("a tela de contas a receber não está aberta"));
    return *frmConta;
}
} // namespace

void gerarConta(int idPedido, int idCliente, int idEmp, const Decimal& valor, const QString& condPagto,
                FbTransaction& transacao)
{
    contas().GerarConta(idPedido, idCliente, idEmp, valor, condPagto, &transacao);
}

void visualizarContaDoPedido(const QString& idPedido)
{
    contas().Visualizar(idPedido, QString(), QStringLiteral("R"));
}

bool pagos(const QString& idPedido, FbTransaction& transacao)
{
    return contas().Pagos(idPedido, &transacao);
}

void setSelecionarCliente(std::function<int()> fn)
{
    clientePick() = std::move(fn);
}

void setSelecionarProduto(std::function<int()> fn)
{
    produtoPick() = std::move(fn);
}

void setVisualizarPedidoEncerrado(std::function<void(const QString&)> fn)
{
    encerrado() = std::move(fn);
}

} // namespace ScreenLinks
