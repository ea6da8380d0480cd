#pragma once
// SIGTERM (logout, systemctl, kill) and SIGINT end the application as
// closing it does. The signal handler only writes a byte to a pipe; the Qt
// loop reads it and closes every window (message boxes and modal screens
// included, which drops what they were typing), then the loop ends and the
// data module detaches the database.
//
// Install after the database is attached: the embedded engine puts in its
// own handlers when it loads, and these must be the ones in force.

class QWidget;

namespace TerminationSignals {
// Returns false when the handlers could not be put in place.
bool install();
// Closes every window (but `closing`, already on its way) and ends the main
// loop once nothing nested is left.
void endApplication(QWidget* closing = nullptr);
} // namespace TerminationSignals
