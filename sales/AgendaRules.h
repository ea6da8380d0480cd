#pragma once
// Rules of the appointment agenda that need no window.

#include <QDate>
#include <QDateTime>
#include <QTime>

// Whether a slot of `day` at `slot` is already gone at `now`: on today when
// the current hour and minute are later than the slot's (the current minute
// itself is still bookable); every slot of an earlier day; none of a later day.
bool isPastSlot(const QDate& day, const QTime& slot, const QDateTime& now);
