#include "app/TerminationSignals.h"

#include "app/AppExit.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int g_pipe[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
    // Only async-signal-safe work here.
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
}

// Closes what is open above the main loop (boxes, modal screens), and the
// windows beside it, until the main loop is the only one left.
void closeWindows(QPointer<QWidget> closing)
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || w == closing)
            continue;
        if (auto* dialog = qobject_cast<QDialog*>(w))
            dialog->reject();
        else
            w->close();
    }
    if (QThread::currentThread()->loopLevel() > 1)
        QTimer::singleShot(20, qApp, [closing] { closeWindows(closing); });
}

} // namespace

namespace TerminationSignals {

bool install()
{
    if (g_pipe[0] >= 0)
        return true;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_pipe) != 0)
        return false;
    ::fcntl(g_pipe[1], F_SETFL, ::fcntl(g_pipe[1], F_GETFL) | O_NONBLOCK);
    auto* notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [] {
        char buffer[16];
        [[maybe_unused]] const ssize_t n = ::read(g_pipe[0], buffer, sizeof buffer);
        endApplication();
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return ::sigaction(SIGTERM, &action, nullptr) == 0 && ::sigaction(SIGINT, &action, nullptr) == 0;
}

void endApplication(QWidget* closing)
{
    AppExit::request();
    closeWindows(closing);
}

} // namespace TerminationSignals
