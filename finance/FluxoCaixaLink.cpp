#include "finance/FluxoCaixaLink.h"

namespace FluxoCaixaLink {

namespace {
std::function<void()>& refresh()
{
    static std::function<void()> fn;
    return fn;
}
} // namespace

void atualizar()
{
    if (refresh())
        refresh()();
}

void setAtualizar(std::function<void()> fn)
{
    refresh() = std::move(fn);
}

} // namespace FluxoCaixaLink
