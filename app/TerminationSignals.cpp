#include "app/TerminationSignals.h"

#include "session/AppExit.h"
#include "ui/MessageService.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QFile>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <csignal>
#include <pthread.h>
#include <spawn.h>
#include <sys/signalfd.h>
#include <unistd.h>
#include <vector>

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

namespace {
sigset_t endingSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    return set;
}
} // namespace

bool block()
{
    const sigset_t set = endingSignals();
    return ::pthread_sigmask(SIG_BLOCK, &set, nullptr) == 0;
}

bool install()
{
    if (g_signals >= 0)
        return true;
    if (!block())
        return false;
    const sigset_t set = endingSignals();
    g_signals = ::signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
    if (g_signals < 0)
        return false;
    auto* notifier = new QSocketNotifier(g_signals, QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [] {
        signalfd_siginfo info;
        while (::read(g_signals, &info, sizeof info) == ssize_t(sizeof info)) {
        }
        endOnSignal();
    });
    return true;
}

void endOnSignal()
{
    MessageService::endWithoutWaiting();
    endApplication();
}

void endApplication(QWidget* closing)
{
    AppExit::request();
    closeWindows(closing);
}

bool startDetached(const QString& program, const QStringList& arguments)
{
    // QProcess (Qt 6.4) gives a detached program the caller's signal mask and
    // runs no child modifier for it, hence posix_spawn: its own session, as
    // QProcess::startDetached does, an empty mask and default handling of
    // the signals the program takes over.
    const QByteArray path = QFile::encodeName(program);
    QList<QByteArray> args{path};
    for (const QString& a : arguments)
        args << a.toLocal8Bit();
    std::vector<char*> argv;
    for (QByteArray& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawnattr_t attr;
    if (::posix_spawnattr_init(&attr) != 0)
        return false;
    sigset_t none, reset;
    sigemptyset(&none);
    sigemptyset(&reset);
    for (int s : {SIGTERM, SIGINT, SIGPIPE})
        sigaddset(&reset, s);
    bool ok = ::posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF) == 0
              && ::posix_spawnattr_setsigmask(&attr, &none) == 0
              && ::posix_spawnattr_setsigdefault(&attr, &reset) == 0;
    pid_t pid = 0;
    ok = ok && ::posix_spawn(&pid, path.constData(), nullptr, &attr, argv.data(), environ) == 0;
    ::posix_spawnattr_destroy(&attr);
    return ok;
}

} // namespace TerminationSignals
