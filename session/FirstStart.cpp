#include "session/FirstStart.h"

#include "session/AppConfig.h"
#include "session/StartupLog.h"
#include "data/DbError.h"
#include "db/DatabaseScripts.h"
#include "ui/MessageService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace FirstStart {

// The database is built under a provisional name and renamed when complete,
// and Config.ini comes last, so a first start cut short leaves nothing that
// the next start would take for finished.
bool prepare(const AppConfig& config)
{
    if (config.exists())
        return true;
    const QString banco = config.defaultDatabasePath();
    const QString pasta = QFileInfo(banco).absolutePath();
    if (!QDir().mkpath(pasta)) {
        Msg::error(QStringLiteral("Não foi possível criar a pasta de dados: ") + pasta);
        return false;
    }
    if (!QFileInfo::exists(banco)) {
        const QString provisorio = banco + QStringLiteral(".novo");
        QFile::remove(provisorio);
        try {
            DatabaseScripts::createDatabase(provisorio);
            if (!QFile::rename(provisorio, banco))
                throw DbError(QStringLiteral("o arquivo novo não pôde ser renomeado"));
        } catch (const std::exception& e) {
            QFile::remove(provisorio);
            Msg::error(QStringLiteral("Não foi possível criar o banco de dados em: ") + banco + QLatin1Char('\n')
                       + Msg::errorText(e));
            return false;
        }
        qCInfo(lcInicio).noquote() << "banco de dados criado em" << banco;
    }
    config.createIfMissing();
    if (!config.exists()) {
        Msg::error(QStringLiteral("Não foi possível gravar o arquivo de configuração: ") + config.path());
        return false;
    }
    return true;
}

} // namespace FirstStart
