#include "reports/RelatorioSqlPeriodo.h"

namespace RelatorioSqlPeriodo {

QString doMes(const QString& coluna)
{
    // The range never passes 9999-12-31 (December 9999 starts on the 1st and
    // the range ends 30 days later); a month 0 or 13 never reaches here, and
    // would find no rows through EXTRACT anyway.
    static const QString inicio = QStringLiteral(
        "DATEADD(MONTH, CAST(:MES AS INTEGER) - 1, DATEADD(YEAR, CAST(:ANO AS INTEGER) - 1, DATE '0001-01-01'))");
    return QStringLiteral("%1 BETWEEN %2 AND DATEADD(DAY, 30, %2) "
                          "AND EXTRACT(MONTH FROM %1) = :MES AND EXTRACT(YEAR FROM %1) = :ANO")
        .arg(coluna, inicio);
}

} // namespace RelatorioSqlPeriodo
