#pragma once
// The cash-flow ledger read a page at a time: the rows of SELECT * FROM
// CAIXA (or of CAIXA_TIPO_RECEBIMENTO for one means of payment), in the
// procedure's order and with its running balances and positions, of which
// only the pages the list shows are read. The database keeps the ledger
// counted by day (CAIXA_DIA); from those counts the list knows its length,
// on which day any position falls and the balance before that day, so a page
// is read from the installments' ledger-order index starting at its day,
// however long the history. Everything is read in one snapshot, taken when
// the list opens, so the pages agree with the counts and with each other.

#include "data/RowSource.h"

#include <QDate>
#include <QMetaObject>
#include <QPointer>
#include <memory>
#include <optional>
#include <vector>

class FbConnection;
class FbTransaction;

class RazaoPorPaginas final : public RowSource {
public:
    // The ledger of every installment (no type) or of those settled with
    // `tipoRecebimento`; none when the database has no finished count by
    // day (the caller then reads the whole ledger).
    static std::shared_ptr<RazaoPorPaginas> abrir(FbConnection& connection,
                                                  const std::optional<QString>& tipoRecebimento);
    ~RazaoPorPaginas() override;

    QVector<ColumnInfo> columns() const override;
    int rowCount() const override { return int(m_total); }
    QVariant value(int row, int column) const override;

    // The row of the first installment, in ledger order, due between the
    // two dates (both included); -1 when there is none.
    int primeiraVencendoEntre(const QDate& de, const QDate& ate) const;
    // Rows of the ledger read from the database so far (the benchmark, tests).
    qint64 linhasLidas() const { return m_linhasLidas; }

    struct Dia;
    struct Pagina;

private:
    RazaoPorPaginas(FbConnection& connection, const std::optional<QString>& tipo);
    const Pagina& pagina(int numero) const;
    Pagina lerPagina(int numero) const;
    FbTransaction& transacao() const;
    // The day of a position: the last whose first row is at or before it.
    const Dia& diaDa(qint64 posicao) const;

    QPointer<FbConnection> m_conexao;
    mutable std::unique_ptr<FbTransaction> m_transacao;
    QMetaObject::Connection m_aoFechar;
    std::optional<QString> m_tipo;
    std::vector<Dia> m_dias;
    qint64 m_total = 0;
    mutable std::vector<Pagina> m_paginas; // the last pages read, most recent last
    mutable qint64 m_linhasLidas = 0;
};
