#include "session/AppConfig.h"

#include "session/IniFile.h"
#include "session/SenhaServidor.h"
#include "data/FbConnection.h"

#include <QDir>
#include <QFileInfo>

const QString AppConfig::Section = QStringLiteral("CONEXÃO");
const QString AppConfig::DatabaseKey = QStringLiteral("BancoDeDados");
const QString AppConfig::UserKey = QStringLiteral("Usuario");
const QString AppConfig::PasswordKey = QStringLiteral("Senha");

// Credentials a new installation starts with; an administrator changes them
// in Config.ini together with the server's.
static const char* const kDefaultUser = "sysdba";
static const char* const kDefaultPassword = "quiltvane";

AppConfig::AppConfig(const QString& folder)
    : m_folder(QDir(folder).absolutePath()), m_path(QDir(m_folder).filePath(QStringLiteral("Config.ini")))
{
}

bool AppConfig::exists() const
{
    return QFileInfo::exists(m_path);
}

QString AppConfig::defaultDatabasePath() const
{
    return QDir::toNativeSeparators(QDir(m_folder).filePath(QStringLiteral("DADOS/DADOS.FDB")));
}

void AppConfig::createIfMissing() const
{
    if (exists())
        return;
    IniFile::write(m_path, Section, DatabaseKey, defaultDatabasePath());
    IniFile::write(m_path, Section, UserKey, QString::fromLatin1(kDefaultUser));
    IniFile::write(m_path, Section, PasswordKey, QString::fromLatin1(kDefaultPassword));
}

QString AppConfig::databasePath() const
{
    return IniFile::read(m_path, Section, DatabaseKey).value_or(QString());
}

QString AppConfig::userName() const
{
    return IniFile::read(m_path, Section, UserKey).value_or(QString::fromLatin1(kDefaultUser));
}

QString AppConfig::password() const
{
    // A server's password saved from the connection window lives apart,
    // readable only by this user; an older Config.ini may still hold one.
    if (const auto guardada = SenhaServidor::ler(*this))
        return *guardada;
    return IniFile::read(m_path, Section, PasswordKey).value_or(QString());
}

bool AppConfig::localDatabaseMissing() const
{
    const QString path = databasePath();
    return FbConnection::namesLocalFile(path) && !QFileInfo(path).isFile();
}
