#pragma once
// How screens sit on the desktop: a fixed border with the system menu and
// the minimize button only, centred on the main window, and maximized on
// small displays (the screen-size rule).

#include <QRect>
#include <QSize>

class QWidget;

// Fixed border, system menu, minimize and close buttons; no maximize button,
// not resizable. Call after the layout is set up (the current size is kept).
void setFixedFrame(QWidget* window);

// The main window: the application's visible QMainWindow, or null.
QWidget* findMainWindow();

// Rectangle of `size` centred on `area`, moved inside `bounds` when it
// would stick out (an invalid `bounds` is ignored).
QRect centeredRect(const QSize& size, const QRect& area, const QRect& bounds = {});
// Centres a window on the main window (`mainWindow`, else the one found),
// or on its screen when there is none.
void centerOnMainWindow(QWidget* window, const QWidget* mainWindow = nullptr);

// The screen-size rule: maximized when the display is both narrower than
// 1920 pixels and lower than 1080 pixels.
bool maximizeOnDisplay(const QSize& displaySize);
// Applies the rule just before a screen opened from the menu is shown:
// maximized, or at its own size centred on the main window.
void applyScreenSizeRule(QWidget* window, const QSize& displaySize);
// Size in pixels of the primary display.
QSize primaryDisplaySize();
