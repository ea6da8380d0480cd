#include "app/TerminationSignals.h"

#include "app/AppExit.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QProcess>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <csignal>
#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {

int g_signals = -1;

// Closes what is open (boxes, modal screens, the windows beside the main
// one) and ends the event loops, until none is left.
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
    // Every running loop ends (a dialog shown from a show handler may have
    // been closed before its loop began); a box that a resumed handler
    // opens next is closed on the next pass.
    if (QThread::currentThread()->loopLevel() > 0) {
        QCoreApplication::exit(0);
        QTimer::singleShot(20, qApp, [closing] { closeWindows(closing); });
    }
}

} // namespace

namespace TerminationSignals {

bool install()
{
    if (g_signals >= 0)
        return true;
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    if (::pthread_sigmask(SIG_BLOCK, &set, nullptr) != 0)
        return false;
    g_signals = ::signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
    if (g_signals < 0)
        return false;
    auto* notifier = new QSocketNotifier(g_signals, QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [] {
        signalfd_siginfo info;
        while (::read(g_signals, &info, sizeof info) == ssize_t(sizeof info)) {
        }
        endApplication();
    });
    return true;
}

void endApplication(QWidget* closing)
{
    AppExit::request();
    closeWindows(closing);
}

bool startDetached(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    // Runs in the child between fork and exec: only async-signal-safe calls.
    process.setChildProcessModifier([] {
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
    });
    return process.startDetached();
}

} // namespace TerminationSignals
