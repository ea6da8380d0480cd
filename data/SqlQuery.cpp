#include "data/SqlQuery.h"

#include "data/DbError.h"
#include "data/FbConnection.h"

#include <QLocale>

SqlQuery::SqlQuery(FbConnection* connection, const QString& sql, QObject* parent)
    : QObject(parent), m_connection(connection), m_sql(sql)
{
    connect(connection, &FbConnection::aboutToClose, this, &SqlQuery::close);
}

void SqlQuery::open()
{
    close();
    m_result = m_connection->select(m_sql, m_params);
    m_row = 0;
    m_active = true;
}

void SqlQuery::close()
{
    m_result = ResultSet();
    m_row = 0;
    m_active = false;
}

qint64 SqlQuery::execSql(FbTransaction* transaction)
{
    close();
    return m_connection->execute(m_sql, m_params, transaction);
}

QVariant SqlQuery::value(const QString& column) const
{
    const int c = m_result.indexOf(column);
    if (c < 0) {
        if (m_active)
            throw DbError(QStringLiteral("Campo '%1' não encontrado.").arg(column));
        return {};
    }
    if (m_row < 0 || m_row >= rowCount())
        return {};
    return m_result.rows[m_row][c];
}

QString SqlQuery::asString(const QString& column) const
{
    return valueToText(value(column));
}

qint64 SqlQuery::asInteger(const QString& column) const
{
    return variantToInteger(value(column));
}

Decimal SqlQuery::asDecimal(const QString& column) const
{
    return variantToDecimal(value(column));
}

QDate SqlQuery::asDate(const QString& column) const
{
    return variantToDate(value(column));
}

qint64 variantToInteger(const QVariant& v)
{
    if (v.typeId() == qMetaTypeId<Decimal>())
        return v.value<Decimal>().cents() / 100;
    return v.toLongLong();
}

Decimal variantToDecimal(const QVariant& v)
{
    if (isNullValue(v))
        return {};
    if (v.typeId() == qMetaTypeId<Decimal>())
        return v.value<Decimal>();
    if (v.typeId() == QMetaType::Double)
        return Decimal::fromDouble(v.toDouble());
    return Decimal::fromInt(v.toLongLong());
}

QDate variantToDate(const QVariant& v)
{
    return v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
}

QString valueToText(const QVariant& value)
{
    if (isNullValue(value))
        return {};
    const QLocale locale;
    switch (value.typeId()) {
    case QMetaType::QDate: return locale.toString(value.toDate(), QLocale::ShortFormat);
    case QMetaType::QTime: return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::QDateTime: return locale.toString(value.toDateTime(), QLocale::ShortFormat);
    case QMetaType::Double: return locale.toString(value.toDouble());
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default: break;
    }
    if (value.typeId() == qMetaTypeId<Decimal>()) {
        const Decimal d = value.value<Decimal>();
        // Like a float field's text: no thousands separator, no trailing zeros.
        QString s = d.toPlainString();
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
        return s.replace(QLatin1Char('.'), locale.decimalPoint());
    }
    return value.toString();
}
