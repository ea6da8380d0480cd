#include "tests/support/ServidorDeTeste.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace {
const QString FirebirdLib = QStringLiteral("/usr/lib/x86_64-linux-gnu/firebird/3.0");
const QString ServerBinary = QStringLiteral("/usr/sbin/firebird");
const QString SystemSecurityDb = QStringLiteral("/var/lib/firebird/3.0/system/security3.fdb");

int portaLivre()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}
} // namespace

QProcessEnvironment ServidorDeTeste::ambiente() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FIREBIRD"), m_raiz.path());
    env.insert(QStringLiteral("FIREBIRD_LOCK"), m_raiz.filePath(QStringLiteral("lock")));
    env.insert(QStringLiteral("FIREBIRD_TMP"), m_raiz.filePath(QStringLiteral("tmp")));
    return env;
}

bool ServidorDeTeste::aceita() const
{
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, quint16(m_porta));
    return s.waitForConnected(500);
}

bool ServidorDeTeste::iniciar(QString* erro)
{
    const auto falhou = [erro](const QString& motivo) {
        *erro = motivo;
        return false;
    };
    if (!QFile::exists(ServerBinary))
        return falhou(QStringLiteral("firebird3.0-server is not installed (scripts/common.sh installs it)"));
    if (!QFile::exists(SystemSecurityDb))
        return falhou(QStringLiteral("the server package's security database is missing"));
    if (!m_raiz.isValid())
        return falhou(QStringLiteral("no temporary folder"));
    const QDir raiz(m_raiz.path());
    for (const char* nome : {"plugins", "intl", "UDF", "plugins.conf", "firebird.msg"})
        if (!QFile::link(FirebirdLib + QLatin1Char('/') + QLatin1String(nome), raiz.filePath(QLatin1String(nome))))
            return falhou(QStringLiteral("cannot link %1").arg(QLatin1String(nome)));
    raiz.mkpath(QStringLiteral("lock"));
    raiz.mkpath(QStringLiteral("tmp"));
    const QString seguranca = raiz.filePath(QStringLiteral("security3.fdb"));
    if (!QFile::copy(SystemSecurityDb, seguranca))
        return falhou(QStringLiteral("cannot copy the security database"));
    QFile::setPermissions(seguranca, QFile::ReadOwner | QFile::WriteOwner);
    m_porta = portaLivre();
    QFile conf(raiz.filePath(QStringLiteral("firebird.conf")));
    if (!conf.open(QIODevice::WriteOnly))
        return falhou(QStringLiteral("cannot write firebird.conf"));
    conf.write(QStringLiteral("RemoteServicePort = %1\nSecurityDatabase = %2\nServerMode = Super\n")
                   .arg(m_porta)
                   .arg(seguranca)
                   .toUtf8());
    conf.close();
    QFile(raiz.filePath(QStringLiteral("databases.conf"))).open(QIODevice::WriteOnly);

    m_senha = QString::number(QRandomGenerator::global()->generate64(), 36);
    QProcess isql;
    isql.setProcessEnvironment(ambiente());
    isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), seguranca});
    if (!isql.waitForStarted())
        return falhou(QStringLiteral("isql-fb (firebird3.0-utils) did not start"));
    isql.write(QStringLiteral("CREATE OR ALTER USER SYSDBA PASSWORD '%1' USING PLUGIN Srp; COMMIT; QUIT;\n")
                   .arg(m_senha)
                   .toUtf8());
    isql.closeWriteChannel();
    if (!isql.waitForFinished(60000) || isql.exitCode() != 0)
        return falhou(QString::fromLocal8Bit(isql.readAllStandardError()));
    return ligar(erro);
}

bool ServidorDeTeste::ligar(QString* erro)
{
    m_servidor.setProcessEnvironment(ambiente());
    m_servidor.setProcessChannelMode(QProcess::MergedChannels);
    m_servidor.start(ServerBinary, {});
    if (!m_servidor.waitForStarted()) {
        *erro = QStringLiteral("the Firebird server did not start");
        return false;
    }
    QElapsedTimer relogio;
    relogio.start();
    while (!aceita() && relogio.elapsed() < 30000 && m_servidor.state() == QProcess::Running)
        QThread::msleep(200);
    if (!aceita()) {
        *erro = QStringLiteral("the Firebird server does not listen on port %1: %2")
                    .arg(m_porta)
                    .arg(QString::fromLocal8Bit(m_servidor.readAll()));
        return false;
    }
    return true;
}

void ServidorDeTeste::desligar()
{
    if (m_servidor.state() == QProcess::NotRunning)
        return;
    m_servidor.kill();
    m_servidor.waitForFinished(10000);
}
