// The change log of a cache: the rows added, changed and deleted since the
// last read or merge, written to the provider in one transaction.

#include "data/ClientDataSet.h"

#include "data/DbError.h"
#include "data/FbConnection.h"
#include "data/Provider.h"
#include "data/SqlQuery.h"

#include <algorithm>

bool ClientDataSet::hasChanges() const
{
    return changeCount() > 0;
}

int ClientDataSet::changeCount() const
{
    int n = 0;
    for (const auto& r : m_rows)
        if (r.status != CacheRow::Unchanged)
            ++n;
    return n;
}

QVector<int> ClientDataSet::pendingRows() const
{
    QVector<int> rows;
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].status != CacheRow::Unchanged)
            rows.append(i);
    // Rows are written in ascending order of their sequence numbers rather than by row index, so a
    // row at index 5 with sequence 1 reaches the provider before a row at index 2 with sequence 2.
    std::sort(rows.begin(), rows.end(),
              [this](int a, int b) { return m_rows[a].sequence < m_rows[b].sequence; });
    return rows;
}

void ClientDataSet::writeRows(FbTransaction& transaction, const QVector<int>& rows)
{
    if (!m_provider)
        throw DbError(QStringLiteral("O conjunto de dados não tem provedor de dados."));
    // One RowChange serves every row: the field names, origins and types are filled once, and only
    // the kind and values are replaced for each row.
    RowChange change;
    for (const auto& f : m_fields) {
        change.fields << f.name;
        change.origins << f.origin;
        change.types << f.type;
    }
    // Cleared before writing, so read-back values left from an attempt that threw are never
    // merged.
    m_readBack.clear();
    for (int i : rows) {
        const CacheRow& r = m_rows[i];
        change.kind = r.status == CacheRow::Inserted   ? RowChange::Insert
                      : r.status == CacheRow::Modified ? RowChange::Update
                                                       : RowChange::Delete;
        change.original = r.original;
        change.current = r.values;
        Row stored = m_provider->apply(transaction, change);
        // An inserted row as the table stored it (its defaults included),
        // taken into the cache once the transaction is committed.
        if (change.kind == RowChange::Insert && stored.size() == m_fields.size()) {
            for (int f = 0; f < stored.size(); ++f)
                stored[f] = m_fields[f].origin.isEmpty() ? r.values[f] : storedValue(f, stored[f]);
            m_readBack.insert(i, stored);
        }
    }
}

void ClientDataSet::applyUpdates()
{
    // A pending edit is posted first so that it is in the log being written.
    if (isEditing())
        post();
    const QVector<int> rows = pendingRows();
    if (rows.isEmpty())
        return;
    FbTransaction transaction(*m_provider->query()->connection());
    // If a row is refused, writeRows throws before the commit and the merge, so the change log and
    // the statuses stay as they were for a retry.
    writeRows(transaction, rows);
    transaction.commit();
    mergeChangeLog();
}

void ClientDataSet::applyUpdates(FbTransaction& transaction)
{
    if (isEditing())
        post();
    // There is no commit or merge here; the caller calls mergeChangeLog() after its own commit.
    writeRows(transaction, pendingRows());
}

void ClientDataSet::mergeChangeLog()
{
    if (m_source) // read-only rows: nothing was logged
        return;
    QVector<CacheRow> kept;
    kept.reserve(m_rows.size());
    // Merging drops deleted rows and shifts row indexes, so the current row is kept by its row
    // index and found again in the rebuilt view.
    const int currentRow = m_current >= 0 && m_current < m_view.size() ? m_view[m_current] : -1;
    int newCurrentRow = -1;
    for (int i = 0; i < m_rows.size(); ++i) {
        CacheRow r = m_rows[i];
        if (r.status == CacheRow::Deleted)
            continue;
        if (r.status == CacheRow::Inserted && m_readBack.contains(i))
            r.values = m_readBack.value(i);
        r.status = CacheRow::Unchanged;
        r.original = r.values;
        if (i == currentRow)
            newCurrentRow = int(kept.size());
        kept.append(std::move(r));
    }
    m_rows = std::move(kept);
    m_readBack.clear();
    rebuildView();
    const int pos = m_view.indexOf(newCurrentRow);
    // When the current row was deleted or is filtered out, the cursor moves to the first visible
    // row.
    m_current = pos >= 0 ? pos : (m_view.isEmpty() ? -1 : 0);
    Q_EMIT dataReset();
}

void ClientDataSet::cancelUpdates()
{
    cancelPending();
    if (m_source) // read-only rows: nothing was logged
        return;
    m_readBack.clear();
    QVector<CacheRow> kept;
    for (auto& r : m_rows) {
        // Inserted rows are dropped, and modified or deleted rows go back to their original
        // values.
        if (r.status == CacheRow::Inserted)
            continue;
        r.values = r.original;
        r.status = CacheRow::Unchanged;
        kept.append(r);
    }
    m_rows = std::move(kept);
    rebuildView();
    // The position is clamped to the shorter view: with 5 visible rows left, position 7 becomes 4.
    m_current = m_view.isEmpty() ? -1 : std::clamp(m_current, 0, int(m_view.size()) - 1);
    Q_EMIT dataReset();
    Q_EMIT afterScroll();
}
