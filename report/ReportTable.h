#pragma once
// A plain list report for any screen that wants to print a table: a title
// and heading lines at the top of every page, column captions, one ruled
// line per row (rows flow onto further pages, tall texts wrap), the footer
// figures after the last row and "Página n de m" at the foot of each page.
//
//   ReportTable t;
//   t.title = QStringLiteral("FLUXO DE CAIXA");
//   t.headings = {QStringLiteral("Período: 01/12/2026 a 31/12/2026")};
//   t.columns = {{QStringLiteral("DATA"), 25, Qt::AlignHCenter},
//                {QStringLiteral("HISTÓRICO"), 100},
//                {QStringLiteral("R$ VALOR"), 30, Qt::AlignRight}};
//   t.rows.append({QStringLiteral("13/12/2026"), QStringLiteral("PARCELA 1/2"), moneyText(v)});
//   t.totals.append({QStringLiteral("SALDO:"), moneyText(saldo)});
//   openReportTable(t, this);   // the preview: print, page setup, zoom, "Salvar PDF"
//
// Every text is printed as given (nothing in it is read as an expression):
// format money and dates before handing them over. Column widths are in
// millimetres; wider than the page, they are narrowed in proportion.

#include "report/ReportDataSet.h"
#include "report/ReportDefinition.h"

#include <QStringList>

class QWidget;
class ReportPreview;

struct ReportTableColumn {
    QString title;
    double width = 30; // mm
    Qt::Alignment align = Qt::AlignLeft;
};

struct ReportTable {
    QString title;
    QStringList headings;
    QVector<ReportTableColumn> columns;
    QVector<QStringList> rows;
    QVector<QPair<QString, QString>> totals; // caption, figure
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QString footerNote; // left of the page count, e.g. "Emitido em 13/12/2026 10:00"
};

ReportDefinition reportTableDefinition(const ReportTable& table);
ReportData reportTableData(const ReportTable& table);
// Opens the preview of the table (a window that deletes itself on close).
ReportPreview* openReportTable(const ReportTable& table, QWidget* parent = nullptr);
