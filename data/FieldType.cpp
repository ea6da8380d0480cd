/*
 * Keeps named query parameters, rewrites ":NAME" markers into positional "?" markers, quotes text
 * for SQL and compares variant values across types. SqlParams keeps its pairs in insertion order
 * and matches names case-insensitively. parseNamedParams returns the rewritten text and one name
 * per marker in the order the markers appear, repeats included. compareValues orders nulls first,
 * then numbers by value, then dates and times by their own type, and everything else as text;
 * sameValue is its equality.
 */
#include "data/FieldType.h"

#include "data/Decimal.h"

#include <QDateTime>

// A name already present, in any letter case, has its value replaced and keeps its first spelling
// and position; only a new name is appended.
void SqlParams::set(const QString& name, const QVariant& value)
{
    for (auto& item : m_items)
        if (item.first.compare(name, Qt::CaseInsensitive) == 0) {
            item.second = value;
            return;
        }
    m_items.append({name, value});
}

// An absent name gives an invalid QVariant.
QVariant SqlParams::value(const QString& name) const
{
    for (const auto& item : m_items)
        if (item.first.compare(name, Qt::CaseInsensitive) == 0)
            return item.second;
    return {};
}

bool SqlParams::contains(const QString& name) const
{
    for (const auto& item : m_items)
        if (item.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

ParsedSql parseNamedParams(const QString& sql)
{
    ParsedSql out;
    const int n = sql.size();
    int i = 0;
    while (i < n) {
        const QChar c = sql[i];
        // Quoted text or a quoted identifier is copied unchanged, so a colon inside it is not a
        // marker. A doubled quote ('') stays inside the quote, and an unterminated quote copies
        // through to the end.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            int j = i + 1;
            while (j < n) {
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            out.sql += sql.mid(i, j - i + 1);
            i = j + 1;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            // A line comment is copied up to the newline, and the newline is copied on the next
            // pass.
            int j = sql.indexOf(QLatin1Char('\n'), i);
            if (j < 0)
                j = n;
            out.sql += sql.mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            int j = sql.indexOf(QStringLiteral("*/"), i + 2);
            // An unclosed block comment runs to the end of the text.
            j = j < 0 ? n : j + 2;
            out.sql += sql.mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char(':') && i + 1 < n
                   && (sql[i + 1].isLetter() || sql[i + 1] == QLatin1Char('_'))) {
            int j = i + 1;
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == QLatin1Char('_') || sql[j] == QLatin1Char('$')))
                ++j;
            out.names << sql.mid(i + 1, j - i - 1);
            out.sql += QLatin1Char('?');
            i = j;
        } else {
            out.sql += c;
            ++i;
        }
    }
    return out;
}

QString quotedSqlString(const QString& text)
{
    QString t = text;
    // Each quote is doubled: O'Brien gives 'O''Brien'.
    t.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

static bool isNumeric(const QVariant& v)
{
    const int t = v.typeId();
    return t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::Double
           || t == QMetaType::UInt || t == QMetaType::ULongLong || t == qMetaTypeId<Decimal>();
}

static Decimal asDecimal(const QVariant& v)
{
    if (v.typeId() == qMetaTypeId<Decimal>())
        return v.value<Decimal>();
    if (v.typeId() == QMetaType::Double)
        return Decimal::fromDouble(v.toDouble());
    // Every other numeric type goes through toLongLong.
    return Decimal::fromInt(v.toLongLong());
}

static QString trimmedRight(const QString& s)
{
    int end = s.size();
    while (end > 0 && s[end - 1] == QLatin1Char(' '))
        --end;
    return s.left(end);
}

int compareValues(const QVariant& a, const QVariant& b)
{
    const bool an = isNullValue(a);
    const bool bn = isNullValue(b);
    // A null sorts before any value, and two nulls are equal.
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    if (isNumeric(a) && isNumeric(b)) {
        // If either side is a double, both sides are compared as doubles; otherwise both are
        // compared as Decimal, so Int 2 equals Decimal 2.
        if (a.typeId() == QMetaType::Double || b.typeId() == QMetaType::Double) {
            const double x = a.typeId() == qMetaTypeId<Decimal>() ? a.value<Decimal>().toDouble() : a.toDouble();
            const double y = b.typeId() == qMetaTypeId<Decimal>() ? b.value<Decimal>().toDouble() : b.toDouble();
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        const Decimal x = asDecimal(a), y = asDecimal(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (a.typeId() == QMetaType::QDate && b.typeId() == QMetaType::QDate)
        return a.toDate() < b.toDate() ? -1 : (a.toDate() > b.toDate() ? 1 : 0);
    if (a.typeId() == QMetaType::QTime && b.typeId() == QMetaType::QTime)
        return a.toTime() < b.toTime() ? -1 : (a.toTime() > b.toTime() ? 1 : 0);
    if (a.typeId() == QMetaType::QDateTime && b.typeId() == QMetaType::QDateTime)
        return a.toDateTime() < b.toDateTime() ? -1 : (a.toDateTime() > b.toDateTime() ? 1 : 0);
    // Mixed or other types are compared as text with trailing spaces dropped, so "ab  " equals
    // "ab".
    const QString x = trimmedRight(a.toString()), y = trimmedRight(b.toString());
    return x.compare(y);
}

bool sameValue(const QVariant& a, const QVariant& b)
{
    return compareValues(a, b) == 0;
}
