#pragma once
// How a grid row (or one of its cells) is drawn, and the one place that maps
// what a row means to colours and fonts. Screens decide the meaning of a
// row; tests check that decision, not pixels.

#include <QColor>
#include <QDate>
#include <optional>

struct RowStyle {
    std::optional<QColor> background;
    std::optional<QColor> foreground;
    bool bold = false;
    bool strikeOut = false;

    bool isPlain() const { return !background && !foreground && !bold && !strikeOut; }
    // `over` wins where it says something.
    RowStyle overlaid(const RowStyle& over) const;
    bool operator==(const RowStyle&) const = default;
};

enum class RowState {
    Normal,
    Inactive,       // registry row with INATIVO = "T": bold
    DueToday,       // open installment due today: #FFFFE0, bold
    Settled,        // settled installment: #F0FFF0, bold
    Overdue,        // open installment past due: #F08080, bold
    Emitted,        // purchase history item of an emitted order: #F0FFF0, bold
    Reversed,       // order whose emission was reversed: #F5DEB3, bold
    FreeSlot,       // agenda slot without a booking: #F0FFF0, bold
    BookedSlot,     // agenda slot with a booking: #F08080, bold
    PastTime,       // agenda time already gone (its cell): bold, struck out
    LowBalance,     // cash-flow balance of 0 or below (its cell): #FFD700, bold
};

RowStyle rowStyle(RowState state);

// The installment colour code shared by the accounts, cash-flow and customer
// credit grids. `open` and `settled` come from the screen's own test of the
// row; a row that is neither keeps the plain style.
RowState installmentState(const QDate& dueDate, bool open, bool settled, const QDate& today);
