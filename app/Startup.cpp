#include "app/Startup.h"

#include "app/SharedScreens.h"
#include "app/TerminationSignals.h"
#include "app/TfrmPrincipal.h"
#include "maintenance/RestauracaoNaPartida.h"
#include "session/AppExit.h"
#include "session/CopiaAutomatica.h"
#include "session/FirstStart.h"
#include "session/StartupLog.h"
#include "session/Tdm.h"
#include "data/Clock.h"
#include "ui/MessageService.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QScreen>
#include <QTimer>
#include <QTranslator>

// The icons live in a static library's resources.
static void initIconResources()
{
    Q_INIT_RESOURCE(icones);
}

namespace Startup {

void nameApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("Lumerio"));
}

QIcon programIcon()
{
    initIconResources();
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icones/lumerio-%1.png").arg(size), QSize(size, size));
    return icon;
}

void configureApplication(QApplication& app)
{
    nameApplication();
    app.setApplicationDisplayName(QStringLiteral("Lumerio"));
    // The icon of the windows and the taskbar; the desktop entry's name lets
    // the desktop match the running program to its menu entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("lumerio"));
    QApplication::setWindowIcon(programIcon());
    const QLocale system = QLocale::system();
    if (system.language() == QLocale::C || system.language() == QLocale::AnyLanguage)
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    auto* translator = new QTranslator(&app);
    if (translator->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
    QFont font(QStringLiteral("Segoe UI"), 9);
    font.setStyleHint(QFont::SansSerif);
    QApplication::setFont(font);
}

// The data module first (connection and structure upgrade), then the main
// window (whose creation runs the login), then the shared screens, then the
// event loop. A failed start ends before the login.
int run(QApplication& app, const AppPaths::Layout& layout, const std::function<void(const char*)>& etapa)
{
    const auto fim = [&etapa](const char* nome) {
        if (etapa)
            etapa(nome);
    };
    TerminationSignals::install();
    configureApplication(app);
    fim("aplicacao");

    qCInfo(lcInicio).noquote() << QStringLiteral("%1; dados em %2; modelos em %3")
                                      .arg(layout.installed ? QStringLiteral("programa instalado")
                                                            : QStringLiteral("cópia portátil"),
                                           layout.dataFolder, layout.readOnlyFolder);
    Tdm module(layout.dataFolder);
    dm = &module;
    // An installed program makes its database on first start.
    if (layout.installed && !FirstStart::prepare(module.config()))
        return 1;
    // A database file lost on this machine: a backup can be restored first.
    RestauracaoNaPartida::oferecer(module);
    if (!module.DataModuleCreate())
        return 1;
    fim("dados");

    TfrmPrincipal principal;
    frmPrincipal = &principal;
    if (AppExit::requested())
        return 0;
    fim("login");

    SharedScreens::create();
    if (AppExit::requested())
        return 0;
    fim("telas");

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

} // namespace Startup
