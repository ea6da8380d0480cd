#pragma once
// Rules of order entry that need no window: the quantity typed for an item,
// the item total, the total label and the order-list colour.

#include "data/Decimal.h"

#include <QDate>
#include <QString>
#include <optional>

// The quantity typed for an item: a number in the locale's form ("3",
// "1,5") or with a point ("1.5"), at most two decimals, above zero.
// Nothing when the text is not such a number.
std::optional<Decimal> parseQuantity(const QString& text);

// Item total: quantity times unit value, rounded to cents half away from
// zero (both have two places, so the product may have four).
Decimal itemTotal(Decimal quantity, Decimal unitValue);

// "VALOR PEDIDO R$ 250,75": two decimals, the locale's decimal point and no
// thousands separator. Without a value, the caption alone.
QString orderTotalLabel(std::optional<Decimal> value);

// A flag text reads as true when its first character is T, t, Y or y.
bool readsAsTrue(const QString& flag);

// An open order whose emission was reversed: listed on #F5DEB3 in bold.
bool isReversedOrder(const QString& estornado, const QDate& dataEstorno, const QString& emitido);
