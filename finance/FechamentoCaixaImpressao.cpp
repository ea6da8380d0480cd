#include "finance/FechamentoCaixaImpressao.h"

#include "report/ReportPreview.h"
#include "ui/DisplayFormat.h"

namespace FechamentoCaixaImpressao {

namespace {
QString hora(const QTime& t)
{
    return t.toString(QStringLiteral("HH:mm"));
}
} // namespace

ReportTable tabela(const Dados& d)
{
    ReportTable t;
    t.title = QStringLiteral("FECHAMENTO DE CAIXA");
    t.headings << d.empresa << QStringLiteral("DIA: %1").arg(shortDateText(d.dia));
    if (d.fechamento) {
        const auto& f = *d.fechamento;
        t.headings << QStringLiteral("Fechado em %1 %2%3")
                          .arg(shortDateText(f.dataFechamento), hora(f.horaFechamento),
                               f.usuario.isEmpty() ? QString() : QStringLiteral(" por ") + f.usuario);
        if (f.alteradoData.isValid())
            t.headings << QStringLiteral("ATENÇÃO: houve lançamentos neste dia depois do fechamento (o último em %1 %2)")
                              .arg(shortDateText(f.alteradoData), hora(f.alteradoHora));
    } else {
        t.headings << QStringLiteral("CAIXA AINDA NÃO FECHADO (prévia)");
    }
    t.columns = {{QStringLiteral("MEIO"), 34, Qt::AlignLeft},       {QStringLiteral("RECEBIDO"), 26, Qt::AlignRight},
                 {QStringLiteral("TROCO"), 22, Qt::AlignRight},     {QStringLiteral("PAGO"), 24, Qt::AlignRight},
                 {QStringLiteral("ESPERADO"), 28, Qt::AlignRight},  {QStringLiteral("CONTADO"), 28, Qt::AlignRight},
                 {QStringLiteral("DIFERENÇA"), 28, Qt::AlignRight}};
    for (const FechamentoCaixaRegras::Meio& m : d.linhas) {
        const std::optional<Decimal> dif = m.diferenca();
        t.rows.append({m.tipo, m.recebido.format(), m.troco.format(), m.pago.format(), m.esperado.format(),
                       m.contado ? m.contado->format() : QString(), dif ? dif->format() : QString()});
    }
    t.totals.append({QStringLiteral("SALDO INICIAL (DINHEIRO):"), moneyText(d.saldoInicial)});
    t.footerNote = QStringLiteral("Emitido em %1 %2").arg(shortDateText(d.emitidoEm.date()), hora(d.emitidoEm.time()));
    return t;
}

ReportDefinition definicao(const ReportTable& t)
{
    ReportDefinition def = reportTableDefinition(t);
    for (ReportBand& band : def.bands) {
        if (band.kind != ReportBand::Kind::Summary)
            continue;
        const double largura = 190;
        const double y = band.height + 25;
        ReportItem linha;
        linha.kind = ReportItem::Kind::Line;
        linha.line = QLineF(largura / 2 - 45, y, largura / 2 + 45, y);
        linha.lineWidth = 0.8;
        band.items.append(linha);
        ReportItem legenda;
        legenda.kind = ReportItem::Kind::Text;
        legenda.rect = QRectF(largura / 2 - 45, y + 1, 90, 6);
        legenda.text = QStringLiteral("Assinatura do responsável");
        legenda.align = Qt::AlignHCenter | Qt::AlignVCenter;
        band.items.append(legenda);
        // The notes last: they grow with their text.
        ReportItem rotulo = legenda;
        rotulo.rect = QRectF(0, y + 10, 15, 6);
        rotulo.text = QStringLiteral("OBS:");
        rotulo.font.bold = true;
        rotulo.align = Qt::AlignLeft | Qt::AlignTop;
        band.items.append(rotulo);
        ReportItem obs = rotulo;
        obs.rect = QRectF(15, y + 10, largura - 15, 6);
        obs.text = QStringLiteral("[Fechamento.\"OBS\"]");
        obs.font.bold = false;
        obs.grow = true;
        band.items.append(obs);
        band.height = y + 16;
    }
    return def;
}

ReportData dados(const ReportTable& t, const Dados& d)
{
    ReportData data = reportTableData(t);
    auto extra = std::make_shared<TableReportDataSet>(QStringList{QStringLiteral("OBS")});
    extra->addRow({d.obs});
    data.add(QStringLiteral("Fechamento"), extra);
    return data;
}

ReportPreview* abrir(const Dados& d, QWidget* parent)
{
    const ReportTable t = tabela(d);
    return ReportPreview::open(definicao(t), dados(t, d), parent);
}

} // namespace FechamentoCaixaImpressao
