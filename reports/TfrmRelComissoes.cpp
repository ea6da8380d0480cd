/*
 * Fills the shared monthly report with the commission query, its fields, its grid columns and
 * COMISSAO as the summed field, and adds an "Imprimir" button. That button builds a landscape
 * ReportTable from the rows loaded in cdsVendas and opens it. The grid, period filter, total and
 * export come from TfrmRelVendasPadrao. The printout reads the month and year from the dataset's
 * parameters, so it always names the period of the rows it prints.
 */
#include "reports/TfrmRelComissoes.h"

#include "data/Clock.h"
#include "reports/ComissoesConsulta.h"
#include "reports/PeriodoFiltro.h"
#include "ui/DisplayFormat.h"
#include "ui/MessageService.h"

#include <QPushButton>

namespace {

// Shown both as the print button's tooltip and as the second heading of the printout, so the two
// texts never disagree.
const QString kRegraArredondamento =
    QStringLiteral("A comissão de cada item é arredondada ao centavo (metade para cima); o subtotal de cada "
                   "profissional e o total são a soma dos itens arredondados.");

DefinicaoRelatorio definicao()
{
    DefinicaoRelatorio d;
    d.tituloJanela = QStringLiteral("Relatório de Comissões");
    d.tituloGrupo = QStringLiteral("COMISSÕES");
    d.sql = ComissoesConsulta::sql();
    // TIPO and ID_PROFISSIONAL are loaded but get no grid column; TIPO is what tells item rows
    // from subtotal rows in the printout.
    d.campos = {
        FieldDef::make(QStringLiteral("PROFISSIONAL"), FieldType::String, 200),
        FieldDef::make(QStringLiteral("ID_PROFISSIONAL"), FieldType::Integer),
        FieldDef::make(QStringLiteral("TIPO"), FieldType::Integer),
        FieldDef::make(QStringLiteral("DATA"), FieldType::Date),
        FieldDef::make(QStringLiteral("NUM_PEDIDO"), FieldType::Integer),
        FieldDef::make(QStringLiteral("CLIENTE"), FieldType::String, 100),
        FieldDef::make(QStringLiteral("SERVICO"), FieldType::String, 100),
        FieldDef::make(QStringLiteral("VALOR"), FieldType::Decimal, 0, true),
        FieldDef::make(QStringLiteral("PERCENTUAL"), FieldType::Decimal),
        FieldDef::make(QStringLiteral("COMISSAO"), FieldType::Decimal, 0, true),
        FieldDef::make(QStringLiteral("SUBTOTAL"), FieldType::Decimal, 0, true),
    };
    d.colunas = {
        GridColumn("PROFISSIONAL", "PROFISSIONAL").withWidth(170),
        GridColumn("DATA", "DATA").withWidth(85),
        GridColumn("NUM_PEDIDO", "Nº PEDIDO").withWidth(80),
        GridColumn("CLIENTE", "CLIENTE").withWidth(170),
        GridColumn("SERVICO", "SERVIÇO").withWidth(170),
        GridColumn("VALOR", "R$ VALOR").asMoney().withWidth(100),
        GridColumn("PERCENTUAL", "%").withWidth(60),
        GridColumn("COMISSAO", "R$ COMISSÃO").asMoney().withWidth(105),
        GridColumn("SUBTOTAL", "R$ SUBTOTAL").asMoney().withWidth(105),
    };
    // The grand total on screen, in exports and in the printout sums COMISSAO over every row the
    // query returns.
    d.campoTotal = QStringLiteral("COMISSAO");
    d.nomeArquivo = QStringLiteral("comissoes");
    return d;
}

// Formats a cell through valueDisplayText and passes the money flag on; plain fields leave it
// false.
QString texto(const QVariant& v, bool dinheiro = false)
{
    return valueDisplayText(v, dinheiro);
}

} // namespace

TfrmRelComissoes::TfrmRelComissoes(QWidget* parent) : TfrmRelVendasPadrao(definicao(), parent)
{
    setObjectName(QStringLiteral("frmRelComissoes"));
    // adicionarBotao places it right after "Exportar".
    QPushButton* imprimir = adicionarBotao(QStringLiteral("btnImprimir"), QStringLiteral("Imprimir"));
    imprimir->setToolTip(kRegraArredondamento);
    connect(imprimir, &QPushButton::clicked, this, guardedHandler(this, &TfrmRelComissoes::btnImprimirClick));
}

ReportTable TfrmRelComissoes::tabelaImpressa() const
{
    ReportTable t;
    t.title = QStringLiteral("COMISSÕES");
    const int mes = mesEscolhido();
    // A month outside 1 to 12 leaves the month name empty instead of indexing past the list; month
    // 3 reads entry 2 of Periodo::meses().
    t.headings = {QStringLiteral("Período: %1 de %2")
                      .arg(mes >= 1 && mes <= 12 ? Periodo::meses().at(mes - 1) : QString())
                      .arg(anoEscolhido()),
                  kRegraArredondamento};
    t.orientation = QPageLayout::Landscape;
    // Eight printed columns: the grid's SUBTOTAL column is left out, and a subtotal row puts its
    // SUBTOTAL under R$ COMISSÃO instead.
    t.columns = {{QStringLiteral("PROFISSIONAL"), 45},
                 {QStringLiteral("DATA"), 22, Qt::AlignHCenter},
                 {QStringLiteral("Nº PEDIDO"), 20, Qt::AlignRight},
                 {QStringLiteral("CLIENTE"), 50},
                 {QStringLiteral("SERVIÇO"), 50},
                 {QStringLiteral("R$ VALOR"), 28, Qt::AlignRight},
                 {QStringLiteral("%"), 16, Qt::AlignRight},
                 {QStringLiteral("R$ COMISSÃO"), 30, Qt::AlignRight}};
    for (int r = 0; r < cdsVendas->rowCount(); ++r) {
        auto v = [&](const char* campo) { return cdsVendas->rowValue(r, QString::fromLatin1(campo)); };
        // A row with TIPO 1 is a professional's subtotal line: it keeps only the label, VALOR and
        // SUBTOTAL, and its other cells are blank. Every other TIPO prints as an item.
        if (v("TIPO").toInt() == 1)
            t.rows.append({QStringLiteral("SUBTOTAL %1").arg(v("PROFISSIONAL").toString().trimmed()), QString(),
                           QString(), QString(), QString(), texto(v("VALOR"), true), QString(),
                           texto(v("SUBTOTAL"), true)});
        else
            t.rows.append({v("PROFISSIONAL").toString().trimmed(), texto(v("DATA")), texto(v("NUM_PEDIDO")),
                           v("CLIENTE").toString().trimmed(), v("SERVICO").toString().trimmed(),
                           texto(v("VALOR"), true), texto(v("PERCENTUAL")), texto(v("COMISSAO"), true)});
    }
    // Uses the base's aggregate rather than a sum of the printed cells, so it matches the total
    // shown on screen.
    t.totals.append({QStringLiteral("TOTAL DE COMISSÕES:"), moneyText(total())});
    // Stamped with the clock's current time, in the locale's short format, when the table is
    // built.
    t.footerNote = QStringLiteral("Emitido em %1").arg(QLocale().toString(Clock::now(), QLocale::ShortFormat));
    return t;
}

void TfrmRelComissoes::btnImprimirClick()
{
    openReportTable(tabelaImpressa(), this);
}
