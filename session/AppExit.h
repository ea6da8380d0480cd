#pragma once
// Ending the application is a request: the handler that asks finishes its
// remaining steps (further boxes included); start-up then stops before the
// next screen, and a running event loop ends.

#include <functional>

namespace AppExit {
void request();
bool requested();
// Called by start-up right before the main event loop runs; before that a
// request simply keeps start-up from going on.
void mainLoopStarting();
// Tests start each case with no request pending.
void reset();
// Runs `body` with end requests held back instead of acted on, and tells
// whether one was made: a check run on a copy of the database (the
// structure upgrade of a restored file) must not end the application.
bool heldDuring(const std::function<void()>& body);
} // namespace AppExit
