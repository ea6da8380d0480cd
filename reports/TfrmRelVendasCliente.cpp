#include "reports/TfrmRelVendasCliente.h"

namespace {

DefinicaoRelatorio definicao()
{
    DefinicaoRelatorio d;
    d.tituloJanela = QStringLiteral("Relatório Vendas Por Cliente");
    d.tituloGrupo = QStringLiteral("VENDAS POR CLIENTE");
    d.sql = QStringLiteral(
        "SELECT C.ID AS COD_CLIENTE, C.FANTASIA, C.RAZAOSOCIAL, '('||C.DDD||')'||C.TELEFONE AS TELEFONE, "
        "COALESCE((SELECT CAST(SUM(P.VALOR) AS NUMERIC(15,2)) FROM PEDIDO P "
        "          WHERE P.id_cliente = C.ID "
        "          AND P.DATA_EMISS IS NOT NULL "
        "          AND P.EMITIDO = 'T' "
        "          AND EXTRACT(MONTH FROM P.DATA_EMISS ) = :MES "
        "          AND EXTRACT(YEAR FROM P.DATA_EMISS ) = :ANO), 0) AS TOTAL_PEDIDO "
        "FROM CLIENTE C "
        "ORDER BY TOTAL_PEDIDO DESC, C.ID");
    d.campos = {
        campoRelatorio(QStringLiteral("COD_CLIENTE"), FieldType::Integer),
        campoRelatorio(QStringLiteral("FANTASIA"), FieldType::String, 50),
        campoRelatorio(QStringLiteral("RAZAOSOCIAL"), FieldType::String, 100),
        campoRelatorio(QStringLiteral("TELEFONE"), FieldType::String, 24),
        campoRelatorio(QStringLiteral("TOTAL_PEDIDO"), FieldType::Decimal, 0, true),
    };
    d.colunas = {
        GridColumn("COD_CLIENTE", "CÓD. CLIENTE").withWidth(110),
        GridColumn("FANTASIA", "FANTASIA").withWidth(260),
        GridColumn("RAZAOSOCIAL", "RAZÃO SOCIAL").withWidth(320),
        GridColumn("TELEFONE", "TELEFONE").withWidth(140),
        GridColumn("TOTAL_PEDIDO", "VALOR TOTAL").asMoney().withWidth(150),
    };
    d.campoTotal = QStringLiteral("TOTAL_PEDIDO");
    d.nomeArquivo = QStringLiteral("vendas-cliente");
    return d;
}

} // namespace

TfrmRelVendasCliente::TfrmRelVendasCliente(QWidget* parent) : TfrmRelVendasPadrao(definicao(), parent)
{
    setObjectName(QStringLiteral("frmRelVendasCliente"));
}
