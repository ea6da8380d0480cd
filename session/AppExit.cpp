#include "session/AppExit.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

namespace {
bool g_requested = false;
bool g_mainLoop = false;
bool g_holding = false;
bool g_held = false;

// Ends the main loop once every box or modal screen above it has closed:
// the asking handler finishes its remaining steps first.
void quitWhenBackInMainLoop()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    if (QThread::currentThread()->loopLevel() > 1) {
        QTimer::singleShot(50, app, quitWhenBackInMainLoop);
        return;
    }
    QCoreApplication::exit(0);
}
} // namespace

namespace AppExit {

void request()
{
    if (g_holding) {
        g_held = true;
        return;
    }
    if (g_requested)
        return;
    g_requested = true;
    if (g_mainLoop && QCoreApplication::instance())
        QTimer::singleShot(0, QCoreApplication::instance(), quitWhenBackInMainLoop);
}

bool requested()
{
    return g_requested;
}

void mainLoopStarting()
{
    g_mainLoop = true;
}

void reset()
{
    g_requested = false;
    g_mainLoop = false;
}

} // namespace AppExit

namespace AppExit {

bool heldDuring(const std::function<void()>& body)
{
    const bool holding = g_holding;
    const bool held = g_held;
    g_holding = true;
    g_held = false;
    struct Restore {
        bool holding, held;
        ~Restore()
        {
            g_holding = holding;
            g_held = held || g_held;
        }
    };
    bool made = false;
    {
        Restore restore{holding, held};
        body();
        made = g_held;
    }
    return made;
}

} // namespace AppExit
