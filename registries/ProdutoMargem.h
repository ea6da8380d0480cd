#pragma once
// Profit margin of a product, taken on the price: ((price - cost) / price) * 100.

#include "data/Decimal.h"

#include <QString>
#include <optional>

namespace Produtos {

// Exact, rounded half away from zero to the two places LUCRO keeps. An
// empty cost or price counts as zero; a zero price gives nothing.
std::optional<Decimal> margemLucro(std::optional<Decimal> custo, std::optional<Decimal> valorUnit);

// The margin as the screen shows it ("#.##%"): up to two decimals with the
// locale's point, no thousands groups, at least one integer digit ("25%",
// "-12,5%", "0%").
QString textoMargem(Decimal lucro);

} // namespace Produtos
