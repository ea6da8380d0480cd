#include "sales/MarcasPedido.h"

#include "data/ClientDataSet.h"

#include <QStringList>

namespace {
const QString kEmitido = QStringLiteral("EMITIDO");
const QString kDataEmiss = QStringLiteral("DATA_EMISS");
} // namespace

bool marcaIgual(const QVariant& flag, QChar letra)
{
    return flag.toString().trimmed() == QString(letra);
}

const QStringList& MarcasPedido::camposPedido()
{
    static const QStringList campos{kEmitido, kDataEmiss, QStringLiteral("ESTORNADO"), QStringLiteral("DATA_ESTORNO"),
                                    QStringLiteral("CONDPAGTO"), QStringLiteral("VALOR")};
    return campos;
}

const QStringList& MarcasPedido::camposItem()
{
    static const QStringList campos{kEmitido, kDataEmiss};
    return campos;
}

MarcasPedido::MarcasPedido(ClientDataSet* pedido, ClientDataSet* itens) : m_pedido(pedido), m_itens(itens)
{
    if (m_pedido->isEditing())
        m_pedido->post();
    if (m_itens->isEditing())
        m_itens->post();
    m_pedidoAntes = ler(m_pedido, camposPedido());
    for (int row = 0; row < m_itens->rowCount(); ++row) {
        m_itens->setRecNo(row);
        m_itensAntes.append(ler(m_itens, camposItem()));
    }
}

MarcasPedido::Valores MarcasPedido::ler(ClientDataSet* cache, const QStringList& campos) const
{
    Valores v;
    for (const QString& c : campos)
        v.valores.append(cache->value(c));
    return v;
}

void MarcasPedido::escrever(ClientDataSet* cache, const QStringList& campos, const Valores& v) const
{
    cache->edit();
    for (int i = 0; i < campos.size(); ++i)
        cache->setValue(campos[i], v.valores[i]);
    cache->post();
}

void MarcasPedido::emitir(const QDate& hoje, Decimal total)
{
    m_pedido->edit();
    m_pedido->setValue(kEmitido, QStringLiteral("T"));
    m_pedido->setValue(kDataEmiss, hoje);
    m_pedido->setValue(QStringLiteral("VALOR"), QVariant::fromValue(total));
    if (m_pedido->asString(QStringLiteral("CONDPAGTO")).trimmed().isEmpty())
        m_pedido->setValue(QStringLiteral("CONDPAGTO"), QStringLiteral("0"));
    m_pedido->post();
    for (int row = 0; row < m_itens->rowCount(); ++row) {
        m_itens->setRecNo(row);
        if (marcaIgual(m_itens->value(kEmitido), QLatin1Char('T')))
            continue;
        m_itens->edit();
        m_itens->setValue(kDataEmiss, hoje);
        m_itens->setValue(kEmitido, QStringLiteral("T"));
        m_itens->post();
    }
}

void MarcasPedido::estornar(const QDate& hoje)
{
    m_pedido->edit();
    m_pedido->setValue(kEmitido, QStringLiteral("F"));
    m_pedido->clearValue(kDataEmiss);
    m_pedido->setValue(QStringLiteral("ESTORNADO"), QStringLiteral("T"));
    m_pedido->setValue(QStringLiteral("DATA_ESTORNO"), hoje);
    m_pedido->post();
    for (int row = 0; row < m_itens->rowCount(); ++row) {
        m_itens->setRecNo(row);
        if (marcaIgual(m_itens->value(kEmitido), QLatin1Char('F')))
            continue;
        m_itens->edit();
        m_itens->clearValue(kDataEmiss);
        m_itens->setValue(kEmitido, QStringLiteral("F"));
        m_itens->post();
    }
}

void MarcasPedido::desfazer()
{
    m_pedido->cancelPending();
    m_itens->cancelPending();
    escrever(m_pedido, camposPedido(), m_pedidoAntes);
    for (int row = 0; row < m_itensAntes.size() && row < m_itens->rowCount(); ++row) {
        m_itens->setRecNo(row);
        escrever(m_itens, camposItem(), m_itensAntes[row]);
    }
}
