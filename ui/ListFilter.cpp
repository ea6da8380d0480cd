#include "ui/ListFilter.h"

#include "data/ClientDataSet.h"
#include "data/FieldType.h"

#include <QLocale>

namespace ListFilter {

void apply(ClientDataSet* list, const QString& expression)
{
    list->setFiltered(false);
    list->setFilter(expression);
    list->setFiltered(true);
}

QString equal(const QString& field, const QString& text)
{
    return field + QStringLiteral(" = ") + quotedSqlString(text);
}

QString number(const QString& field, const QString& text)
{
    bool ok = false;
    const qlonglong n = text.trimmed().toLongLong(&ok);
    return ok ? QStringLiteral("%1 = %2").arg(field).arg(n) : QStringLiteral("%1 IS NULL AND %1 IS NOT NULL").arg(field);
}

QString containing(const QString& text)
{
    return quotedSqlString(QLatin1Char('%') + QLocale().toUpper(text) + QLatin1Char('%'));
}

QString containingText(const QString& field, const QString& text)
{
    return field + QStringLiteral(" CONTAINING ") + quotedSqlString(text);
}

} // namespace ListFilter
