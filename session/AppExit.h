#pragma once
// Ending the application is a request: the handler that asks finishes its
// remaining steps (further boxes included); start-up then stops before the
// next screen, and a running event loop ends.

namespace AppExit {
void request();
bool requested();
// Called by start-up right before the main event loop runs; before that a
// request simply keeps start-up from going on.
void mainLoopStarting();
// Tests start each case with no request pending.
void reset();
} // namespace AppExit
