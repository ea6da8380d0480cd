/*
 * Configures the shared monthly report to list every customer with the value of the month's
 * emitted orders. The base class supplies the period, grid, total and export.
 */
#include "reports/TfrmRelVendasCliente.h"

#include "reports/RelatorioSqlPeriodo.h"

namespace {

DefinicaoRelatorio definicao()
{
    DefinicaoRelatorio d;
    d.tituloJanela = QStringLiteral("Relatório Vendas Por Cliente");
    d.tituloGrupo = QStringLiteral("VENDAS POR CLIENTE");
    // The month's sales summed once per customer (through the index on the
    // emission date) and joined to every customer; 0 for those without.
    d.sql = QStringLiteral(
                "SELECT C.ID AS COD_CLIENTE, C.FANTASIA, C.RAZAOSOCIAL, '('||C.DDD||')'||C.TELEFONE AS TELEFONE, "
                "COALESCE(V.TOTAL_PEDIDO, 0) AS TOTAL_PEDIDO "
                "FROM CLIENTE C "
                "LEFT JOIN (SELECT P.ID_CLIENTE, CAST(SUM(P.VALOR) AS NUMERIC(15,2)) AS TOTAL_PEDIDO FROM PEDIDO P "
                "           WHERE P.DATA_EMISS IS NOT NULL AND P.EMITIDO = 'T' AND %1 "
                "           GROUP BY P.ID_CLIENTE) V ON V.ID_CLIENTE = C.ID "
                "ORDER BY 5 DESC, C.ID")
                .arg(RelatorioSqlPeriodo::doMes(QStringLiteral("P.DATA_EMISS")));
    // TELEFONE is the DDD in parentheses followed by the number; SQL concatenation makes the whole
    // value null when either part is null. TOTAL_PEDIDO is never null because of COALESCE. The
    // query sorts by it (column 5) in descending order, with customer id breaking ties, so
    // customers at 0 end the list.
    d.campos = {
        FieldDef::make(QStringLiteral("COD_CLIENTE"), FieldType::Integer),
        FieldDef::make(QStringLiteral("FANTASIA"), FieldType::String, 50),
        FieldDef::make(QStringLiteral("RAZAOSOCIAL"), FieldType::String, 100),
        FieldDef::make(QStringLiteral("TELEFONE"), FieldType::String, 24),
        FieldDef::make(QStringLiteral("TOTAL_PEDIDO"), FieldType::Decimal, 0, true),
    };
    d.colunas = {
        GridColumn("COD_CLIENTE", "CÓD. CLIENTE").withWidth(110),
        GridColumn("FANTASIA", "FANTASIA").withWidth(260),
        GridColumn("RAZAOSOCIAL", "RAZÃO SOCIAL").withWidth(320),
        GridColumn("TELEFONE", "TELEFONE").withWidth(140),
        GridColumn("TOTAL_PEDIDO", "VALOR TOTAL").asMoney().withWidth(150),
    };
    // Summing TOTAL_PEDIDO adds up the per-customer totals; customers without sales add 0.
    d.campoTotal = QStringLiteral("TOTAL_PEDIDO");
    d.nomeArquivo = QStringLiteral("vendas-cliente");
    return d;
}

} // namespace

TfrmRelVendasCliente::TfrmRelVendasCliente(QWidget* parent) : TfrmRelVendasPadrao(definicao(), parent)
{
    setObjectName(QStringLiteral("frmRelVendasCliente"));
}
