#include "app/Startup.h"

#include "app/SharedScreens.h"
#include "app/TerminationSignals.h"
#include "app/TfrmPrincipal.h"
#include "session/AppExit.h"
#include "session/Tdm.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QScreen>
#include <QTranslator>

namespace Startup {

void configureApplication(QApplication& app)
{
    app.setApplicationName(QStringLiteral("Lumerio"));
    app.setApplicationDisplayName(QStringLiteral("Lumerio"));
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
int run(QApplication& app, const QString& folder, const std::function<void(const char*)>& etapa)
{
    const auto fim = [&etapa](const char* nome) {
        if (etapa)
            etapa(nome);
    };
    // Before the embedded engine starts its threads: they inherit the mask.
    TerminationSignals::install();
    configureApplication(app);
    fim("aplicacao");

    Tdm module(folder);
    dm = &module;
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
    AppExit::mainLoopStarting();
    const int code = QApplication::exec();
    SharedScreens::destroy();
    return code;
}

} // namespace Startup
