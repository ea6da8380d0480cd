#pragma once
// The login's picture: an appointment book with a clock, in teal line art,
// with room on its page for the day of the month.

#include <QPixmap>

QPixmap agendaPicture(const QSize& size);
