#include "sales/TfrmPedidosEncerrados.h"

#include "ui_TfrmPedidos.h"

#include "session/Tdm.h"
#include "data/ClientDataSet.h"
#include "data/Clock.h"
#include "data/FbConnection.h"
#include "data/SqlQuery.h"
#include "sales/MarcasPedido.h"
#include "sales/ScreenLinks.h"
#include "ui/MessageService.h"

#include <QPushButton>

TfrmPedidosEncerrados* frmPedidosEncerrados = nullptr;

TfrmPedidosEncerrados::TfrmPedidosEncerrados(QWidget* parent) : TfrmPedidos(parent)
{
    setWindowTitle(QStringLiteral("Pedidos Encerrados"));
    sqlListaPedidos->setSql(QStringLiteral("SELECT * FROM PEDIDO P LEFT JOIN CLIENTE CLI ON CLI.ID = P.ID_CLIENTE "
                                           "WHERE EMITIDO = 'T' ORDER BY P.ID"));

    // In the bottom bar, just left of where "Confirmar" sits.
    btnEstornar = new QPushButton(QStringLiteral("Estornar"), ui->btnConfirmar->parentWidget());
    btnEstornar->setObjectName(QStringLiteral("btnEstornar"));
    btnEstornar->setAccessibleName(QStringLiteral("Estornar"));
    btnEstornar->setAutoDefault(false);
    btnEstornar->setMinimumSize(ui->btnConfirmar->minimumSize());
    ui->layBotoesCadastro->insertWidget(ui->layBotoesCadastro->indexOf(ui->btnConfirmar), btnEstornar);
    setTabOrder(ui->btnConfirmar, btnEstornar);
    setTabOrder(btnEstornar, ui->btnCancelar);
    connect(btnEstornar, &QPushButton::clicked, this, guardedHandler(this, &TfrmPedidosEncerrados::btnEstornarClick));
}

void TfrmPedidosEncerrados::FormShow()
{
    TfrmPedidos::FormShow();
    for (QWidget* b : {ui->btnNovo, ui->btnEditar, ui->btnGravar, ui->btnDeletar, ui->btnConfirmar, ui->btnAddItens})
        b->hide();
}

void TfrmPedidosEncerrados::VisualizarPedidoEncerrado(const QString& ID_PEDIDO)
{
    mostrarPedido(ID_PEDIDO);
    mostrarCadastro();
}

void TfrmPedidosEncerrados::btnEstornarClick()
{
    if (!cdsPedido->isActive() || cdsPedido->isEmpty())
        return;
    if (!Msg::confirm(QStringLiteral("Deseja realmente Estornar o Pedido selecionado?"), this))
        return;
    // An item opened with Enter is not part of a reversal.
    cdsItensPedido->cancelPending();
    MarcasPedido marcas(cdsPedido, cdsItensPedido);
    marcas.estornar(Clock::today());
    const QString id = cdsPedido->asString(QStringLiteral("ID"));
    // The receivable's deletion and the reopened order and items: all of them
    // or none, so an order never stays emitted without its receivable.
    try {
        FbTransaction transacao(*dm->Conexao);
        if (!ScreenLinks::pagos(id, transacao)) {
            marcas.desfazer();
            return;
        }
        cdsPedido->applyUpdates(transacao);
        cdsItensPedido->applyUpdates(transacao);
        transacao.commit();
        cdsPedido->mergeChangeLog();
        cdsItensPedido->mergeChangeLog();
    } catch (const std::exception& e) {
        marcas.desfazer();
        Msg::plain(Msg::errorText(e), this);
        close();
        return;
    }
    atualizarLista();
    close();
}
