#pragma once
// Exact money and quantity type: a signed count of hundredths, as the
// database's NUMERIC(…,2) columns store them. Never passes through double.

#include "data/DbError.h"

#include <QLocale>
#include <QMetaType>
#include <QString>
#include <compare>
#include <cstdint>
#include <optional>

// A result beyond what a NUMERIC(18,2) column holds. Arithmetic refuses it
// instead of wrapping around, so no such figure is ever shown or stored.
class DecimalOverflow : public DbError {
public:
    DecimalOverflow();
};

class Decimal {
public:
    // Largest magnitude of NUMERIC(18,2), in hundredths: 9.999.999.999.999.999,99.
    static constexpr std::int64_t maxCents = 999'999'999'999'999'999LL;

    constexpr Decimal() = default;
    static constexpr Decimal fromCents(std::int64_t cents) { Decimal d; d.m_cents = cents; return d; }
    static Decimal fromInt(std::int64_t units);
    // A value stored with another scale (the engine's numeric scale, e.g. -4),
    // rounded half away from zero to two places.
    static Decimal fromScaled(std::int64_t value, int scale);
    // Nearest hundredth of a binary floating value, half away from zero.
    static Decimal fromDouble(double value);

    // Plain text with '.' or ',' as decimal point ("12.5", "-3,75", "1.234,50"
    // in the pt-BR form). Returns nothing when the text is not a number or has
    // more than two decimals that are not zero.
    static std::optional<Decimal> parse(const QString& text);
    // Text as the given locale writes it, with thousands separators ("1.234,50").
    static std::optional<Decimal> parse(const QString& text, const QLocale& locale);

    constexpr std::int64_t cents() const { return m_cents; }
    double toDouble() const { return static_cast<double>(m_cents) / 100.0; }
    bool isZero() const { return m_cents == 0; }

    // "1234.50": the engine's literal form.
    QString toPlainString() const;
    // "#,##0.00" with the locale's separators.
    QString format(const QLocale& locale = QLocale()) const;

    // The arithmetic throws DecimalOverflow past maxCents.
    Decimal operator+(Decimal o) const { return checked(__int128(m_cents) + o.m_cents); }
    Decimal operator-(Decimal o) const { return checked(__int128(m_cents) - o.m_cents); }
    Decimal operator-() const { return fromCents(-m_cents); }
    Decimal& operator+=(Decimal o) { return *this = *this + o; }
    Decimal& operator-=(Decimal o) { return *this = *this - o; }
    // Product of two two-place values, rounded to cents half away from zero.
    Decimal operator*(Decimal o) const;
    // Quotient rounded to cents half away from zero; nothing on division by zero.
    std::optional<Decimal> dividedBy(Decimal o) const;
    // Exact ratio a/b times 100, rounded to cents (a percentage).
    static std::optional<Decimal> percentOf(Decimal part, Decimal whole);

    auto operator<=>(const Decimal&) const = default;

    // The value in hundredths, or DecimalOverflow beyond maxCents.
    static Decimal checked(__int128 cents);

private:
    std::int64_t m_cents = 0;
};

Q_DECLARE_METATYPE(Decimal)

// Rounds numerator/denominator to the nearest integer, half away from zero.
std::int64_t roundedQuotient(__int128 numerator, __int128 denominator);
