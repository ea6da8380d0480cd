// Order entry: the professional who does each item. The combo on the
// product line names the professional of the next item added (or of the
// item opened with Enter); with no product on the line, picking another
// professional changes the selected item at once. The percent in effect is
// fixed on the item with its professional.

#include "sales/TfrmPedidos.h"

#include "ui_TfrmPedidos.h"

#include "data/ClientDataSet.h"
#include "data/FbConnection.h"
#include "agenda/AgendaProfissionais.h"
#include "sales/PedidoProfissional.h"
#include "session/Tdm.h"
#include "ui/MessageService.h"

#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>

void TfrmPedidos::criarCampoProfissional()
{
    auto* rotulo = new QLabel(QStringLiteral("PROFISSIONAL"), ui->btnAddItens->parentWidget());
    rotulo->setObjectName(QStringLiteral("lblProfissional"));
    QFont negrito = rotulo->font();
    negrito.setBold(true);
    rotulo->setFont(negrito);
    cbProfissional = new QComboBox(ui->btnAddItens->parentWidget());
    cbProfissional->setObjectName(QStringLiteral("cbProfissional"));
    cbProfissional->setMinimumWidth(150);
    cbProfissional->setEnabled(false);
    rotulo->setBuddy(cbProfissional);
    // Under the product, so the line keeps its width.
    auto* linha = new QHBoxLayout;
    linha->addWidget(rotulo);
    linha->addWidget(cbProfissional);
    linha->addStretch();
    ui->layProduto->addLayout(linha, 2, 1, 1, 2);
    setTabOrder(ui->edtQtde, cbProfissional);
    setTabOrder(cbProfissional, ui->btnAddItens);
    connect(cbProfissional, &QComboBox::activated, this,
            [this] { guarded(this, [this] { cbProfissionalActivated(); }); });
    // The combo names the professional of the item it would change.
    connect(cdsItensPedido, &ClientDataSet::afterScroll, this, [this] {
        if (linhaDeProdutoVazia() && !cdsItensPedido->isEditing() && !cdsItensPedido->isEmpty())
            mostrarProfissionalDoItem();
    });
    cbProfissional->addItem(QString(), 0);
}

bool TfrmPedidos::linhaDeProdutoVazia() const
{
    return !cdsProduto->isActive() || cdsProduto->isEmpty() || cdsProduto->isNull(QStringLiteral("ID"));
}

void TfrmPedidos::carregarProfissionais()
{
    const int antes = cbProfissional->currentData().toInt();
    const QSignalBlocker quiet(cbProfissional);
    cbProfissional->clear();
    cbProfissional->addItem(QString(), 0);
    for (const auto& p : AgendaProfissionais::profissionais(*dm->Conexao, false))
        cbProfissional->addItem(p.nome, p.id);
    cbProfissional->setCurrentIndex(std::max(0, cbProfissional->findData(antes)));
}

void TfrmPedidos::gravarProfissionalNoItem()
{
    const int id = cbProfissional->currentData().toInt();
    cdsItensPedido->setValue(QStringLiteral("ID_PROFISSIONAL"), id > 0 ? QVariant(id) : QVariant());
    cdsItensPedido->setValue(QStringLiteral("PROFISSIONAL"), id > 0 ? QVariant(cbProfissional->currentText()) : QVariant());
    const auto pct = PedidoProfissional::percentual(*dm->Conexao, int(cdsItensPedido->asInteger(QStringLiteral("ID_PRODUTO"))), id);
    cdsItensPedido->setValue(QStringLiteral("COMISSAO"), pct ? QVariant::fromValue(*pct) : QVariant());
}

void TfrmPedidos::mostrarProfissionalDoItem()
{
    const QVariant id = cdsItensPedido->value(QStringLiteral("ID_PROFISSIONAL"));
    int posicao = cbProfissional->findData(isNullValue(id) ? 0 : id.toInt());
    if (posicao < 0 && !isNullValue(id)) {
        // Someone no longer listed (inactive): still shown on their item.
        cbProfissional->addItem(cdsItensPedido->asString(QStringLiteral("PROFISSIONAL")).trimmed(), id.toInt());
        posicao = cbProfissional->count() - 1;
    }
    cbProfissional->setCurrentIndex(std::max(0, posicao));
}

void TfrmPedidos::cbProfissionalActivated()
{
    // With a product on the line the choice waits for "Adicionar Item".
    if (!linhaDeProdutoVazia() || !cdsItensPedido->isActive() || cdsItensPedido->isEmpty() || m_pedidoEmitido)
        return;
    if (!cdsItensPedido->isEditing())
        cdsItensPedido->edit();
    gravarProfissionalNoItem();
    cdsItensPedido->post();
}
