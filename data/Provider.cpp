/*
 * Moves rows between a query and one table. read sets each parameter on the query, opens it,
 * copies its result and closes it. On a read with no table set, it takes the table of the first
 * column that names one. apply turns a RowChange into a single INSERT, UPDATE or DELETE on that
 * table, binds every value as a numbered parameter, and runs the statement in the caller's
 * transaction through the query's connection. Updates and deletes must then touch exactly one row.
 */
#include "data/Provider.h"

#include "data/DbError.h"
#include "data/FbConnection.h"
#include "data/RowSource.h"
#include "data/SqlQuery.h"

Provider::Provider(SqlQuery* query, QObject* parent) : QObject(parent), m_query(query) {}

ResultSet Provider::read(const SqlParams& params)
{
    for (const auto& p : params.items())
        m_query->setParam(p.first, p.second);
    m_query->open();
    ResultSet rs = m_query->result();
    m_query->close();
    // A table set by setTableName, or found by an earlier read, is kept.
    if (m_table.isEmpty())
        for (const auto& c : rs.columns)
            if (!c.relation.isEmpty()) {
                m_table = c.relation.toUpper();
                break;
            }
    return rs;
}

std::shared_ptr<const RowSource> Provider::readSource(const SqlParams&)
{
    return nullptr;
}

Row Provider::apply(FbTransaction& transaction, const RowChange& change) const
{
    // A table must come first, from setTableName or from a previous read.
    if (m_table.isEmpty())
        throw DbError(QStringLiteral("Não há tabela de destino para gravar as alterações."));
    SqlParams params;
    QStringList where;
    int n = 0;
    // One counter runs across SET and WHERE, so names never clash: one changed field and two
    // locating fields give SET X = :P1 WHERE ID = :P2 AND NOME = :P3.
    auto bind = [&](const QVariant& v) {
        const QString name = QStringLiteral("P%1").arg(++n);
        params.set(name, v);
        return QLatin1Char(':') + name;
    };
    // Locates the row by every comparable value that was read.
    auto buildWhere = [&]() {
        for (int i = 0; i < change.fields.size(); ++i) {
            // Blob and Float columns never take part in locating the row, and a field with no
            // origin is not a table column.
            if (change.origins[i].isEmpty() || change.types[i] == FieldType::Blob
                || change.types[i] == FieldType::Float)
                continue;
            const QVariant& v = change.original[i];
            // A null original needs IS NULL, since = against a null never matches a row.
            if (isNullValue(v))
                where << change.origins[i] + QStringLiteral(" IS NULL");
            else
                where << change.origins[i] + QStringLiteral(" = ") + bind(v);
        }
        if (where.isEmpty())
            throw DbError(QStringLiteral("Não há campos para localizar o registro."));
    };

    QString sql;
    switch (change.kind) {
    case RowChange::Insert: {
        // Null columns are left out so that the table's defaults apply; the
        // row comes back as stored.
        QStringList cols, vals, returning;
        for (int i = 0; i < change.fields.size(); ++i) {
            if (change.origins[i].isEmpty())
                continue;
            // Every written column is returned, null ones included, so the defaults the table
            // filled in come back.
            returning << change.origins[i];
            if (isNullValue(change.current[i]))
                continue;
            cols << change.origins[i];
            vals << bind(change.current[i]);
        }
        // When there is nothing to insert, no statement runs and the row is handed back as it was.
        if (cols.isEmpty())
            return change.current;
        sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING %4")
                  .arg(m_table, cols.join(QStringLiteral(", ")), vals.join(QStringLiteral(", ")),
                       returning.join(QStringLiteral(", ")));
        const ResultSet stored = m_query->connection()->select(sql, params, &transaction);
        Row row = change.current;
        if (stored.rows.size() == 1) {
            // RETURNING lists only the fields with an origin, in field order, so the column index
            // advances only for those. Other fields keep their current values.
            int column = 0;
            for (int i = 0; i < change.fields.size(); ++i)
                if (!change.origins[i].isEmpty())
                    row[i] = stored.rows.first().value(column++);
        }
        return row;
    }
    case RowChange::Update: {
        QStringList sets;
        for (int i = 0; i < change.fields.size(); ++i) {
            if (change.origins[i].isEmpty())
                continue;
            const QVariant& a = change.original[i];
            const QVariant& b = change.current[i];
            // A field is written when exactly one side is null, or when both are non-null and
            // sameValue tells them apart.
            const bool differs = isNullValue(a) != isNullValue(b) || (!isNullValue(a) && !sameValue(a, b));
            if (differs)
                sets << change.origins[i] + QStringLiteral(" = ") + bind(b);
        }
        // An update that changes nothing sends no statement to the database.
        if (sets.isEmpty())
            return {};
        buildWhere();
        sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                  .arg(m_table, sets.join(QStringLiteral(", ")), where.join(QStringLiteral(" AND ")));
        break;
    }
    case RowChange::Delete:
        buildWhere();
        sql = QStringLiteral("DELETE FROM %1 WHERE %2").arg(m_table, where.join(QStringLiteral(" AND ")));
        break;
    }
    const qint64 affected = m_query->connection()->execute(sql, params, &transaction);
    // Zero rows means the row was changed or removed since it was read. More than one means the
    // original values did not single it out. Both cases are refused.
    if (affected != 1)
        throw DbError(DbError::changedByAnotherUser());
    return {};
}
