#include "finance/FluxoCaixaImpressao.h"

#include "data/ClientDataSet.h"
#include "ui/DisplayFormat.h"

namespace FluxoCaixaImpressao {

QStringList cabecalho(const FluxoCaixaFiltros& f)
{
    QStringList out;
    if (!f.tipoRecebimento.isEmpty())
        out << QStringLiteral("TIPO RECEBIMENTO: %1").arg(f.tipoRecebimento);
    if (!f.empresa.isNull())
        out << QStringLiteral("EMPRESA contém: \"%1\"").arg(f.empresa);
    if (!f.fatura.isNull())
        out << QStringLiteral("FATURA contém: \"%1\"").arg(f.fatura);
    if (out.isEmpty())
        out << QStringLiteral("Sem filtros: todas as parcelas");
    return out;
}

ReportTable tabela(const ClientDataSet& lista, const FluxoCaixaFiltros& filtros,
                   const FluxoCaixaTotaisImpressos& totais, const QDateTime& emitidoEm)
{
    ReportTable t;
    t.title = QStringLiteral("FLUXO DE CAIXA");
    t.headings = cabecalho(filtros);
    t.orientation = QPageLayout::Landscape;
    t.footerNote = QStringLiteral("Emitido em %1 %2")
                       .arg(shortDateText(emitidoEm.date()), emitidoEm.time().toString(QStringLiteral("HH:mm")));
    struct Coluna {
        const char* field;
        const char* title;
        double width;
        Qt::Alignment align;
        bool money;
    };
    static const Coluna colunas[] = {
        {"ID", "#", 10, Qt::AlignRight, false},
        {"FATURA", "FATURA", 38, Qt::AlignLeft, false},
        {"ID_EMPRESA", "CÓD. EMPRESA", 18, Qt::AlignRight, false},
        {"EMPRESA", "EMPRESA", 44, Qt::AlignLeft, false},
        {"DATA_VENC", "DATA VENC.", 22, Qt::AlignHCenter, false},
        {"DATA_PAGTO", "DATA PAGTO.", 22, Qt::AlignHCenter, false},
        {"MOVIMENTACAO", "TIPO MOV.", 19, Qt::AlignLeft, false},
        {"VALOR", "R$ VALOR", 24, Qt::AlignRight, true},
        {"PEDIDO", "Nº PEDIDO", 17, Qt::AlignRight, false},
        {"TIPO_RECEBIMENTO", "TIPO RECEB.", 25, Qt::AlignLeft, false},
        {"SALDO_ACUMULADO", "SALDO", 25, Qt::AlignRight, true},
    };
    QVector<int> indices;
    for (const Coluna& c : colunas) {
        t.columns.append({QString::fromUtf8(c.title), c.width, c.align});
        indices.append(lista.fieldIndex(QLatin1String(c.field)));
    }
    t.rows.reserve(lista.rowCount());
    for (int row = 0; row < lista.rowCount(); ++row) {
        QStringList linha;
        for (int i = 0; i < indices.size(); ++i)
            linha << (indices[i] < 0 ? QString() : valueDisplayText(lista.rowValue(row, indices[i]), colunas[i].money));
        t.rows.append(linha);
    }
    t.totals = {{QStringLiteral("A RECEBER HOJE"), totais.receberHoje},
                {QStringLiteral("A PAGAR HOJE"), totais.pagarHoje},
                {totais.rotuloSaldo, totais.saldo}};
    return t;
}

} // namespace FluxoCaixaImpressao
