#include "session/ConfigCopia.h"

#include "session/AppConfig.h"
#include "session/IniFile.h"

namespace ConfigCopia {

const QString Secao = QStringLiteral("CÓPIA DE SEGURANÇA");

namespace {
const QString ChavePasta = QStringLiteral("Pasta");
const QString ChaveFalha = QStringLiteral("FalhaAutomatica");

QString ler(const AppConfig& config, const QString& chave)
{
    return IniFile::read(config.path(), Secao, chave).value_or(QString());
}
} // namespace

QString pasta(const AppConfig& config)
{
    return ler(config, ChavePasta);
}

bool lembrarPasta(const AppConfig& config, const QString& p)
{
    // A line break would start a key of its own in the file.
    for (const QChar c : p)
        if (c.category() == QChar::Other_Control)
            return false;
    return IniFile::write(config.path(), Secao, ChavePasta, p);
}

QString falhaAutomatica(const AppConfig& config)
{
    return ler(config, ChaveFalha);
}

void registrarFalhaAutomatica(const AppConfig& config, const QString& motivo)
{
    // One line in the file, whatever the engine's text holds.
    IniFile::write(config.path(), Secao, ChaveFalha, motivo.simplified());
}

void limparFalhaAutomatica(const AppConfig& config)
{
    if (!falhaAutomatica(config).isEmpty())
        IniFile::write(config.path(), Secao, ChaveFalha, QString());
}

} // namespace ConfigCopia
