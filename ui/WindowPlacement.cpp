#include "ui/WindowPlacement.h"

#include <QApplication>
#include <QMainWindow>
#include <QScreen>
#include <QWidget>

void setFixedFrame(QWidget* window)
{
    if (!window)
        return;
    Qt::WindowFlags flags = window->windowFlags() & Qt::WindowType_Mask;
    if (flags != Qt::Dialog)
        flags = Qt::Window;
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
             | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;
    window->setWindowFlags(flags);
    window->setFixedSize(window->size().expandedTo(window->minimumSizeHint()));
}

QWidget* findMainWindow()
{
    const auto tops = QApplication::topLevelWidgets();
    for (QWidget* w : tops)
        if (qobject_cast<QMainWindow*>(w) && w->isVisible())
            return w;
    return nullptr;
}

QRect centeredRect(const QSize& size, const QRect& area, const QRect& bounds)
{
    QRect r(QPoint(0, 0), size);
    r.moveCenter(area.center());
    if (bounds.isValid()) {
        if (r.right() > bounds.right())
            r.moveRight(bounds.right());
        if (r.bottom() > bounds.bottom())
            r.moveBottom(bounds.bottom());
        if (r.left() < bounds.left())
            r.moveLeft(bounds.left());
        if (r.top() < bounds.top())
            r.moveTop(bounds.top());
    }
    return r;
}

void centerOnMainWindow(QWidget* window, const QWidget* mainWindow)
{
    if (!window)
        return;
    const QWidget* main = mainWindow ? mainWindow : findMainWindow();
    if (main == window)
        main = nullptr;
    QScreen* screen = main ? main->screen() : window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect();
    const QRect area = main ? main->frameGeometry() : available;
    if (!area.isValid())
        return;
    window->move(centeredRect(window->frameGeometry().size(), area, available).topLeft());
}

bool maximizeOnDisplay(const QSize& displaySize)
{
    return displaySize.width() < 1920 && displaySize.height() < 1080;
}

void applyScreenSizeRule(QWidget* window, const QSize& displaySize)
{
    if (!window)
        return;
    if (maximizeOnDisplay(displaySize)) {
        // A fixed size would keep the window from growing.
        window->setMinimumSize(0, 0);
        window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        // Fill the screen also where no window manager honours "maximized".
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            window->setGeometry(screen->availableGeometry());
        window->setWindowState(window->windowState() | Qt::WindowMaximized);
    } else {
        window->setWindowState(window->windowState() & ~Qt::WindowMaximized);
        centerOnMainWindow(window);
    }
}

QSize primaryDisplaySize()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->size() : QSize();
}
