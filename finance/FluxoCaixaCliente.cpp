#include "finance/FluxoCaixaCliente.h"

namespace FluxoCaixaCliente {

namespace {

// The two ways an installment reaches the customer, as one UNION ALL; the
// second way only counts when the order names no customer (or there is none).
// Outer joins keep the reading order (the customer's orders or accounts
// first, through their indexes) whatever the index statistics say; the
// dates are written "+ 0" so that the engine does not also walk the date
// indexes (half the installments) for every account.
QString parcelasDoCliente(const QString& colunas, const QString& condicao)
{
    return QStringLiteral(
               "SELECT %1\n"
               "FROM PEDIDO PED\n"
               "LEFT JOIN CONTA C ON C.ID_PEDIDO = PED.ID\n"
               "LEFT JOIN PARCELA P ON P.ID_CONTA = C.ID\n"
               "WHERE PED.ID_CLIENTE = :ID_CLIENTE AND P.ID IS NOT NULL AND %2\n"
               "UNION ALL\n"
               "SELECT %1\n"
               "FROM CONTA C\n"
               "LEFT JOIN PARCELA P ON P.ID_CONTA = C.ID\n"
               "LEFT JOIN PEDIDO PED ON PED.ID = C.ID_PEDIDO\n"
               "WHERE C.ID_EMPRESA = :ID_CLIENTE AND C.ORIGEM = 'CLI' AND PED.ID_CLIENTE IS NULL AND P.ID IS NOT NULL "
               "AND %2\n")
        .arg(colunas, condicao);
}

} // namespace

QString sqlParcelasAberto()
{
    return parcelasDoCliente(
               QStringLiteral(
                   "P.ID, C.DESCRICAO AS FATURA, P.DATA_VENC,\n"
                   "  CASE WHEN P.DATA_VENC < CURRENT_DATE THEN CURRENT_DATE - (P.DATA_VENC + 1) ELSE 0 END AS DIAS_ATRASO,\n"
                   "  CASE WHEN C.TIPO = 'R' THEN 'ENTRADA' ELSE 'SAIDA' END AS MOVIMENTACAO,\n"
                   "  C.TIPO, COALESCE(P.VALOR_PAGO, P.VALOR) AS VALOR, PED.ID AS PEDIDO, C.ID AS ID_CONTA"),
               QStringLiteral("P.DATA_PAGTO + 0 IS NULL"))
           + QStringLiteral("ORDER BY 3, 1");
}

QString sqlEmAtraso()
{
    return QStringLiteral("SELECT COALESCE(CAST(SUM(V.VALOR) AS NUMERIC(15,2)),0) AS VALOR FROM (\n")
           + parcelasDoCliente(QStringLiteral("COALESCE(P.VALOR_PAGO, P.VALOR) AS VALOR"),
                               QStringLiteral("C.TIPO = 'R' AND P.DATA_VENC + 0 < CURRENT_DATE AND P.DATA_PAGTO + 0 IS NULL"))
           + QStringLiteral(") V");
}

} // namespace FluxoCaixaCliente
