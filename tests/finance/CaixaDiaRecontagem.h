#pragma once
// The ledger counted by day (CAIXA_DIA) as the triggers keep it, against a
// recount of the installments: the same count and balance on every day,
// place and means of payment.

#include "data/FbConnection.h"
#include "data/SqlQuery.h"

#include <QStringList>

inline QString caixaDiaComoTexto(FbConnection& c, const QString& sql)
{
    QStringList out;
    for (const Row& r : c.select(sql).rows) {
        QStringList v;
        for (const QVariant& x : r)
            v << (isNullValue(x) ? QStringLiteral("-") : valueToText(x));
        out << v.join(QLatin1Char('/'));
    }
    return out.join(QLatin1Char(' '));
}

inline QString caixaDiaMantido(FbConnection& c)
{
    return caixaDiaComoTexto(c, QStringLiteral(
        "SELECT ABERTA, DIA, TIPO_RECEBIMENTO, SUM(QTDE), CAST(SUM(SALDO) AS NUMERIC(18,2)) FROM CAIXA_DIA "
        "GROUP BY 1, 2, 3 HAVING SUM(QTDE) <> 0 OR SUM(SALDO) <> 0 ORDER BY 1, 2, 3"));
}

inline QString caixaDiaRecontado(FbConnection& c)
{
    return caixaDiaComoTexto(c, QStringLiteral(
        "SELECT IIF(P.DATA_PAGTO IS NULL, 1, 0), COALESCE(P.DATA_PAGTO, P.DATA_VENC), P.TIPO_RECEBIMENTO, COUNT(*), "
        "CAST(SUM(CASE C.TIPO WHEN 'R' THEN COALESCE(P.VALOR_PAGO, P.VALOR, 0) "
        "WHEN 'P' THEN -COALESCE(P.VALOR_PAGO, P.VALOR, 0) ELSE 0 END) AS NUMERIC(18,2)) "
        "FROM PARCELA P LEFT JOIN CONTA C ON C.ID = P.ID_CONTA GROUP BY 1, 2, 3 ORDER BY 1, 2, 3"));
}
