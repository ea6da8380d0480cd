#pragma once
// The marks that emission and reversal put on an order held in its header
// and item caches, and the way back: when the write that should store them
// fails, the caches show the order as it was, with anything else the user
// changed still pending.

#include "data/Decimal.h"

#include <QDate>
#include <QVariant>
#include <QVector>

class ClientDataSet;

class MarcasPedido {
public:
    // Notes the marked columns as they are now (a pending item is posted first).
    MarcasPedido(ClientDataSet* pedido, ClientDataSet* itens);

    // Emission: order and every item not yet marked emitted on `hoje`; the
    // total recomputed from the items; an empty condition becomes "0".
    void emitir(const QDate& hoje, Decimal total);
    // Reversal: order open again and marked reversed on `hoje`; every item
    // still marked emitted opened, without emission date.
    void estornar(const QDate& hoje);
    // Puts the noted values back.
    void desfazer();

private:
    struct Valores {
        QVector<QVariant> valores;
    };
    static const QStringList& camposPedido();
    static const QStringList& camposItem();
    Valores ler(ClientDataSet* cache, const QStringList& campos) const;
    void escrever(ClientDataSet* cache, const QStringList& campos, const Valores& v) const;

    ClientDataSet* m_pedido;
    ClientDataSet* m_itens;
    Valores m_pedidoAntes;
    QVector<Valores> m_itensAntes;
};

// A flag as the item's fixed-width column holds it ("T" padded with blanks).
bool marcaIgual(const QVariant& flag, QChar letra);
