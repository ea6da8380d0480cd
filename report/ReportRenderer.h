#pragma once
// Lays a report definition out on pages with the rows of its datasets: the
// page header at the top of every page; each master row with its child band
// and then the detail rows, which flow onto further pages; the summary after
// the last row; the page footer at the bottom of every page.

#include "report/ReportDataSet.h"
#include "report/ReportDefinition.h"
#include "report/ReportDocument.h"

class ReportRenderer {
public:
    // Both must outlive the renderer.
    ReportRenderer(const ReportDefinition& definition, const ReportData& data);

    // Every dataset and field the definition names must be offered; throws
    // ReportError with the template line of the first one that is not.
    void check() const;
    // The pages on the definition's own paper, or on another one (page setup).
    ReportDocument prepare() const;
    ReportDocument prepare(const QPageLayout& layout) const;

private:
    const ReportDefinition& m_definition;
    const ReportData& m_data;
};
