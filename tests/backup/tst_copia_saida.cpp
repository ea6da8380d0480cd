// lumerio-copia-seguranca ends cleanly after a good copy, every time: cron
// and scripts read a crash at exit (the engine still running while the
// program goes away) as a failed copy. The tool is run 100 times.

#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QProcess>
#include <QtTest>

class TstCopiaSaida : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cemCopiasTerminamBem()
    {
        TestDatabase banco;
        banco.writeConfig();
        const QString config = QDir(banco.folder()).filePath(QStringLiteral("Config.ini"));
        QTemporaryDir destino;
        int quedas = 0;
        QStringList primeiraQueda;
        for (int i = 0; i < 100; ++i) {
            QProcess ferramenta;
            ferramenta.start(QStringLiteral(LUMERIO_COPIA_BIN), {QStringLiteral("--config"), config, destino.path()});
            QVERIFY(ferramenta.waitForFinished(60000));
            const QString saida = QString::fromUtf8(ferramenta.readAllStandardOutput());
            QVERIFY2(saida.startsWith(QStringLiteral("Cópia de segurança gravada em ")),
                     qPrintable(saida + QString::fromUtf8(ferramenta.readAllStandardError())));
            if (ferramenta.exitStatus() != QProcess::NormalExit || ferramenta.exitCode() != 0) {
                if (!quedas)
                    primeiraQueda << QStringLiteral("execução %1: %2, código %3")
                                         .arg(i + 1)
                                         .arg(ferramenta.exitStatus() == QProcess::CrashExit ? QStringLiteral("caiu")
                                                                                              : QStringLiteral("terminou"))
                                         .arg(ferramenta.exitCode());
                ++quedas;
            }
            // Each run writes its own file: the folder is emptied for the next.
            for (const QString& nome : QDir(destino.path()).entryList(QDir::Files))
                QFile::remove(QDir(destino.path()).filePath(nome));
        }
        QVERIFY2(quedas == 0, qPrintable(QStringLiteral("%1 de 100 execuções não terminaram bem; %2")
                                             .arg(quedas)
                                             .arg(primeiraQueda.join(QLatin1Char(' ')))));
    }
};

QTEST_GUILESS_MAIN(TstCopiaSaida)
#include "tst_copia_saida.moc"
