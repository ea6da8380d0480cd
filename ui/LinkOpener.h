#pragma once
// Hands a link (https://wa.me/..., mailto:...) to the desktop's default
// handler. Tests replace the opener to capture the link instead of
// launching a browser or a mail program.

#include <QUrl>
#include <functional>

namespace LinkOpener {

// Opens the link; false when the desktop has no handler for it.
bool open(const QUrl& url);

// Replaces the opener; an empty function restores the desktop's.
void setOpener(std::function<bool(const QUrl&)> opener);

} // namespace LinkOpener
