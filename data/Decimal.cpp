/*
 * Implements the cents-based Decimal: construction from integers, scaled engine integers, doubles
 * and text, plus formatting and overflow-checked arithmetic. Each result is tested against
 * maxCents before it is narrowed to the 64-bit count. For sums, products and quotients the test
 * runs in __int128, so the intermediate value itself cannot wrap. Out of range raises
 * DecimalOverflow. Multiplication, division and scaling share roundedQuotient for
 * half-away-from-zero rounding, and both text parsers go through parseDigits.
 */
#include "data/Decimal.h"

#include <cmath>

DecimalOverflow::DecimalOverflow()
    : DbError(QStringLiteral("O valor ultrapassa o limite permitido (R$ 9.999.999.999.999.999,99)."))
{
}

Decimal Decimal::checked(__int128 cents)
{
    // The range is symmetric, so the negation done by operator- on a checked value stays in range.
    if (cents > maxCents || cents < -maxCents)
        throw DecimalOverflow();
    return fromCents(static_cast<std::int64_t>(cents));
}

Decimal Decimal::fromInt(std::int64_t units)
{
    // Widened before multiplying, so a large unit count is refused rather than wrapped.
    return checked(__int128(units) * 100);
}

std::int64_t roundedQuotient(__int128 numerator, __int128 denominator)
{
    // Moving the sign to the numerator lets the rounding below work on magnitudes only.
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    const bool negative = numerator < 0;
    __int128 n = negative ? -numerator : numerator;
    // Adding half the divisor before dividing rounds half away from zero. For 5/2: (10+2)/4 = 3;
    // for -5/2 the magnitude gives 3, returned as -3.
    __int128 q = (n * 2 + denominator) / (denominator * 2);
    return static_cast<std::int64_t>(negative ? -q : q);
}

Decimal Decimal::fromScaled(std::int64_t value, int scale)
{
    // value * 10^scale, expressed in hundredths
    int shift = scale + 2;
    if (shift >= 0) {
        __int128 v = value;
        for (int i = 0; i < shift; ++i) {
            v *= 10;
            // Checked after every factor of ten, so a large positive shift stops at the first
            // digit past the limit.
            if (v > maxCents || v < -maxCents)
                throw DecimalOverflow();
        }
        return fromCents(static_cast<std::int64_t>(v));
    }
    __int128 div = 1;
    for (int i = 0; i < -shift; ++i)
        div *= 10;
    return fromCents(roundedQuotient(value, div));
}

Decimal Decimal::fromDouble(double value)
{
    // std::round rounds half away from zero. The range test is done on the double before the cast,
    // because casting an out-of-range double to an integer is undefined.
    const double cents = std::round(value * 100.0);
    if (!std::isfinite(cents) || std::fabs(cents) > double(maxCents))
        throw DecimalOverflow();
    return fromCents(static_cast<std::int64_t>(cents));
}

static std::optional<Decimal> parseDigits(QString t, QChar point, QChar group, bool allowGroups)
{
    // Parses a signed number whose decimal point and group separator are given. Examples: "3.100"
    // keeps the fraction "10" and gives 310 cents; "1,2345" has four non-zero decimals and gives
    // nothing.
    t = t.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool negative = false;
    if (t.startsWith(QLatin1Char('-'))) {
        negative = true;
        t = t.mid(1).trimmed();
    } else if (t.startsWith(QLatin1Char('+'))) {
        t = t.mid(1).trimmed();
    }
    // The last occurrence of the point is the decimal point, so group separators can only come
    // before it.
    const int pointAt = t.lastIndexOf(point);
    QString intPart = pointAt >= 0 ? t.left(pointAt) : t;
    QString fracPart = pointAt >= 0 ? t.mid(pointAt + 1) : QString();
    if (allowGroups && intPart.contains(group)) {
        // Groups must be well formed: 1-3 digits, then groups of exactly 3.
        const QStringList groups = intPart.split(group);
        // "1.234" splits into "1" and "234" and is accepted; ".234", "1234.567" and "1.23" are
        // rejected.
        if (groups.first().isEmpty() || groups.first().size() > 3)
            return std::nullopt;
        for (int i = 1; i < groups.size(); ++i)
            if (groups[i].size() != 3)
                return std::nullopt;
        intPart.remove(group);
    }
    if (intPart.isEmpty() && fracPart.isEmpty())
        return std::nullopt;
    // ASCII digits only: QChar::isDigit() also accepts full-width and
    // Arabic-Indic digits, which toLongLong() then reads as nothing.
    auto asciiDigits = [](const QString& s) {
        for (QChar c : s)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
        return true;
    };
    if (!asciiDigits(intPart) || !asciiDigits(fracPart))
        return std::nullopt;
    // Trailing zeros past two places carry no value, so "1,500" is accepted while "1,505" is not.
    while (fracPart.size() > 2 && fracPart.endsWith(QLatin1Char('0')))
        fracPart.chop(1);
    // Sixteen integer digits is the most maxCents allows, and it also keeps units*100 inside
    // int64.
    if (fracPart.size() > 2 || intPart.size() > 16)
        return std::nullopt;
    while (fracPart.size() < 2)
        fracPart.append(QLatin1Char('0'));
    std::int64_t units = intPart.isEmpty() ? 0 : intPart.toLongLong();
    std::int64_t cents = units * 100 + fracPart.toLongLong();
    return Decimal::fromCents(negative ? -cents : cents);
}

std::optional<Decimal> Decimal::parse(const QString& text)
{
    const QString t = text.trimmed();
    // "1.234,56" (pt-BR with groups), "1234,56", "1234.56"
    const int comma = t.lastIndexOf(QLatin1Char(','));
    const int dot = t.lastIndexOf(QLatin1Char('.'));
    if (comma >= 0 && dot >= 0) {
        if (comma > dot)
            return parseDigits(t, QLatin1Char(','), QLatin1Char('.'), true);
        return parseDigits(t, QLatin1Char('.'), QLatin1Char(','), true);
    }
    if (comma >= 0)
        return parseDigits(t, QLatin1Char(','), QLatin1Char('.'), false);
    return parseDigits(t, QLatin1Char('.'), QLatin1Char(','), false);
}

std::optional<Decimal> Decimal::parse(const QString& text, const QLocale& locale)
{
    QString t = text;
    // The currency symbol and no-break spaces are dropped first. Only the first character of the
    // locale's point and separator is used.
    t.remove(QStringLiteral("R$")).remove(QChar(0x00A0));
    return parseDigits(t, locale.decimalPoint().at(0), locale.groupSeparator().at(0), true);
}

QString Decimal::toPlainString() const
{
    // The sign is written apart from the magnitude because -5 / 100 is 0 and would lose it: -5
    // cents gives "-0.05".
    const std::int64_t a = m_cents < 0 ? -m_cents : m_cents;
    return QStringLiteral("%1%2.%3")
        .arg(m_cents < 0 ? QStringLiteral("-") : QString())
        .arg(a / 100)
        .arg(a % 100, 2, 10, QLatin1Char('0'));
}

QString Decimal::format(const QLocale& locale) const
{
    const std::int64_t a = m_cents < 0 ? -m_cents : m_cents;
    QString units = QString::number(a / 100);
    const QString group = locale.groupSeparator();
    // Separators go in every three digits from the right and never before the first digit:
    // "1234567" becomes "1.234.567" with a '.' separator.
    for (int i = units.size() - 3; i > 0; i -= 3)
        units.insert(i, group);
    return QStringLiteral("%1%2%3%4")
        .arg(m_cents < 0 ? locale.negativeSign() : QString(), units, locale.decimalPoint())
        .arg(a % 100, 2, 10, QLatin1Char('0'));
}

Decimal Decimal::operator*(Decimal o) const
{
    // Both factors have two places, so the product has four. For 1,50 * 2,25, 150*225 = 33750 is
    // rounded by 100 to 338, that is 3,38.
    const __int128 product = static_cast<__int128>(m_cents) * o.m_cents; // scale 4
    // The rounded quotient itself may pass 64 bits: check before narrowing.
    const __int128 limit = static_cast<__int128>(maxCents) * 100 + 50;
    if (product >= limit || product <= -limit)
        throw DecimalOverflow();
    return fromCents(roundedQuotient(product, 100));
}

std::optional<Decimal> Decimal::dividedBy(Decimal o) const
{
    if (o.m_cents == 0)
        return std::nullopt;
    // The dividend is scaled by 100 so the quotient comes out in cents. For 10,00 / 3,00,
    // 100000/300 rounds to 333, that is 3,33.
    const __int128 n = static_cast<__int128>(m_cents) * 100;
    const __int128 d = o.m_cents < 0 ? -__int128(o.m_cents) : __int128(o.m_cents);
    const __int128 a = n < 0 ? -n : n;
    // The rounded magnitude is tested before roundedQuotient narrows it to 64 bits.
    if ((a * 2 + d) / (d * 2) > maxCents)
        throw DecimalOverflow();
    return fromCents(roundedQuotient(n, o.m_cents));
}

std::optional<Decimal> Decimal::percentOf(Decimal part, Decimal whole)
{
    if (whole.m_cents == 0)
        return std::nullopt;
    // The part is scaled by 10000: 100 for the percentage and 100 for cents. For 1,00 of 3,00,
    // 1000000/300 rounds to 3333, that is 33,33.
    const __int128 n = static_cast<__int128>(part.m_cents) * 10000;
    const __int128 d = whole.m_cents < 0 ? -__int128(whole.m_cents) : __int128(whole.m_cents);
    const __int128 a = n < 0 ? -n : n;
    if ((a * 2 + d) / (d * 2) > maxCents)
        throw DecimalOverflow();
    return fromCents(roundedQuotient(n, whole.m_cents));
}
