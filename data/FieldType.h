#pragma once
// Value kinds the data layer hands out. Values travel as QVariant:
// Integer -> int, BigInt -> qlonglong, String/FixedString -> QString,
// Decimal -> Decimal, Float -> double, Date -> QDate, Time -> QTime,
// DateTime -> QDateTime, Boolean -> bool. A null is an invalid QVariant.

#include <QString>
#include <QVariant>
#include <QVector>

enum class FieldType { Integer, BigInt, String, FixedString, Decimal, Float, Date, Time, DateTime, Boolean, Blob };

// One column as the engine describes it.
struct ColumnInfo {
    QString name;      // alias: the name the query gives the column
    QString relation;  // table it comes from; empty for an expression
    QString field;     // column name in that table
    FieldType type = FieldType::String;
    int size = 0;      // characters for text columns
    bool nullable = true;
};

using Row = QVector<QVariant>;

// Null as the data layer hands it out (invalid), or as Qt marks it.
inline bool isNullValue(const QVariant& v)
{
    return !v.isValid() || v.isNull();
}

struct ResultSet {
    QVector<ColumnInfo> columns;
    QVector<Row> rows;
    int indexOf(const QString& name) const
    {
        for (int i = 0; i < columns.size(); ++i)
            if (columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
};

// Parameters by name, in the order they were set.
class SqlParams {
public:
    void set(const QString& name, const QVariant& value);
    QVariant value(const QString& name) const;
    bool contains(const QString& name) const;
    void clear() { m_items.clear(); }
    bool isEmpty() const { return m_items.isEmpty(); }
    const QVector<QPair<QString, QVariant>>& items() const { return m_items; }

private:
    QVector<QPair<QString, QVariant>> m_items;
};

// SQL text with ":NAME" markers turned into "?" and the names in order.
// Markers inside quoted literals, quoted identifiers and comments are left alone.
struct ParsedSql {
    QString sql;
    QStringList names;
};
ParsedSql parseNamedParams(const QString& sql);

// Quotes a text as an SQL string literal: single quotes, inner quotes doubled.
QString quotedSqlString(const QString& text);

// Equality of two cached values as the database compares them: texts ignore
// trailing blanks, numbers compare by value across integer and decimal kinds.
bool sameValue(const QVariant& a, const QVariant& b);
// Ordering for filters and sorting: <0, 0, >0. Nulls come first.
int compareValues(const QVariant& a, const QVariant& b);
