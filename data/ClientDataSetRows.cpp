// The rows of a cache as read: held as values, or worked out on demand by
// a provider's row source (read-only lists), and turned into held values
// before an edit.

#include "data/ClientDataSet.h"

#include "data/Provider.h"
#include "data/RowSource.h"

#include <QThreadPool>

// Freeing a large cache takes tens of milliseconds (a hundred thousand rows
// of values): it is left to a pool thread, so a list reloads without waiting
// for its previous rows to go. The values are implicitly shared, whose
// counters are safe to drop from any thread.
void ClientDataSet::releaseRows(QVector<CacheRow>& rows)
{
    constexpr qsizetype kLarge = 20000;
    if (rows.size() < kLarge) {
        rows.clear();
        return;
    }
    QThreadPool::globalInstance()->start([old = std::move(rows)]() mutable { old.clear(); });
    rows = QVector<CacheRow>();
}

void ClientDataSet::loadRows()
{
    std::shared_ptr<const RowSource> source = m_provider->readSource(m_params);
    ResultSet rs;
    if (source)
        rs.columns = source->columns();
    else
        rs = m_provider->read(m_params);
    QVector<int> columnOf;
    buildFields(rs.columns, columnOf);
    releaseRows(m_rows);
    m_readBack.clear();
    m_source = std::move(source);
    if (m_source) {
        m_sourceColumnOf = std::move(columnOf);
        return;
    }
    m_rows.reserve(rs.rows.size());
    // When the fields are the first columns in order, the read rows are
    // taken over (less any columns after them) rather than copied value by
    // value (large lists spend much of their opening time in that copy
    // otherwise).
    bool inOrder = columnOf.size() == m_fields.size();
    for (int f = 0; inOrder && f < columnOf.size(); ++f)
        inOrder = columnOf[f] == f;
    for (Row& r : rs.rows) {
        CacheRow row;
        if (inOrder && r.size() >= m_fields.size()) {
            row.values = std::move(r);
            if (row.values.size() > m_fields.size()) {
                // Shrunk in place: the row keeps no room for what it dropped.
                row.values.resize(m_fields.size());
                row.values.squeeze();
            }
            for (int f = 0; f < m_fields.size(); ++f)
                if (!isStoredForm(f, std::as_const(row.values)[f]))
                    row.values[f] = storedValue(f, std::as_const(row.values)[f]);
        } else {
            row.values.resize(m_fields.size());
            for (int f = 0; f < m_fields.size(); ++f)
                if (columnOf[f] >= 0)
                    row.values[f] = storedValue(f, r[columnOf[f]]);
        }
        row.original = row.values;
        m_rows.append(std::move(row));
    }
}

int ClientDataSet::storedRowCount() const
{
    return m_source ? m_source->rowCount() : int(m_rows.size());
}

QVariant ClientDataSet::storedAt(int rowIndex, int fieldIndex) const
{
    if (!m_source)
        return m_rows[rowIndex].values.value(fieldIndex);
    const int column = m_sourceColumnOf.value(fieldIndex, -1);
    if (column < 0)
        return {};
    const QVariant v = m_source->value(rowIndex, column);
    return isStoredForm(fieldIndex, v) ? v : storedValue(fieldIndex, v);
}

void ClientDataSet::materialize()
{
    if (!m_source)
        return;
    // Same row indexes as before, so the view stays as it is.
    QVector<CacheRow> rows(storedRowCount());
    for (int i = 0; i < rows.size(); ++i) {
        Row& values = rows[i].values;
        values.resize(m_fields.size());
        for (int f = 0; f < m_fields.size(); ++f)
            values[f] = storedAt(i, f);
        rows[i].original = values;
    }
    m_source.reset();
    m_rows = std::move(rows);
}
