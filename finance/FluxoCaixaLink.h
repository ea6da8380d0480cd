#pragma once
// The accounts screens ask the cash-flow screen to re-read its list after a
// deletion, a settlement or a reversal. The cash-flow screen hands in how;
// until it does, asking does nothing.

#include <functional>

namespace FluxoCaixaLink {

// Re-reads the cash-flow list when the cash-flow screen has set how.
void atualizar();
// How to re-read it; an empty function switches the refresh off again.
void setAtualizar(std::function<void()> fn);

} // namespace FluxoCaixaLink
