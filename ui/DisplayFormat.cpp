#include "ui/DisplayFormat.h"

#include "data/SqlQuery.h"

#include <QLocale>
#include <QStringList>

namespace {

// Removes the currency sign and every kind of blank the user may leave around it.
QString bareNumber(const QString& text)
{
    QString t = text;
    t.remove(QStringLiteral("R$"));
    const QString symbol = QLocale().currencySymbol();
    if (!symbol.isEmpty())
        t.remove(symbol);
    QString out;
    out.reserve(t.size());
    for (QChar c : t)
        if (!c.isSpace())
            out.append(c);
    return out;
}

bool allDigits(const QString& s)
{
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// "1.234.567" style integer part: first group 1..3 digits, then groups of 3.
bool wellGrouped(const QString& intPart, QChar group)
{
    const QStringList parts = intPart.split(group);
    if (parts.first().isEmpty() || parts.first().size() > 3)
        return false;
    for (int i = 0; i < parts.size(); ++i)
        if (!allDigits(parts[i]) || (i > 0 && parts[i].size() != 3))
            return false;
    return true;
}

} // namespace

QString moneyText(Decimal value)
{
    return QStringLiteral(" R$ ") + value.format(QLocale());
}

QString moneyInMessage(Decimal value)
{
    return QStringLiteral("R$") + value.format(QLocale());
}

QString decimalText(Decimal value)
{
    return value.toPlainString().replace(QLatin1Char('.'), QLocale().decimalPoint());
}

bool isBlankMoneyText(const QString& text)
{
    return bareNumber(text).isEmpty();
}

std::optional<Decimal> parseMoneyText(const QString& text)
{
    QString t = bareNumber(text);
    if (t.isEmpty())
        return std::nullopt;
    const QLocale locale;
    const QChar point = locale.decimalPoint().at(0);
    const QChar group = locale.groupSeparator().at(0);

    QString sign;
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        sign = t.left(1) == QLatin1String("-") ? QStringLiteral("-") : QString();
        t = t.mid(1);
    }
    QString intPart = t;
    QString fracPart;
    const int at = t.indexOf(point);
    if (at >= 0) {
        intPart = t.left(at);
        fracPart = t.mid(at + 1);
        if (fracPart.contains(point) || fracPart.contains(group))
            return std::nullopt;
    } else if (t.count(group) == 1) {
        // No decimal point typed: "12.5" / "12.50" means the point (the
        // keypad's key), "1.234" a thousands group.
        const int g = t.indexOf(group);
        const int after = int(t.size()) - g - 1;
        if (after == 1 || after == 2) {
            intPart = t.left(g);
            fracPart = t.mid(g + 1);
        }
    }
    if (intPart.contains(group)) {
        if (!wellGrouped(intPart, group))
            return std::nullopt;
        intPart.remove(group);
    }
    if (intPart.isEmpty() && fracPart.isEmpty())
        return std::nullopt;
    if (!allDigits(intPart) || !allDigits(fracPart))
        return std::nullopt;
    return Decimal::parse(sign + (intPart.isEmpty() ? QStringLiteral("0") : intPart)
                          + (fracPart.isEmpty() ? QString() : QStringLiteral(".") + fracPart));
}

QString shortDateText(const QDate& date)
{
    if (!date.isValid())
        return {};
    return QLocale().toString(date, QLocale::ShortFormat);
}

QDate parseShortDate(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    const QLocale locale;
    QDate d = locale.toDate(t, QLocale::ShortFormat);
    if (!d.isValid()) {
        // Day and month typed without their leading zeros.
        QString loose = locale.dateFormat(QLocale::ShortFormat);
        loose.replace(QStringLiteral("dd"), QStringLiteral("d")).replace(QStringLiteral("MM"), QStringLiteral("M"));
        d = locale.toDate(t, loose);
    }
    return d;
}

QString timeText(const QTime& time)
{
    if (!time.isValid())
        return {};
    QString format = QLocale().timeFormat(QLocale::ShortFormat);
    if (!format.contains(QLatin1Char('s'))) {
        const int minutes = format.lastIndexOf(QStringLiteral("mm"));
        if (minutes >= 0)
            format.insert(minutes + 2, QStringLiteral(":ss"));
        else
            format = QStringLiteral("HH:mm:ss");
    }
    return QLocale().toString(time, format);
}

QString valueDisplayText(const QVariant& value, bool currency)
{
    if (isNullValue(value))
        return {};
    if (value.typeId() == qMetaTypeId<Decimal>() && currency)
        return moneyText(value.value<Decimal>());
    switch (value.typeId()) {
    case QMetaType::QDate: return shortDateText(value.toDate());
    case QMetaType::QTime: return timeText(value.toTime());
    case QMetaType::Double:
        if (currency)
            return moneyText(Decimal::fromDouble(value.toDouble()));
        break;
    default: break;
    }
    return valueToText(value);
}
