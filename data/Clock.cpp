/*
 * Returns the moment pinned by setFixed while one is set; otherwise returns the workstation's
 * current date and time.
 */
#include "data/Clock.h"

std::optional<QDateTime> Clock::s_fixed;

QDateTime Clock::now()
{
    return s_fixed ? *s_fixed : QDateTime::currentDateTime();
}

void Clock::setFixed(const QDateTime& moment)
{
    s_fixed = moment;
}

void Clock::release()
{
    s_fixed.reset();
}
