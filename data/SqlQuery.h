#pragma once
// A query on the connection ("sql…" in every dataset chain, and the shared
// ad-hoc query). Opening it reads all its rows; they stay readable until it
// is closed or the connection closes.

#include "data/Decimal.h"
#include "data/FieldType.h"

#include <QDate>
#include <QObject>

class FbConnection;
class FbTransaction;

class SqlQuery : public QObject {
    Q_OBJECT
public:
    explicit SqlQuery(FbConnection* connection, const QString& sql = {}, QObject* parent = nullptr);

    void setSql(const QString& sql) { m_sql = sql; }
    const QString& sql() const { return m_sql; }
    SqlParams& params() { return m_params; }
    void setParam(const QString& name, const QVariant& value) { m_params.set(name, value); }
    FbConnection* connection() const { return m_connection; }

    void open();
    void close();
    bool isActive() const { return m_active; }
    // Runs a statement without rows; gives the number of rows it touched.
    qint64 execSql(FbTransaction* transaction = nullptr);

    bool isEmpty() const { return m_result.rows.isEmpty(); }
    int rowCount() const { return int(m_result.rows.size()); }
    const ResultSet& result() const { return m_result; }

    // Row navigation (starts on the first row after open).
    void first() { m_row = 0; }
    void next() { ++m_row; }
    bool eof() const { return m_row >= rowCount(); }

    // Values of the current row by column name; a null or a missing row reads
    // as null / empty / zero.
    QVariant value(const QString& column) const;
    QString asString(const QString& column) const;
    qint64 asInteger(const QString& column) const;
    Decimal asDecimal(const QString& column) const;
    QDate asDate(const QString& column) const;

private:
    FbConnection* m_connection;
    QString m_sql;
    SqlParams m_params;
    ResultSet m_result;
    int m_row = 0;
    bool m_active = false;
};

// A value read as an integer, a decimal or a date: null reads as zero / an
// invalid date; decimals and integers convert into each other.
qint64 variantToInteger(const QVariant& value);
Decimal variantToDecimal(const QVariant& value);
QDate variantToDate(const QVariant& value);

// Text form of a cached value, as a field's AsString would give it: dates in
// the locale's short format, decimals with the locale's separators.
QString valueToText(const QVariant& value);
