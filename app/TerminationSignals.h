#pragma once
// SIGTERM (logout, systemctl, kill) and SIGINT end the application as
// closing it does: every window closes (message boxes and modal screens
// included, which drops what they were typing), the event loops end, and
// the data module detaches the database on the way out.
//
// Ending on a signal waits for nobody: an open message box is closed as
// cancelled and no later box is shown (see MessageService), so a logout
// with a box on screen still ends the run.
//
// The signals are blocked in every thread and read from a signalfd by the
// Qt loop. A signal delivered the usual way interrupts the embedded
// engine's threads, after which its detach never returns; blocked, it
// reaches nobody but the loop. Block before any thread starts (the window
// system's event reader starts with QApplication, the engine's with the
// attachment): every thread inherits the mask, and a thread that did not
// would take the signal away from the loop.

#include <QStringList>

class QWidget;

namespace TerminationSignals {
// Blocks the signals in the calling thread and in every thread it starts
// from then on: first thing in main, before QApplication.
bool block();
// Reads the blocked signals from the event loop (QApplication made).
// Returns false when the signals could not be taken over.
bool install();
// What a signal does: ends the run without waiting for anybody.
void endOnSignal();
// Closes every window (but `closing`, already on its way) and ends the
// event loops once nothing nested is left.
void endApplication(QWidget* closing = nullptr);
// Starts `program` on its own (its own session, not waited for), as
// QProcess::startDetached does, but with the signal mask and handling a new
// program expects: it would otherwise inherit the blocked SIGTERM/SIGINT and
// never end on them. False when it could not be started.
bool startDetached(const QString& program, const QStringList& arguments);
} // namespace TerminationSignals
