#pragma once
// Config.ini next to the executable: section "CONEXÃO" names the database
// file ("BancoDeDados") and holds the database credentials ("Usuario",
// "Senha"), so no password lives in the program.

#include <QString>

class AppConfig {
public:
    explicit AppConfig(const QString& folder);

    static const QString Section;        // "CONEXÃO"
    static const QString DatabaseKey;    // "BancoDeDados"
    static const QString UserKey;        // "Usuario"
    static const QString PasswordKey;    // "Senha"

    QString path() const { return m_path; }
    bool exists() const;
    // Writes a new file with the default database path and credentials.
    // Does nothing when the file exists.
    void createIfMissing() const;
    QString defaultDatabasePath() const;

    // Empty when the key (or the file) is missing.
    QString databasePath() const;
    // Whether the database named is a file of this machine that is not there
    // (a server's path can only be checked by connecting).
    bool localDatabaseMissing() const;
    QString userName() const;   // "sysdba" when missing
    // The server's password kept apart (session/SenhaServidor.h) when
    // there is one, else the "Senha" key.
    QString password() const;

private:
    QString m_folder;
    QString m_path;
};
