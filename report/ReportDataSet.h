#pragma once
// The rows a report reads, by dataset name. A report only reads: it takes a
// copy of a screen's cache when it is opened, so the preview shows the order
// as it was even if the screen behind it moves on. A dataset that no band
// repeats over is read at its first row.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>

class ClientDataSet;

class ReportDataSet {
public:
    virtual ~ReportDataSet() = default;
    virtual int rowCount() const = 0;
    virtual bool hasField(const QString& field) const = 0;
    // Null for a row out of range or a field the dataset lacks.
    virtual QVariant value(int row, const QString& field) const = 0;
};

// Rows held by the report itself.
class TableReportDataSet : public ReportDataSet {
public:
    explicit TableReportDataSet(const QStringList& fields);
    void addRow(const QVector<QVariant>& values) { m_rows.append(values); }
    int rowCount() const override { return int(m_rows.size()); }
    bool hasField(const QString& field) const override { return m_index.contains(field); }
    QVariant value(int row, const QString& field) const override;

private:
    QHash<QString, int> m_index;
    QVector<QVector<QVariant>> m_rows;
};

// The visible rows of a cache, in cache order, with every field (a row being
// edited with the values typed so far). A closed cache gives no rows.
std::shared_ptr<const ReportDataSet> reportDataSetOf(const ClientDataSet& cache);

// The datasets handed to a report, under the names its texts use.
class ReportData {
public:
    void add(const QString& name, std::shared_ptr<const ReportDataSet> dataset) { m_sets.insert(name, std::move(dataset)); }
    const ReportDataSet* find(const QString& name) const;
    QStringList names() const { return m_sets.keys(); }

private:
    QHash<QString, std::shared_ptr<const ReportDataSet>> m_sets;
};
