#include "report/ReportDefinition.h"

namespace {
struct BandName {
    ReportBand::Kind kind;
    const char* name;
};
constexpr BandName kBandNames[] = {
    {ReportBand::Kind::PageHeader, "pageheader"}, {ReportBand::Kind::Master, "master"},
    {ReportBand::Kind::Child, "child"},           {ReportBand::Kind::DetailHeader, "detailheader"},
    {ReportBand::Kind::Detail, "detail"},
    {ReportBand::Kind::Summary, "summary"},       {ReportBand::Kind::PageFooter, "pagefooter"},
};
} // namespace

const ReportBand* ReportDefinition::band(ReportBand::Kind kind) const
{
    for (const ReportBand& b : bands)
        if (b.kind == kind)
            return &b;
    return nullptr;
}

QPageLayout ReportDefinition::pageLayout() const
{
    return QPageLayout(QPageSize(pageSize), orientation, margins, QPageLayout::Millimeter);
}

bool reportBandKindFromName(const QString& name, ReportBand::Kind& kind)
{
    for (const BandName& b : kBandNames)
        if (name == QLatin1String(b.name)) {
            kind = b.kind;
            return true;
        }
    return false;
}

QString reportBandKindName(ReportBand::Kind kind)
{
    for (const BandName& b : kBandNames)
        if (b.kind == kind)
            return QString::fromLatin1(b.name);
    return {};
}
