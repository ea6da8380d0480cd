#include "session/ConfigCopia.h"

#include "session/AppConfig.h"
#include "session/IniFile.h"
#include "data/DbError.h"

namespace ConfigCopia {

const QString Secao = QStringLiteral("CÓPIA DE SEGURANÇA");

namespace {
const QString ChavePasta = QStringLiteral("Pasta");
const QString ChaveFalha = QStringLiteral("FalhaAutomatica");
const QString ChaveRestauracao = QStringLiteral("RestauracaoPendente");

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

QString restauracaoPendente(const AppConfig& config)
{
    return ler(config, ChaveRestauracao);
}

void registrarRestauracaoPendente(const AppConfig& config, const QString& guardado)
{
    if (!IniFile::write(config.path(), Secao, ChaveRestauracao, guardado.simplified()))
        throw DbError(QStringLiteral("Não foi possível gravar em %1; nada foi alterado.").arg(config.path()));
}

void limparRestauracaoPendente(const AppConfig& config)
{
    if (!restauracaoPendente(config).isEmpty())
        IniFile::write(config.path(), Secao, ChaveRestauracao, QString());
}

} // namespace ConfigCopia
