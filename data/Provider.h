#pragma once
// Reads a query for a cache and writes the cache's changes back to one table
// ("dsp…"). A change finds its row by every value that was read, so a row
// that another workstation changed meanwhile is refused, never overwritten.

#include "data/FieldType.h"

#include <QObject>
#include <memory>

class RowSource;
class SqlQuery;
class FbTransaction;

// One changed row as the cache hands it over.
struct RowChange {
    enum Kind { Insert, Update, Delete } kind;
    QStringList fields;   // cache field names, parallel to the vectors below
    QStringList origins;  // table column each field comes from ("" when it is not written)
    QVector<FieldType> types;
    Row original;
    Row current;
};

class Provider : public QObject {
    Q_OBJECT
public:
    explicit Provider(SqlQuery* query, QObject* parent = nullptr);
    ~Provider() override = default;

    SqlQuery* query() const { return m_query; }
    // The table changes go to; by default the table of the query's first column.
    void setTableName(const QString& table) { m_table = table.toUpper(); }
    QString tableName() const { return m_table; }

    // Opens the query with the parameters, hands back its rows, closes it.
    // A provider that computes its rows some other way replaces this.
    virtual ResultSet read(const SqlParams& params);
    // A read-only list's rows worked out on demand, taken by the cache in
    // place of read(); none (the default) when the rows are read as usual.
    virtual std::shared_ptr<const RowSource> readSource(const SqlParams& params);

    // Writes one change inside the transaction; throws DbError when the
    // database refuses it or the row is no longer as it was read. An insert
    // gives back the row as the table stored it (defaults filled in), one
    // value per field; fields that are not written keep their value.
    // Other changes give back an empty row.
    Row apply(FbTransaction& transaction, const RowChange& change) const;

private:
    SqlQuery* m_query;
    QString m_table;
};
