#include "session/CopiaAutomatica.h"

#include "backup/NomesCopia.h"
#include "backup/RotacaoCopias.h"
#include "session/AppConfig.h"
#include "session/ConfigCopia.h"
#include "session/CopiaSeguranca.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

namespace CopiaAutomatica {

QString pasta(const AppConfig& config)
{
    const QString escolhida = ConfigCopia::pasta(config);
    return escolhida.isEmpty() ? NomesCopia::pastaPadrao(config.databasePath()) : escolhida;
}

QString pastaProposta(const AppConfig& config)
{
    const QString escolhida = ConfigCopia::pasta(config);
    if (!escolhida.isEmpty() || !CopiaSeguranca::motorEmbarcado(config.databasePath()))
        return escolhida;
    const QString padrao = pasta(config);
    if (QDir().mkpath(padrao))
        return padrao;
    // No room for "copias" beside the database: the database's own folder.
    const QString doBanco = QFileInfo(config.databasePath()).absolutePath();
    return QFileInfo(doBanco).isDir() ? doBanco : QString();
}

namespace {
// A copy stopped by the end of the session (a shutdown, a kill) leaves its
// temporary file; one older than a day belongs to no copy still running.
void removerParciaisAntigos(const QString& destino, const QDateTime& agora)
{
    const QFileInfoList parciais = QDir(destino).entryInfoList({QStringLiteral("LUMERIO-*.fbk.parcial")}, QDir::Files);
    for (const QFileInfo& f : parciais)
        if (f.lastModified().secsTo(agora) > 24 * 3600)
            QFile::remove(f.absoluteFilePath());
}
} // namespace

Resultado aoFechar(const AppConfig& config, const QDateTime& agora)
{
    const QString banco = config.databasePath();
    // A database served by a Firebird server (whatever its host is called,
    // "localhost" too): the server writes the copies as its own user into its
    // own folders, which can't be listed or rotated from here; its copies
    // are scheduled on the server with lumerio-copia-seguranca.
    if (banco.trimmed().isEmpty() || !CopiaSeguranca::motorEmbarcado(banco))
        return Resultado::NaoSeAplica;
    const QString destino = pasta(config);
    if (!RotacaoCopias::copiaAutomaticaVencida(destino, agora))
        return Resultado::NaoVencida;
    try {
        if (ConfigCopia::pasta(config).isEmpty())
            QDir().mkpath(destino);
        removerParciaisAntigos(destino, QDateTime::currentDateTime());
        CopiaSeguranca::fazer(config, destino, NomesCopia::Tipo::Automatica, agora);
        RotacaoCopias::aplicar(destino, agora.date());
        ConfigCopia::limparFalhaAutomatica(config);
        return Resultado::Feita;
    } catch (const std::exception& e) {
        ConfigCopia::registrarFalhaAutomatica(
            config, QStringLiteral("%1|%2").arg(agora.toString(Qt::ISODate), QString::fromStdString(e.what())));
        return Resultado::Falhou;
    }
}

QString avisoPendente(const AppConfig& config)
{
    const QString falha = ConfigCopia::falhaAutomatica(config);
    if (falha.isEmpty())
        return {};
    ConfigCopia::limparFalhaAutomatica(config);
    const int barra = int(falha.indexOf(QLatin1Char('|')));
    const QDateTime quando = QDateTime::fromString(falha.left(barra), Qt::ISODate);
    const QString motivo = barra >= 0 ? falha.mid(barra + 1) : falha;
    const QString data = quando.isValid() ? QLocale().toString(quando, QStringLiteral("dd/MM/yyyy HH:mm"))
                                          : QStringLiteral("?");
    return QStringLiteral("A cópia de segurança automática de %1 falhou: %2\n"
                          "Faça uma cópia pelo menu \"Cópia de Segurança\".")
        .arg(data, motivo);
}

} // namespace CopiaAutomatica
