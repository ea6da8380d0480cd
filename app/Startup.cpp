#include "app/Startup.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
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

} // namespace Startup
