#pragma once
// The month condition of the report and dashboard queries, on the
// parameters :MES and :ANO: a 31-day range from the first of the month,
// worked out in the database so that the index on the date column is used,
// then EXTRACT of month and year to keep exactly that month.

#include <QString>

namespace RelatorioSqlPeriodo {

// "<coluna> BETWEEN … AND EXTRACT(MONTH FROM <coluna>) = :MES AND EXTRACT(YEAR FROM <coluna>) = :ANO"
QString doMes(const QString& coluna);

} // namespace RelatorioSqlPeriodo
