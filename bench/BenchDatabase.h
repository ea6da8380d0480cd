#pragma once
// A fresh database in a temporary folder, opened the way the application
// opens its own (configuration file naming it, data module as `dm`), for the
// benchmark programs that time whole screens.

#include "session/AppConfig.h"
#include "session/IniFile.h"
#include "session/Tdm.h"
#include "db/DatabaseScripts.h"

#include <QTemporaryDir>

class BenchDatabase {
public:
    BenchDatabase() : m_modulo(criar(m_pasta))
    {
        dm = &m_modulo;
        m_aberto = m_modulo.DataModuleCreate();
    }
    ~BenchDatabase()
    {
        if (dm == &m_modulo)
            dm = nullptr;
    }
    BenchDatabase(const BenchDatabase&) = delete;
    BenchDatabase& operator=(const BenchDatabase&) = delete;

    bool aberto() const { return m_aberto; }
    Tdm& modulo() { return m_modulo; }

private:
    // Creates the database and the configuration file; gives the folder the
    // data module reads them from.
    static QString criar(const QTemporaryDir& pasta)
    {
        const QString banco = pasta.filePath(QStringLiteral("BENCH.FDB"));
        DatabaseScripts::createDatabase(banco);
        IniFile::write(AppConfig(pasta.path()).path(), AppConfig::Section, AppConfig::DatabaseKey, banco);
        return pasta.path();
    }

    QTemporaryDir m_pasta;
    Tdm m_modulo;
    bool m_aberto = false;
};
