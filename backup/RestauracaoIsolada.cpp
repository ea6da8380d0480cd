#include "backup/RestauracaoIsolada.h"

#include "data/DbError.h"
#include "data/MotorEmbarcado.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace RestauracaoIsolada {

QString argumento()
{
    return QStringLiteral("--restaurar-em-arquivo-novo");
}

QString programa()
{
    const QString caminho =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("lumerio-copia-seguranca"));
    return QFileInfo(caminho).isExecutable() ? caminho : QString();
}

void restaurar(const QString& programa, const QString& config, const QString& arquivo, const QString& banco,
               const FbServico::Linha& linha, const std::atomic_bool* cancelar)
{
    // The engine's shared locks of a process that crashes are never given
    // back: the helper keeps its own, so its end can't hold this process up.
    // Nothing else opens the new file while it is made.
    QTemporaryDir travas;
    if (!travas.isValid())
        throw DbError(QStringLiteral("Não foi possível criar uma pasta temporária."));
    QProcess processo;
    processo.setProcessEnvironment(MotorEmbarcado::comTravasProprias(travas.path()));
    processo.setStandardInputFile(QProcess::nullDevice());
    processo.start(programa, {argumento(), arquivo, banco, config});
    if (!processo.waitForStarted(30000))
        throw DbError(QStringLiteral("Não foi possível iniciar %1 para ler a cópia.").arg(programa));

    QByteArray pendente;
    const auto repassar = [&](bool tudo) {
        pendente += processo.readAllStandardOutput();
        qsizetype fim;
        while ((fim = pendente.indexOf('\n')) >= 0 || (tudo && !pendente.isEmpty())) {
            const QByteArray uma = fim >= 0 ? pendente.left(fim) : pendente;
            pendente.remove(0, fim >= 0 ? fim + 1 : pendente.size());
            if (linha)
                linha(QString::fromUtf8(uma));
        }
    };
    while (processo.state() != QProcess::NotRunning) {
        if (cancelar && cancelar->load()) {
            processo.kill();
            processo.waitForFinished(-1);
            QFile::remove(banco);
            throw DbError(FbServico::textoCancelado());
        }
        processo.waitForReadyRead(100);
        repassar(false);
    }
    repassar(true);
    if (processo.exitStatus() == QProcess::CrashExit) {
        QFile::remove(banco);
        throw DbError(FbServico::textoDanificada());
    }
    if (processo.exitCode() != 0) {
        QFile::remove(banco);
        const QString motivo = QString::fromUtf8(processo.readAllStandardError()).trimmed();
        throw DbError(motivo.isEmpty() ? FbServico::textoDanificada() : motivo);
    }
}

} // namespace RestauracaoIsolada
