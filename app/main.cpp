// Start-up: the data module first (connection and structure upgrade), then
// the main window (whose creation runs the login), then the shared screens,
// then the event loop. A failed start ends before the login. --version and
// --help answer before any of it, without a display.

#include "session/AppExit.h"
#include "session/AppPaths.h"
#include "session/FirstStart.h"
#include "app/CommandLine.h"
#include "app/SharedScreens.h"
#include "app/Startup.h"
#include "session/StartupLog.h"
#include "session/Tdm.h"
#include "app/TerminationSignals.h"
#include "app/TfrmPrincipal.h"

#include <QApplication>
#include <QScreen>

int main(int argc, char** argv)
{
    if (CommandLine::answer(argc, argv))
        return 0;
    // Before any thread starts (the window system's, then the embedded
    // engine's): they inherit the mask, and the signals reach only the loop.
    TerminationSignals::block();
    QApplication app(argc, argv);
    TerminationSignals::install();
    Startup::configureApplication(app);

    // Beside the executable (portable copy, build tree) or in the user's data
    // folder (installed); an installed program makes its database on first start.
    const AppPaths::Layout layout = AppPaths::current();
    qCInfo(lcInicio).noquote() << QStringLiteral("%1; dados em %2; modelos em %3")
                                      .arg(layout.installed ? QStringLiteral("programa instalado")
                                                            : QStringLiteral("cópia portátil"),
                                           layout.dataFolder, layout.readOnlyFolder);
    Tdm module(layout.dataFolder);
    dm = &module;
    if (layout.installed && !FirstStart::prepare(module.config()))
        return 1;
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
