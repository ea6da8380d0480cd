#include "ui/LinkOpener.h"

#include <QDesktopServices>

namespace LinkOpener {

namespace {
std::function<bool(const QUrl&)>& replacement()
{
    static std::function<bool(const QUrl&)> fn;
    return fn;
}
} // namespace

bool open(const QUrl& url)
{
    if (replacement())
        return replacement()(url);
    return QDesktopServices::openUrl(url);
}

void setOpener(std::function<bool(const QUrl&)> opener)
{
    replacement() = std::move(opener);
}

} // namespace LinkOpener
