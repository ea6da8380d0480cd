/*
 * Decides whether a slot has already passed and works out the dates of a repeated booking.
 * occurrence gives the n-th date counted from the start. datesUpTo collects those dates up to a
 * cap, and both datasDaSerie and serieCortada call it: the first with the cap, the second with one
 * date more.
 */
#include "agenda/AgendaRules.h"

namespace {
int minuteOfDay(const QTime& t)
{
    return t.hour() * 60 + t.minute();
}
} // namespace

bool isPastSlot(const QDate& day, const QTime& slot, const QDateTime& now)
{
    const QDate today = now.date();
    if (day < today)
        return true;
    if (day > today)
        return false;
    // Compares whole minutes and ignores seconds. At 10:00:45 a 10:00 slot gives 600 > 600, which
    // is false, so that slot is still bookable.
    return minuteOfDay(now.time()) > minuteOfDay(slot);
}

QStringList repeticaoCaptions()
{
    return {QStringLiteral("Toda semana"), QStringLiteral("A cada 2 semanas"), QStringLiteral("A cada 4 semanas"),
            QStringLiteral("Todo mês, no mesmo dia")};
}

namespace {
QDate occurrence(const QDate& inicio, Repeticao repeticao, int n)
{
    switch (repeticao) {
    case Repeticao::Semanal: return inicio.addDays(7LL * n);
    case Repeticao::Quinzenal: return inicio.addDays(14LL * n);
    case Repeticao::QuatroSemanas: return inicio.addDays(28LL * n);
    case Repeticao::Mensal: return inicio.addMonths(n); // counted from the start: no drift after a short month
    }
    return {};
}

// Dates asked for, up to `limit`.
QVector<QDate> datesUpTo(const QDate& inicio, Repeticao repeticao, int vezes, const QDate& ate, int limit)
{
    QVector<QDate> out;
    if (!inicio.isValid())
        return out;
    // When `ate` is valid, `vezes` is ignored: the loop stops at the first date after `ate`, or at
    // `limit`.
    const int wanted = ate.isValid() ? limit : std::min(vezes, limit);
    for (int n = 0; n < wanted; ++n) {
        const QDate d = occurrence(inicio, repeticao, n);
        if (ate.isValid() && d > ate)
            break;
        out.append(d);
    }
    return out;
}
} // namespace

QVector<QDate> datasDaSerie(const QDate& inicio, Repeticao repeticao, int vezes, const QDate& ate)
{
    return datesUpTo(inicio, repeticao, vezes, ate, kMaxRepeticoes);
}

bool serieCortada(const QDate& inicio, Repeticao repeticao, int vezes, const QDate& ate)
{
    // Asks for one date past the cap so a cut can be seen. For example, 60 weekly dates stop at
    // 53, and 53 > 52 means the series is cut.
    return datesUpTo(inicio, repeticao, vezes, ate, kMaxRepeticoes + 1).size() > kMaxRepeticoes;
}
