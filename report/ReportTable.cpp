#include "report/ReportTable.h"

#include "report/ReportPreview.h"

namespace {

const QString kHeader = QStringLiteral("Relatorio");
const QString kRows = QStringLiteral("Linhas");
constexpr double kTitleHeight = 9;
constexpr double kHeadingHeight = 5.5;
constexpr double kRowHeight = 6;
constexpr double kTotalHeight = 7;
constexpr double kFooterHeight = 8;

QString ref(const QString& dataset, const QString& field)
{
    return QStringLiteral("[%1.\"%2\"]").arg(dataset, field);
}

ReportItem text(double x, double y, double w, double h, const QString& content, double size, bool bold,
                Qt::Alignment align)
{
    ReportItem it;
    it.kind = ReportItem::Kind::Text;
    it.rect = QRectF(x, y, w, h);
    it.text = content;
    it.font.size = size;
    it.font.bold = bold;
    it.align = align | Qt::AlignVCenter;
    return it;
}

// Column widths fitted to the room between the margins.
QVector<double> fittedWidths(const ReportTable& table, double room)
{
    QVector<double> widths;
    double total = 0;
    for (const ReportTableColumn& c : table.columns) {
        widths.append(std::max(1.0, c.width));
        total += widths.last();
    }
    if (total > room)
        for (double& w : widths)
            w *= room / total;
    return widths;
}

QString columnField(int i)
{
    return QStringLiteral("C%1").arg(i + 1);
}

} // namespace

ReportDefinition reportTableDefinition(const ReportTable& table)
{
    ReportDefinition def;
    def.name = table.title;
    def.orientation = table.orientation;
    const double room = def.pageLayout().fullRect(QPageLayout::Millimeter).width() - def.margins.left() - def.margins.right();
    const QVector<double> widths = fittedWidths(table, room);
    double tableWidth = 0;
    for (double w : widths)
        tableWidth += w;

    ReportBand header;
    header.kind = ReportBand::Kind::PageHeader;
    header.items.append(text(0, 0, room, kTitleHeight, ref(kHeader, QStringLiteral("TITULO")), 14, true, Qt::AlignHCenter));
    double y = kTitleHeight;
    for (int i = 0; i < table.headings.size(); ++i, y += kHeadingHeight)
        header.items.append(text(0, y, room, kHeadingHeight, ref(kHeader, QStringLiteral("L%1").arg(i + 1)), 10, false,
                                 Qt::AlignHCenter));
    y += 2;
    ReportBand detail;
    detail.kind = ReportBand::Kind::Detail;
    detail.dataset = kRows;
    detail.height = kRowHeight;
    double x = 0;
    for (int i = 0; i < widths.size(); ++i) {
        const Qt::Alignment align = table.columns[i].align & Qt::AlignHorizontal_Mask;
        ReportItem caption = text(x, y, widths[i], kRowHeight, ref(kHeader, QStringLiteral("K%1").arg(i + 1)), 9, true, align);
        caption.border = 1;
        header.items.append(caption);
        ReportItem cell = text(x, 0, widths[i], kRowHeight, ref(kRows, columnField(i)), 9, false, align);
        cell.border = 0.5;
        cell.grow = true;
        cell.stretch = true;
        detail.items.append(cell);
        x += widths[i];
    }
    header.height = y + kRowHeight;
    def.bands = {header, detail};

    if (!table.totals.isEmpty()) {
        ReportBand summary;
        summary.kind = ReportBand::Kind::Summary;
        summary.height = 2 + kTotalHeight * table.totals.size();
        const double valueWidth = std::min(45.0, tableWidth / 2);
        for (int i = 0; i < table.totals.size(); ++i) {
            const double ty = 2 + i * kTotalHeight;
            summary.items.append(text(0, ty, tableWidth - valueWidth, kTotalHeight, ref(kHeader, QStringLiteral("TR%1").arg(i + 1)),
                                      10, true, Qt::AlignRight));
            summary.items.append(text(tableWidth - valueWidth, ty, valueWidth, kTotalHeight,
                                      ref(kHeader, QStringLiteral("TV%1").arg(i + 1)), 10, true, Qt::AlignRight));
        }
        def.bands.append(summary);
    }

    ReportBand footer;
    footer.kind = ReportBand::Kind::PageFooter;
    footer.height = kFooterHeight;
    ReportItem rule;
    rule.kind = ReportItem::Kind::Line;
    rule.line = QLineF(0, 1, room, 1);
    rule.lineWidth = 0.5;
    footer.items.append(rule);
    footer.items.append(text(0, 2, room / 2, 5, ref(kHeader, QStringLiteral("NOTA")), 8, false, Qt::AlignLeft));
    footer.items.append(text(room / 2, 2, room / 2, 5, QStringLiteral("Página [Page#] de [TotalPages#]"), 8, false, Qt::AlignRight));
    def.bands.append(footer);
    return def;
}

ReportData reportTableData(const ReportTable& table)
{
    QStringList headerFields{QStringLiteral("TITULO"), QStringLiteral("NOTA")};
    QVector<QVariant> headerValues{table.title, table.footerNote};
    for (int i = 0; i < table.headings.size(); ++i) {
        headerFields << QStringLiteral("L%1").arg(i + 1);
        headerValues << table.headings[i];
    }
    for (int i = 0; i < table.columns.size(); ++i) {
        headerFields << QStringLiteral("K%1").arg(i + 1);
        headerValues << table.columns[i].title;
    }
    for (int i = 0; i < table.totals.size(); ++i) {
        headerFields << QStringLiteral("TR%1").arg(i + 1) << QStringLiteral("TV%1").arg(i + 1);
        headerValues << table.totals[i].first << table.totals[i].second;
    }
    auto header = std::make_shared<TableReportDataSet>(headerFields);
    header->addRow(headerValues);

    QStringList rowFields;
    for (int i = 0; i < table.columns.size(); ++i)
        rowFields << columnField(i);
    auto rows = std::make_shared<TableReportDataSet>(rowFields);
    for (const QStringList& r : table.rows) {
        QVector<QVariant> values;
        for (int i = 0; i < table.columns.size(); ++i)
            values << r.value(i);
        rows->addRow(values);
    }
    ReportData data;
    data.add(kHeader, header);
    data.add(kRows, rows);
    return data;
}

ReportPreview* openReportTable(const ReportTable& table, QWidget* parent)
{
    return ReportPreview::open(reportTableDefinition(table), reportTableData(table), parent);
}
