// Start-up: the data module first (connection and structure upgrade), then
// the main window (whose creation runs the login), then the shared screens,
// then the event loop. A failed start ends before the login.

#include "session/AppExit.h"
#include "app/SharedScreens.h"
#include "app/Startup.h"
#include "session/Tdm.h"
#include "app/TerminationSignals.h"
#include "app/TfrmPrincipal.h"

#include "session/CopiaAutomatica.h"
#include "data/Clock.h"
#include "ui/MessageService.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Before the embedded engine starts its threads: they inherit the mask.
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
    // The last automatic copy's failure is told once, over the main window.
    QTimer::singleShot(0, &principal, [&principal, &module] {
        const QString aviso = CopiaAutomatica::avisoPendente(module.config());
        if (!aviso.isEmpty())
            Msg::warning(aviso, &principal);
    });
    AppExit::mainLoopStarting();
    const int code = QApplication::exec();
    // A normal end: the day's automatic copy, when one is due.
    if (code == 0)
        CopiaAutomatica::aoFechar(module.config(), Clock::now());
    SharedScreens::destroy();
    return code;
}
