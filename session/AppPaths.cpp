#include "session/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

// Given by the build for this file alone, from the installation folders.
#ifndef LUMERIO_SHARE_FROM_BIN
#error "LUMERIO_SHARE_FROM_BIN must come from the build (GNUInstallDirs)"
#endif

namespace AppPaths {

Layout choose(const QString& executableFolder, const QString& shareFromBinPath, const QString& userDataFolder)
{
    const QDir executable(executableFolder);
    const QString share = QDir::cleanPath(executable.filePath(shareFromBinPath));
    // A Config.ini beside the executable makes any copy portable, installed or not.
    const bool portable = QFileInfo::exists(executable.filePath(QStringLiteral("Config.ini")))
                          || !QFileInfo(share).isDir();
    if (portable)
        return {false, executable.absolutePath(), executable.absolutePath()};
    return {true, QDir::cleanPath(userDataFolder), share};
}

QString shareFromBin()
{
    return QStringLiteral(LUMERIO_SHARE_FROM_BIN);
}

Layout current()
{
    return choose(QCoreApplication::applicationDirPath(), shareFromBin(),
                  QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

QString toolConfigFolder(const QString& configArg)
{
    if (configArg.isEmpty())
        return current().dataFolder;
    const QFileInfo info(configArg);
    if (info.isDir())
        return info.absoluteFilePath();
    if (info.fileName().compare(QLatin1String("Config.ini"), Qt::CaseInsensitive) != 0)
        return {};
    return info.absolutePath();
}

} // namespace AppPaths
