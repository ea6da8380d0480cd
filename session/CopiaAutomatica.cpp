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
    // A database on another machine: the server's folders can't be listed
    // from here to keep the rotation; its copies are scheduled on the server.
    if (banco.trimmed().isEmpty() || !CopiaSeguranca::arquivosNestaMaquina(banco))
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
