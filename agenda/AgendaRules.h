#pragma once
// Rules of the appointment agenda that need no window.

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QTime>

// Whether a slot of `day` at `slot` is already gone at `now`: on today when
// the current hour and minute are later than the slot's (the current minute
// itself is still bookable); every slot of an earlier day; none of a later day.
bool isPastSlot(const QDate& day, const QTime& slot, const QDateTime& now);

#include <QVector>

// How a booking repeats ("Repetir").
enum class Repeticao { Semanal, Quinzenal, QuatroSemanas, Mensal };

// The most dates one "Repetir" books.
constexpr int kMaxRepeticoes = 52;

// The captions of the repetitions, in the order of the enum.
QStringList repeticaoCaptions();

// Dates of a series that starts on `inicio` (the first date included):
// `vezes` dates, or, when `ate` is valid, every date up to and including
// `ate`; never more than kMaxRepeticoes. Monthly dates keep the day of
// `inicio`, or the month's last day when the month is shorter.
QVector<QDate> datasDaSerie(const QDate& inicio, Repeticao repeticao, int vezes, const QDate& ate = {});

// Whether the series asked for would go past kMaxRepeticoes.
bool serieCortada(const QDate& inicio, Repeticao repeticao, int vezes, const QDate& ate = {});
