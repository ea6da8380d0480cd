// The restore of a copy without a checksum runs in a helper process: how its
// end (a crash, a refusal, a cancellation, success) comes back to the program.
// Stand-in helpers (small shell scripts) play each end.

#include "backup/FbServico.h"
#include "backup/RestauracaoIsolada.h"
#include "data/DbError.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <thread>

class TstRestauracaoIsolada : public QObject {
    Q_OBJECT
    QTemporaryDir pasta;

    // A helper that writes the new file ($3), says two lines, then runs `fim`.
    QString ajudante(const QString& fim)
    {
        const QString caminho = pasta.filePath(QStringLiteral("ajudante-%1.sh").arg(qHash(fim)));
        QFile f(caminho);
        if (!f.open(QIODevice::WriteOnly))
            return {};
        f.write(QStringLiteral("#!/bin/sh\necho parcial > \"$3\"\necho 'gbak: restoring table X'\necho 'gbak: ç'\n%1\n")
                    .arg(fim)
                    .toUtf8());
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return caminho;
    }

private Q_SLOTS:
    void fimDoAjudante_data()
    {
        QTest::addColumn<QString>("fim");
        QTest::addColumn<QString>("erro");  // empty: the restore went through
        QTest::newRow("termina bem") << QStringLiteral("exit 0") << QString();
        QTest::newRow("cai (motor quebrou)") << QStringLiteral("kill -SEGV $$") << FbServico::textoDanificada();
        QTest::newRow("recusa com motivo") << QStringLiteral("echo 'a cópia está incompleta' >&2; exit 1")
                                           << QStringLiteral("a cópia está incompleta");
        QTest::newRow("recusa calada") << QStringLiteral("exit 1") << FbServico::textoDanificada();
    }
    void fimDoAjudante()
    {
        QFETCH(QString, fim);
        QFETCH(QString, erro);
        const QString novo = pasta.filePath(QStringLiteral("NOVO.FDB"));
        QFile::remove(novo);
        QStringList linhas;
        QString recebido;
        try {
            RestauracaoIsolada::restaurar(ajudante(fim), pasta.filePath(QStringLiteral("Config.ini")),
                                          QStringLiteral("copia.fbk"), novo,
                                          [&](const QString& l) { linhas << l; });
        } catch (const DbError& e) {
            recebido = e.message();
        }
        QCOMPARE(recebido, erro);
        QCOMPARE(linhas, (QStringList{QStringLiteral("gbak: restoring table X"), QStringLiteral("gbak: ç")}));
        // A half file never stays behind a failure.
        QCOMPARE(QFile::exists(novo), erro.isEmpty());
    }

    // "Cancelar" while the helper works: it is stopped and its file removed.
    void cancelar()
    {
        const QString novo = pasta.filePath(QStringLiteral("CANCELADO.FDB"));
        std::atomic_bool cancelado{false};
        std::thread botao([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            cancelado = true;
        });
        QString recebido;
        try {
            RestauracaoIsolada::restaurar(ajudante(QStringLiteral("sleep 30")), QString(), QStringLiteral("c.fbk"), novo,
                                          {}, &cancelado);
        } catch (const DbError& e) {
            recebido = e.message();
        }
        botao.join();
        QCOMPARE(recebido, FbServico::textoCancelado());
        QVERIFY(!QFile::exists(novo));
    }
};

QTEST_GUILESS_MAIN(TstRestauracaoIsolada)
#include "tst_restauracao_isolada.moc"
