#include "sales/PedidoPix.h"

#include "data/SqlQuery.h"
#include "registries/ChavePix.h"
#include "sales/PixBrCode.h"

namespace PedidoPix {

namespace {

QString texto(const ReportDataSet& d, int row, const char* campo)
{
    return d.value(row, QLatin1String(campo)).toString().trimmed();
}

// The order's company row, else the first.
int linhaDaEmpresa(const ReportDataSet& empresa, const QVariant& idEmp)
{
    if (!isNullValue(idEmp))
        for (int r = 0; r < empresa.rowCount(); ++r)
            if (variantToInteger(empresa.value(r, QStringLiteral("ID"))) == variantToInteger(idEmp))
                return r;
    return empresa.rowCount() > 0 ? 0 : -1;
}

} // namespace

std::optional<QString> payload(const ReportDataSet& pedido, const ReportDataSet& empresa)
{
    if (pedido.rowCount() == 0 || !empresa.hasField(QStringLiteral("CHAVE_PIX")))
        return std::nullopt;
    const int e = linhaDaEmpresa(empresa, pedido.value(0, QStringLiteral("ID_EMP")));
    if (e < 0)
        return std::nullopt;
    const ChavePix::Leitura chave = ChavePix::ler(texto(empresa, e, "CHAVE_PIX"));
    if (chave.chave.isEmpty())
        return std::nullopt;
    PixBrCode::Dados d;
    d.chave = chave.chave;
    d.nome = texto(empresa, e, "FANTASIA");
    if (PixBrCode::textoSemAcentos(d.nome, 25).isEmpty())
        d.nome = texto(empresa, e, "RAZAOSOCIAL");
    d.cidade = texto(empresa, e, "CIDADE_PIX");
    if (PixBrCode::textoSemAcentos(d.cidade, 15).isEmpty())
        d.cidade = texto(empresa, e, "CIDADE");
    const QVariant valor = pedido.value(0, QStringLiteral("VALOR"));
    if (isNullValue(valor))
        return std::nullopt;
    d.valor = variantToDecimal(valor);
    d.txid = PixBrCode::txidDoPedido(variantToInteger(pedido.value(0, QStringLiteral("ID"))));
    return PixBrCode::payload(d);
}

std::shared_ptr<const ReportDataSet> dataset(const ReportDataSet& pedido, const ReportDataSet& empresa)
{
    auto out = std::make_shared<TableReportDataSet>(
        QStringList{QStringLiteral("PAYLOAD"), QStringLiteral("CHAMADA"), QStringLiteral("COPIA_E_COLA")});
    const std::optional<QString> p = payload(pedido, empresa);
    if (p)
        out->addRow({*p, QStringLiteral("Pague com PIX"), QStringLiteral("PIX copia e cola:\n") + *p});
    else
        out->addRow({QString(), QString(), QString()});
    return out;
}

} // namespace PedidoPix
