#pragma once
// The application's one source of "today" and "now". Tests pin it to a
// fixed moment; everything that asks for the date goes through here.

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <optional>

class Clock {
public:
    static QDateTime now();
    static QDate today() { return now().date(); }
    static QTime time() { return now().time(); }

    // Freezes the clock at the given moment (tests).
    static void setFixed(const QDateTime& moment);
    // Back to the workstation's clock.
    static void release();

private:
    static std::optional<QDateTime> s_fixed;
};
