#pragma once
// Options shared by the text-like bindings.

#include <QFlags>

enum class BindOption {
    Upper = 0x1,        // letters typed become capitals
    RefuseLonger = 0x2, // a text longer than the field is refused as a whole, never cut to fit
};
Q_DECLARE_FLAGS(BindOptions, BindOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(BindOptions)

inline constexpr BindOption Upper = BindOption::Upper;
inline constexpr BindOption RefuseLonger = BindOption::RefuseLonger;
