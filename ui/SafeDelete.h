#pragma once
// A window opened beside the main window is freed when it closes, but never
// while a nested event loop runs above the one that opened it: a message
// box of the window itself may be on the stack (a close through the
// accessibility interface, a timer, another window), and its handler goes on
// after the box. The window is deleted once that loop has ended.

class QDialog;

// Takes the place of Qt::WA_DeleteOnClose for `window`.
void deleteWhenClosedAndSafe(QDialog* window);
