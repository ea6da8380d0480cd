#pragma once
// SIGTERM (logout, systemctl, kill) and SIGINT end the application as
// closing it does: every window closes (message boxes and modal screens
// included, which drops what they were typing), the event loops end, and
// the data module detaches the database on the way out.
//
// The signals are blocked in every thread and read from a signalfd by the
// Qt loop. A signal delivered the usual way interrupts the embedded
// engine's threads, after which its detach never returns; blocked, it
// reaches nobody but the loop. Install before the database is attached, so
// that the engine's threads inherit the mask.

#include <QStringList>

class QWidget;

namespace TerminationSignals {
// Returns false when the signals could not be taken over.
bool install();
// Closes every window (but `closing`, already on its way) and ends the
// event loops once nothing nested is left.
void endApplication(QWidget* closing = nullptr);
// Starts `program` on its own (its own session, not waited for), as
// QProcess::startDetached does, but with the signal mask and handling a new
// program expects: it would otherwise inherit the blocked SIGTERM/SIGINT and
// never end on them. False when it could not be started.
bool startDetached(const QString& program, const QStringList& arguments);
} // namespace TerminationSignals
