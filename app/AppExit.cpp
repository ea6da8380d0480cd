#include "app/AppExit.h"

#include <QCoreApplication>
#include <QTimer>

namespace {
bool g_requested = false;
}

namespace AppExit {

void request()
{
    if (g_requested)
        return;
    g_requested = true;
    // Let the asking handler finish before the loop ends.
    if (QCoreApplication::instance())
        QTimer::singleShot(0, QCoreApplication::instance(), [] { QCoreApplication::exit(0); });
}

bool requested()
{
    return g_requested;
}

void reset()
{
    g_requested = false;
}

} // namespace AppExit
