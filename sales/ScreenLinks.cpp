#include "sales/ScreenLinks.h"

#include "registries/TfrmCliente.h"
#include "registries/TfrmProduto.h"
#include "ui/MessageService.h"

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

void visualizarPedidoEncerrado(const QString& idPedido, QWidget* parent)
{
    if (encerrado()) {
        encerrado()(idPedido);
        return;
    }
    // The emitted-orders screen takes these over once it exists.
    Msg::information(QStringLiteral("O pedido nº %1 não está entre os pedidos em aberto e ainda não pode ser "
                                    "exibido aqui.")
                         .arg(idPedido),
                     parent);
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
