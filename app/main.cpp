// Start-up: the data module first (connection and structure upgrade), then
// the main window (whose creation runs the login), then the shared screens,
// then the event loop. A failed start ends before the login.

#include "session/AppExit.h"
#include "app/SharedScreens.h"
#include "app/Startup.h"
#include "session/Tdm.h"
#include "app/TerminationSignals.h"
#include "app/TfrmPrincipal.h"

#include <QApplication>
#include <QScreen>

int main(int argc, char** argv)
{
    // Before any thread starts (the window system's, then the embedded
    // engine's): they inherit the mask, and the signals reach only the loop.
    TerminationSignals::block();
    QApplication app(argc, argv);
    TerminationSignals::install();
    Startup::configureApplication(app);

    Tdm module(QCoreApplication::applicationDirPath());
    dm = &module;
    if (!module.DataModuleCreate())
        return 1;

    TfrmPrincipal principal;
    frmPrincipal = &principal;
    if (AppExit::requested())
        return 0;

    SharedScreens::create();
    if (AppExit::requested())
        return 0;

    // Fill the screen even where no window manager honours "maximized".
    if (QScreen* screen = QGuiApplication::primaryScreen())
        principal.setGeometry(screen->availableGeometry());
    principal.showMaximized();
    AppExit::mainLoopStarting();
    const int code = QApplication::exec();
    SharedScreens::destroy();
    return code;
}
