/*
 * Configures the shared monthly report to list each emitted order of the chosen month with its
 * customer, oldest emission first. The base class fills :MES and :ANO and totals TOTAL_PEDIDO.
 */
#include "reports/TfrmRelVendasMensal.h"

#include "reports/RelatorioSqlPeriodo.h"

namespace {

DefinicaoRelatorio definicao()
{
    DefinicaoRelatorio d;
    d.tituloJanela = QStringLiteral("Relatório de Vendas Mensal");
    d.tituloGrupo = QStringLiteral("VENDAS MENSAL");
    // The LEFT JOIN keeps orders whose customer row is missing, with null customer columns.
    // Sorting by emission date and then order id fixes the order of orders emitted on the same
    // day. TELEFONE is the DDD in parentheses followed by the number, and it turns null when
    // either part is null.
    d.sql = QStringLiteral(
        "SELECT P.ID AS NUM_PEDIDO, P.ID_EMP, P.DATA, P.DATA_EMISS, C.ID AS COD_CLIENTE, C.FANTASIA, "
        "C.RAZAOSOCIAL, '('||C.DDD||')'||C.TELEFONE AS TELEFONE, P.CONDPAGTO, P.OBS, P.VALOR AS TOTAL_PEDIDO "
        "FROM PEDIDO P "
        "LEFT JOIN CLIENTE C ON C.ID = P.ID_CLIENTE "
        "WHERE P.DATA_EMISS IS NOT NULL "
        "AND P.EMITIDO = 'T' "
        "AND %1 "
        "ORDER BY P.DATA_EMISS, P.ID")
                .arg(RelatorioSqlPeriodo::doMes(QStringLiteral("P.DATA_EMISS")));
    d.campos = {
        FieldDef::make(QStringLiteral("NUM_PEDIDO"), FieldType::Integer, 0, false, true),
        FieldDef::make(QStringLiteral("ID_EMP"), FieldType::Integer),
        FieldDef::make(QStringLiteral("DATA"), FieldType::Date),
        FieldDef::make(QStringLiteral("DATA_EMISS"), FieldType::Date),
        FieldDef::make(QStringLiteral("COD_CLIENTE"), FieldType::Integer),
        FieldDef::make(QStringLiteral("FANTASIA"), FieldType::String, 50),
        FieldDef::make(QStringLiteral("RAZAOSOCIAL"), FieldType::String, 100),
        FieldDef::make(QStringLiteral("TELEFONE"), FieldType::String, 24),
        FieldDef::make(QStringLiteral("CONDPAGTO"), FieldType::String, 200),
        FieldDef::make(QStringLiteral("OBS"), FieldType::String, 1000),
        FieldDef::make(QStringLiteral("TOTAL_PEDIDO"), FieldType::Decimal, 0, true),
    };
    // The grid shows the two dates first and has no column for ID_EMP or OBS, though both fields
    // are loaded.
    d.colunas = {
        GridColumn("DATA", "DATA").withWidth(85),
        GridColumn("DATA_EMISS", "DATA EMISSÃO").withWidth(105),
        GridColumn("NUM_PEDIDO", "Nº PEDIDO").withWidth(80),
        GridColumn("CONDPAGTO", "COND. PAGTO").withWidth(95),
        GridColumn("COD_CLIENTE", "#").withWidth(50),
        GridColumn("FANTASIA", "FANTASIA").withWidth(160),
        GridColumn("RAZAOSOCIAL", "RAZÃO SOCIAL").withWidth(180),
        GridColumn("TELEFONE", "TELEFONE").withWidth(115),
        GridColumn("TOTAL_PEDIDO", "R$ VALOR TOTAL").asMoney().withWidth(130),
    };
    // Each order appears once, so the total is the sum of P.VALOR over the month's emitted orders.
    d.campoTotal = QStringLiteral("TOTAL_PEDIDO");
    d.nomeArquivo = QStringLiteral("vendas-mensal");
    return d;
}

} // namespace

TfrmRelVendasMensal::TfrmRelVendasMensal(QWidget* parent) : TfrmRelVendasPadrao(definicao(), parent)
{
    setObjectName(QStringLiteral("frmRelVendasMensal"));
}
