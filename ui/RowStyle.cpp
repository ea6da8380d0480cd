#include "ui/RowStyle.h"

RowStyle RowStyle::overlaid(const RowStyle& over) const
{
    RowStyle s = *this;
    if (over.background)
        s.background = over.background;
    if (over.foreground)
        s.foreground = over.foreground;
    s.bold = s.bold || over.bold;
    s.strikeOut = s.strikeOut || over.strikeOut;
    return s;
}

RowStyle rowStyle(RowState state)
{
    auto filled = [](QRgb rgb) {
        RowStyle s;
        s.background = QColor(rgb);
        s.bold = true;
        return s;
    };
    switch (state) {
    case RowState::Normal: return {};
    case RowState::Inactive: {
        RowStyle s;
        s.bold = true;
        return s;
    }
    case RowState::DueToday: return filled(0xFFFFE0);
    case RowState::Settled: return filled(0xF0FFF0);
    case RowState::Overdue: return filled(0xF08080);
    case RowState::Emitted: return filled(0xF0FFF0);
    case RowState::Reversed: return filled(0xF5DEB3);
    case RowState::FreeSlot: return filled(0xF0FFF0);
    case RowState::BookedSlot: return filled(0xF08080);
    case RowState::PastTime: {
        RowStyle s;
        s.bold = true;
        s.strikeOut = true;
        return s;
    }
    case RowState::LowBalance: return filled(0xFFD700);
    }
    return {};
}

RowState installmentState(const QDate& dueDate, bool open, bool settled, const QDate& today)
{
    if (settled)
        return RowState::Settled;
    if (open && dueDate.isValid()) {
        if (dueDate == today)
            return RowState::DueToday;
        if (dueDate < today)
            return RowState::Overdue;
    }
    return RowState::Normal;
}
