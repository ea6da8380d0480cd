/*
 * Builds the SQL texts of the dashboard queries. The four receipt and payment queries come from
 * two templates, porDia and porTipo, which differ only in the account kind 'R' or 'P'. caixa
 * returns both kinds at once. The sales queries read orders and their items. Each month filter
 * comes from RelatorioSqlPeriodo::doMes on the date column, except in vendasDiaria, which compares
 * EXTRACT results with :MES and :ANO itself.
 */
#include "reports/DashboardConsultas.h"

#include "reports/RelatorioSqlPeriodo.h"

namespace DashboardConsultas {

namespace {

using RelatorioSqlPeriodo::doMes;

// What the ledger counts for an installment: the amount paid, else the amount due.
const QString Valor = QStringLiteral("CAST(COALESCE(P.VALOR_PAGO, P.VALOR) AS NUMERIC(15, 2))");

// Groups by the full payment date, so each date in the month gives one row, and DIA is its day
// number. No STATUS condition is applied here.
QString porDia(const char* tipo)
{
    return QStringLiteral("SELECT EXTRACT(DAY FROM P.DATA_PAGTO) AS DIA, "
                          "CAST(SUM(%1) AS NUMERIC(18, 2)) AS TOTAL_VALOR "
                          "FROM PARCELA P JOIN CONTA C ON C.ID = P.ID_CONTA "
                          "WHERE C.TIPO = '%2' AND %3 "
                          "GROUP BY P.DATA_PAGTO")
        .arg(Valor, QLatin1String(tipo), doMes(QStringLiteral("P.DATA_PAGTO")));
}

// Only installments with STATUS 'PG' count; the query gives one row per payment type.
QString porTipo(const char* tipo)
{
    return QStringLiteral("SELECT P.TIPO_RECEBIMENTO, CAST(SUM(%1) AS NUMERIC(18, 2)) AS TOTAL_VALOR "
                          "FROM PARCELA P JOIN CONTA C ON C.ID = P.ID_CONTA "
                          "WHERE C.TIPO = '%2' AND P.STATUS = 'PG' AND %3 "
                          "GROUP BY P.TIPO_RECEBIMENTO")
        .arg(Valor, QLatin1String(tipo), doMes(QStringLiteral("P.DATA_PAGTO")));
}

} // namespace

QString receitaDiaria() { return porDia("R"); }
QString receitasRecebimento() { return porTipo("R"); }
QString despesaDiaria() { return porDia("P"); }
QString despesaPagamento() { return porTipo("P"); }

// Grouping by date and C.TIPO gives one row per kind per day. The CASE puts the sum in RECEBER or
// PAGAR, and COALESCE writes 0 in the other column. For example, on day 3 with 100 received and 40
// paid, the rows are (3, 0, 40) and then (3, 100, 0). An installment with no account has a null
// C.TIPO, so it gets 0 in both columns.
QString caixa()
{
    // Installments without an account are kept (as the ledger keeps them),
    // as a point with neither receipt nor payment.
    return QStringLiteral("SELECT EXTRACT(DAY FROM P.DATA_PAGTO) AS DIA, "
                          "COALESCE(CASE WHEN C.TIPO = 'R' THEN CAST(SUM(%1) AS NUMERIC(18, 2)) END, 0) AS RECEBER, "
                          "COALESCE(CASE WHEN C.TIPO = 'P' THEN CAST(SUM(%1) AS NUMERIC(18, 2)) END, 0) AS PAGAR "
                          "FROM PARCELA P LEFT JOIN CONTA C ON C.ID = P.ID_CONTA "
                          "WHERE P.STATUS = 'PG' AND %2 "
                          "GROUP BY P.DATA_PAGTO, C.TIPO "
                          "ORDER BY P.DATA_PAGTO, C.TIPO")
        .arg(Valor, doMes(QStringLiteral("P.DATA_PAGTO")));
}

QString vendasDiaria()
{
    // Sums P.VALOR of every order with an emission date, one row per date. There is no EMITIDO
    // condition here.
    return QStringLiteral("SELECT EXTRACT(DAY FROM P.DATA_EMISS)AS DIA, CAST(SUM(P.VALOR) AS NUMERIC(18, 2)) AS TOTAL_VALOR "
                          "FROM PEDIDO P "
                          "WHERE P.DATA_EMISS IS NOT NULL "
                          "AND EXTRACT(MONTH FROM P.DATA_EMISS) =:MES "
                          "AND EXTRACT(YEAR FROM P.DATA_EMISS)  =:ANO "
                          "GROUP BY P.DATA_EMISS");
}

// GROUP BY 1 groups by the displayed name, so two professionals with the same name share a row.
// ORDER BY 2 DESC puts the largest total first, with ties broken by name.
QString vendasProfissional()
{
    // Items of orders emitted (and not reversed) in the month; items that
    // nobody did are summed under "Sem profissional".
    return QStringLiteral("SELECT CAST(COALESCE(U.NOME, 'Sem profissional') AS VARCHAR(200)) AS PROFISSIONAL, "
                          "CAST(SUM(I.VALORTOTAL) AS NUMERIC(18, 2)) AS TOTAL_VALOR "
                          "FROM ITENS_PEDIDO I JOIN PEDIDO P ON P.ID = I.ID_PEDIDO "
                          "LEFT JOIN USUARIO U ON U.ID = I.ID_PROFISSIONAL "
                          "WHERE P.DATA_EMISS IS NOT NULL AND P.EMITIDO = 'T' AND %1 "
                          "GROUP BY 1 ORDER BY 2 DESC, 1")
        .arg(RelatorioSqlPeriodo::doMes(QStringLiteral("P.DATA_EMISS")));
}

} // namespace DashboardConsultas
