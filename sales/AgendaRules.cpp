/*
 * Decides whether a slot has passed by comparing the day first, then the minute of day on today,
 * ignoring seconds.
 */
#include "sales/AgendaRules.h"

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
    return minuteOfDay(now.time()) > minuteOfDay(slot);
}
