#pragma once
// Texts of values as the user sees and types them, in the workstation's
// locale (QLocale's default): money, dates and times.

#include "data/Decimal.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <QVariant>
#include <optional>

// " R$ 1.234,50": the figure in a text box (leading blank, "#,##0.00").
QString moneyText(Decimal value);
// "R$1.234,50": the figure inside a message.
QString moneyInMessage(Decimal value);
// "1234,50": two decimals, the locale's decimal point, no thousands separator.
QString decimalText(Decimal value);

// Money as the user typed it: "1.234,50", " R$ 1.234,50", "1234,5", "-10",
// and a lone "." or "," followed by one or two digits read as the decimal
// point ("12.5" is 12,50). Misplaced group separators and more than two
// decimal places are refused. Blank text gives nothing, like an invalid one:
// check isBlankMoneyText() first.
std::optional<Decimal> parseMoneyText(const QString& text);
bool isBlankMoneyText(const QString& text);

// Short date in the locale's format (dd/MM/yyyy in pt-BR); empty for a null date.
QString shortDateText(const QDate& date);
// Reads a short date ("14/08/2025"; also "14/8/2025"); an invalid date when it is not one.
QDate parseShortDate(const QString& text);
// Time in the locale's format with seconds ("07:30:00").
QString timeText(const QTime& time);

// Text of a cached value for a cell or a box: money when `currency`,
// otherwise as the field's text (dates short, times with seconds).
QString valueDisplayText(const QVariant& value, bool currency = false);
