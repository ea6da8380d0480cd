/*
 * Configures the shared monthly report to rank products by revenue on the emitted items of the
 * chosen month. The base class runs the query with :MES and :ANO and totals TOTAL_VALOR.
 */
#include "reports/TfrmRelProdutosMaisVendidos.h"

#include "reports/RelatorioSqlPeriodo.h"

namespace {

DefinicaoRelatorio definicao()
{
    DefinicaoRelatorio d;
    d.tituloJanela = QStringLiteral("Relatório de Produtos Mais Vendidos");
    d.tituloGrupo = QStringLiteral("VENDAS MENSAL");
    // Groups items by product id and description and sums quantity and value as NUMERIC(18, 2).
    // The LEFT JOIN keeps items whose product row is missing, with a null description. Product id
    // breaks ties in revenue, so equal totals keep a stable order.
    d.sql = QStringLiteral(
        "SELECT I.ID_PRODUTO AS COD_PRODUTO, PROD.DESCRICAO, "
        "CAST(SUM(I.QTDE) AS NUMERIC(18, 2)) AS QTDE, CAST(SUM(I.VALORTOTAL) AS NUMERIC(18, 2)) AS TOTAL_VALOR "
        "FROM ITENS_PEDIDO I "
        "LEFT JOIN PRODUTO PROD ON PROD.ID = I.ID_PRODUTO "
        "WHERE I.DATA_EMISS IS NOT NULL "
        "AND I.EMITIDO = 'T' "
        "AND %1 "
        "GROUP BY I.ID_PRODUTO, PROD.DESCRICAO "
        "ORDER BY SUM(I.VALORTOTAL) DESC, I.ID_PRODUTO")
                .arg(RelatorioSqlPeriodo::doMes(QStringLiteral("I.DATA_EMISS")));
    d.campos = {
        FieldDef::make(QStringLiteral("COD_PRODUTO"), FieldType::Integer),
        FieldDef::make(QStringLiteral("DESCRICAO"), FieldType::String, 100),
        FieldDef::make(QStringLiteral("QTDE"), FieldType::Decimal),
        FieldDef::make(QStringLiteral("TOTAL_VALOR"), FieldType::Decimal, 0, true),
    };
    d.colunas = {
        GridColumn("COD_PRODUTO", "CÓD. PRODUTO").withWidth(120),
        GridColumn("DESCRICAO", "DESCRIÇÃO").withWidth(520),
        GridColumn("QTDE", "QTDE").withWidth(120),
        GridColumn("TOTAL_VALOR", "R$ TOTAL").asMoney().withWidth(160),
    };
    // The total is the revenue of all listed products together.
    d.campoTotal = QStringLiteral("TOTAL_VALOR");
    d.nomeArquivo = QStringLiteral("produtos-mais-vendidos");
    return d;
}

} // namespace

TfrmRelProdutosMaisVendidos::TfrmRelProdutosMaisVendidos(QWidget* parent) : TfrmRelVendasPadrao(definicao(), parent)
{
    setObjectName(QStringLiteral("frmRelProdutosMaisVendidos"));
}
