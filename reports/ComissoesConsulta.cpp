/*
 * Builds the text of the commission query: each item of an order emitted in the month that has a
 * professional, plus one subtotal row per professional. Both SELECTs share one FROM/WHERE clause,
 * so a subtotal sums exactly the items listed above it. The ORDER BY sorts by name, professional
 * id and TIPO (0 before 1). That puts each professional's items, ordered by date and order number,
 * before that professional's subtotal.
 */
#include "reports/ComissoesConsulta.h"

#include "reports/RelatorioSqlPeriodo.h"

namespace ComissoesConsulta {

QString expressaoPercentual()
{
    // COALESCE takes the first non-null percent. For example, an item with none of its own, a
    // product at 10 and a user at 5 gets 10; when all three are null it gets 0.
    return QStringLiteral("COALESCE(I.COMISSAO, PROD.COMISSAO, U.COMISSAO, 0)");
}

QString sql()
{
    const QString pct = expressaoPercentual();
    // Rounds each item to two places before any sum. For example, 99.90 at 12 gives 11.988, stored
    // as 11.99.
    const QString comissao = QStringLiteral("CAST(ROUND(I.VALORTOTAL * %1 / 100, 2) AS NUMERIC(18,2))").arg(pct);
    // The clause ends in a space because "%3" is followed directly by "UNION ALL" or "GROUP BY".
    const QString origem = QStringLiteral(
                               "FROM ITENS_PEDIDO I JOIN PEDIDO P ON P.ID = I.ID_PEDIDO "
                               "LEFT JOIN CLIENTE C ON C.ID = P.ID_CLIENTE "
                               "LEFT JOIN PRODUTO PROD ON PROD.ID = I.ID_PRODUTO "
                               "LEFT JOIN USUARIO U ON U.ID = I.ID_PROFISSIONAL "
                               "WHERE COALESCE(I.ID_PROFISSIONAL, 0) > 0 AND P.DATA_EMISS IS NOT NULL AND P.EMITIDO = 'T' "
                               "AND %1 ")
                               .arg(RelatorioSqlPeriodo::doMes(QStringLiteral("P.DATA_EMISS")));
    // The subtotal SELECT casts its NULLs so that its eleven columns line up in type with the item
    // SELECT. Its commission sum lands in SUBTOTAL, and COMISSAO stays null.
    return QStringLiteral(
               "SELECT CAST(COALESCE(U.NOME, '') AS VARCHAR(200)) AS PROFISSIONAL, I.ID_PROFISSIONAL, 0 AS TIPO, "
               "P.DATA_EMISS AS DATA, P.ID AS NUM_PEDIDO, CAST(C.FANTASIA AS VARCHAR(100)) AS CLIENTE, "
               "CAST(I.DESCRICAO AS VARCHAR(100)) AS SERVICO, CAST(I.VALORTOTAL AS NUMERIC(18,2)) AS VALOR, "
               "CAST(%1 AS NUMERIC(18,2)) AS PERCENTUAL, %2 AS COMISSAO, CAST(NULL AS NUMERIC(18,2)) AS SUBTOTAL "
               "%3"
               "UNION ALL "
               "SELECT CAST(COALESCE(U.NOME, '') AS VARCHAR(200)), I.ID_PROFISSIONAL, 1, CAST(NULL AS DATE), "
               "CAST(NULL AS INTEGER), CAST(NULL AS VARCHAR(100)), CAST('SUBTOTAL' AS VARCHAR(100)), "
               "CAST(SUM(I.VALORTOTAL) AS NUMERIC(18,2)), CAST(NULL AS NUMERIC(18,2)), CAST(NULL AS NUMERIC(18,2)), "
               "CAST(SUM(%2) AS NUMERIC(18,2)) "
               "%3"
               "GROUP BY 1, 2 "
               "ORDER BY 1, 2, 3, 4, 5")
        .arg(pct, comissao, origem);
}

} // namespace ComissoesConsulta
