#include "report/ReportDataSet.h"

#include "data/ClientDataSet.h"

TableReportDataSet::TableReportDataSet(const QStringList& fields)
{
    for (int i = 0; i < fields.size(); ++i)
        m_index.insert(fields[i], i);
}

QVariant TableReportDataSet::value(int row, const QString& field) const
{
    const int column = m_index.value(field, -1);
    if (row < 0 || row >= rowCount() || column < 0 || column >= m_rows[row].size())
        return {};
    return m_rows[row][column];
}

std::shared_ptr<const ReportDataSet> reportDataSetOf(const ClientDataSet& cache)
{
    QStringList fields;
    for (const FieldDef& f : cache.fields())
        fields.append(f.name);
    auto set = std::make_shared<TableReportDataSet>(fields);
    for (const Row& values : cache.visibleRows().rows)
        set->addRow(values);
    return set;
}

const ReportDataSet* ReportData::find(const QString& name) const
{
    const auto it = m_sets.constFind(name);
    return it == m_sets.constEnd() ? nullptr : it->get();
}
