// The rules of the backup files that need no database: names, the rotation
// of the automatic copies over a simulated year of daily closings, and the
// reading of the engine's verbose lines into progress.

#include "backup/NomesCopia.h"
#include "backup/ProgressoServico.h"
#include "backup/RotacaoCopias.h"
#include "backup/FbServico.h"
#include "backup/SomaVerificacao.h"
#include "data/DatabaseAddress.h"
#include "data/FbConnection.h"
#include "session/CopiaSeguranca.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// The slots share no state beyond the locale pinned once in initTestCase, and each works only on
// strings or a temporary folder.
class TstCopiaRegras : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // progresso expects "10.000" for ten thousand records, and that digit grouping depends on the
    // locale.
    void initTestCase() { pinTestLocale(); }

    void nomes_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<bool>("valido");
        QTest::addColumn<bool>("automatica");
        QTest::addColumn<QDateTime>("momento");
        // A name reads as YYYY-MM-DD-HHMM, so 2026-12-13-1830 is 13/12/2026 at 18:30.
        const QDateTime m(QDate(2026, 12, 13), QTime(18, 30));
        QTest::newRow("manual") << "LUMERIO-2026-12-13-1830.fbk" << true << false << m;
        QTest::newRow("automática") << "LUMERIO-AUTO-2026-12-13-1830.fbk" << true << true << m;
        // A trailing -2 marks a second copy made in the same minute, and it reads back the same
        // moment.
        QTest::newRow("segunda do minuto") << "LUMERIO-AUTO-2026-12-13-1830-2.fbk" << true << true << m;
        // Invalid rows carry an empty QDateTime, which is never compared because the moment is
        // checked only when the name is valid.
        QTest::newRow("renomeada à mão") << "copia do natal.fbk" << false << false << QDateTime();
        QTest::newRow("parcial") << "LUMERIO-AUTO-2026-12-13-1830.fbk.parcial" << false << false << QDateTime();
        // The pattern alone is not enough: 30 February has no date, so the name is rejected.
        QTest::newRow("data impossível") << "LUMERIO-AUTO-2026-02-30-1830.fbk" << false << false << QDateTime();
        QTest::newRow("outra extensão") << "LUMERIO-AUTO-2026-12-13-1830.pdf" << false << false << QDateTime();
    }
    void nomes()
    {
        QFETCH(QString, nome);
        QFETCH(bool, valido);
        QFETCH(bool, automatica);
        QFETCH(QDateTime, momento);
        const auto lido = NomesCopia::momentoDoNome(nome);
        QCOMPARE(lido.has_value(), valido);
        if (valido)
            QCOMPARE(*lido, momento);
        // Checked on every row: none of the invalid names counts as automatic.
        QCOMPARE(NomesCopia::ehAutomatica(nome), automatica);
    }

    void nomesDeArquivo()
    {
        const QDateTime m(QDate(2026, 12, 13), QTime(18, 30));
        QCOMPARE(NomesCopia::nomeArquivo(m, NomesCopia::Tipo::Manual), QStringLiteral("LUMERIO-2026-12-13-1830.fbk"));
        // The moment goes between the file's base name and its extension, and the folder and the
        // upper-case .FDB are kept.
        QCOMPARE(NomesCopia::nomeAntesDaRestauracao(QStringLiteral("/home/ana/DADOS/DADOS.FDB"), m),
                 QStringLiteral("/home/ana/DADOS/DADOS-antes-da-restauracao-2026-12-13-1830.FDB"));
        // A server prefix such as "srv:" stays in front untouched.
        QCOMPARE(NomesCopia::nomeAntesDaRestauracao(QStringLiteral("srv:/dados/DADOS.FDB"), m),
                 QStringLiteral("srv:/dados/DADOS-antes-da-restauracao-2026-12-13-1830.FDB"));
        QCOMPARE(NomesCopia::pastaPadrao(QStringLiteral("/home/ana/DADOS/DADOS.FDB")),
                 QStringLiteral("/home/ana/DADOS/copias"));
    }

    void destinos_data()
    {
        QTest::addColumn<QString>("banco");
        QTest::addColumn<QString>("servidor");
        QTest::addColumn<QString>("caminho");
        QTest::newRow("arquivo") << "/home/ana/DADOS.FDB" << "" << "/home/ana/DADOS.FDB";
        QTest::newRow("servidor") << "servidor:/caminho/DADOS.FDB" << "servidor" << "/caminho/DADOS.FDB";
        QTest::newRow("porta") << "servidor/3051:/caminho/DADOS.FDB" << "servidor/3051" << "/caminho/DADOS.FDB";
        QTest::newRow("inet") << "inet://servidor:3051//caminho/DADOS.FDB" << "inet://servidor:3051"
                              << "/caminho/DADOS.FDB";
        QTest::newRow("localhost e porta") << "localhost/3391:/srv/DADOS.FDB" << "localhost/3391" << "/srv/DADOS.FDB";
        // The outer blanks of this row are trimmed before the split.
        QTest::newRow("127.0.0.1") << " 127.0.0.1:/srv/DADOS.FDB " << "127.0.0.1" << "/srv/DADOS.FDB";
        // The colons inside the brackets belong to the IPv6 address, so the split is at the colon
        // after the port.
        QTest::newRow("ipv6 e porta") << "[::1]/3050:/srv/DADOS.FDB" << "[::1]/3050" << "/srv/DADOS.FDB";
        // A drive letter's colon and a colon inside a folder name do not make a server.
        QTest::newRow("letra de unidade") << "C:\\Dados\\DADOS.FDB" << "" << "C:\\Dados\\DADOS.FDB";
        QTest::newRow("dois-pontos numa pasta") << "/srv/a:b/DADOS.FDB" << "" << "/srv/a:b/DADOS.FDB";
    }
    void destinos()
    {
        QFETCH(QString, banco);
        QFETCH(QString, servidor);
        QFETCH(QString, caminho);
        const FbServico::Destino d = FbServico::destinoDe(banco);
        QCOMPARE(d.servidor, servidor);
        QCOMPARE(d.caminho, caminho);
    }

    // A server is a server whatever it is called: its files are the
    // server's (written as its own user), never this process's; only a
    // plain path is the embedded engine's. One reading of the string gives
    // the same server back with another path on it.
    void servidorComQualquerNome_data()
    {
        QTest::addColumn<QString>("banco");
        QTest::addColumn<bool>("embarcado");
        QTest::addColumn<QString>("vizinho");
        QTest::newRow("arquivo") << "/home/ana/DADOS.FDB" << true << "/home/ana/X.FDB";
        QTest::newRow("relativo") << "DADOS/DADOS.FDB" << true << "/home/ana/X.FDB";
        QTest::newRow("letra de unidade") << "C:\\Dados\\DADOS.FDB" << true << "/home/ana/X.FDB";
        QTest::newRow("localhost") << "localhost:/srv/DADOS.FDB" << false << "localhost:/home/ana/X.FDB";
        QTest::newRow("localhost e porta") << "localhost/3391:/srv/DADOS.FDB" << false << "localhost/3391:/home/ana/X.FDB";
        QTest::newRow("127.0.0.1 e porta") << "127.0.0.1/3391:/srv/DADOS.FDB" << false << "127.0.0.1/3391:/home/ana/X.FDB";
        QTest::newRow("nome da máquina") << "caixa-01:/srv/DADOS.FDB" << false << "caixa-01:/home/ana/X.FDB";
        QTest::newRow("inet") << "inet://localhost:3391//srv/DADOS.FDB" << false << "inet://localhost:3391//home/ana/X.FDB";
    }
    void servidorComQualquerNome()
    {
        QFETCH(QString, banco);
        QFETCH(bool, embarcado);
        QFETCH(QString, vizinho);
        // The three functions read the same string, and on each row they must agree on whether it
        // is an embedded file.
        QCOMPARE(CopiaSeguranca::motorEmbarcado(banco), embarcado);
        QCOMPARE(FbConnection::namesLocalFile(banco), embarcado);
        QCOMPARE(DatabaseAddress::parse(banco).withPath(QStringLiteral("/home/ana/X.FDB")), vizinho);
    }

    // A year of closings, one or two a day, with the rotation after each
    // copy: at the end exactly the last seven days and the newest copy of
    // each earlier month of the twelve remain, and hand-made copies were
    // never touched.
    void rotacaoDeUmAno()
    {
        QTemporaryDir pasta;
        // A manual name, a free name and an AUTO name without a date: the rotation must leave all
        // three in place.
        const QStringList aMao = {QStringLiteral("LUMERIO-2026-01-05-1000.fbk"), QStringLiteral("minha copia.fbk"),
                                  QStringLiteral("LUMERIO-AUTO-velha.fbk")};
        for (const QString& nome : aMao)
            QVERIFY(QFile(pasta.filePath(nome)).open(QIODevice::WriteOnly));
        // Last year's automatic copies: beyond the twelve months by the end.
        for (int mes = 1; mes <= 12; ++mes)
            QVERIFY(QFile(pasta.filePath(NomesCopia::nomeArquivo(QDateTime(QDate(2025, mes, 28), QTime(9, 0)),
                                                                  NomesCopia::Tipo::Automatica)))
                        .open(QIODevice::WriteOnly));
        int feitas = 0;
        for (QDate dia(2026, 1, 1); dia.year() == 2026; dia = dia.addDays(1)) {
            // Closed at noon and again in the evening; some days not at all.
            if (dia.dayOfWeek() == 7)
                continue;
            // Only the noon closing makes a copy. Since feitas ends at one copy per open day, a
            // copy made earlier the same day keeps the 19:45 check false.
            for (const QTime hora : {QTime(12, 0), QTime(19, 45)}) {
                const QDateTime agora(dia, hora);
                if (!RotacaoCopias::copiaAutomaticaVencida(pasta.path(), agora))
                    continue;
                const QString nova = NomesCopia::nomeArquivo(agora, NomesCopia::Tipo::Automatica);
                QVERIFY(QFile(pasta.filePath(nova)).open(QIODevice::WriteOnly));
                // Each copy gets its checksum file beside it, so the final list shows checksums
                // leaving and staying with their copies.
                QVERIFY(QFile(pasta.filePath(SomaVerificacao::arquivoDaSoma(nova))).open(QIODevice::WriteOnly));
                ++feitas;
                RotacaoCopias::aplicar(pasta.path(), dia);
                // The "2" after AUTO- counts only dated automatic copies, so
                // LUMERIO-AUTO-velha.fbk stays out of the count.
                const int automaticas = int(QDir(pasta.path()).entryList({QStringLiteral("LUMERIO-AUTO-2*.fbk")}).size());
                // The bound must hold after every single rotation, not only at the end. The moment
                // in the message names the run that broke it.
                QVERIFY2(automaticas <= RotacaoCopias::DiasGuardados + RotacaoCopias::MesesGuardados,
                         qPrintable(agora.toString()));
            }
        }
        // 1 January 2026 is a Thursday, so the year has 52 Sundays and 313 open days.
        QCOMPARE(feitas, 365 - 52); // one per day, Sundays closed
        // A checksum left alone by a copy removed by hand goes too; one of a
        // hand-made copy stays.
        QVERIFY(QFile(pasta.filePath(QStringLiteral("LUMERIO-AUTO-2026-12-20-1200.fbk.sha256"))).open(QIODevice::WriteOnly));
        // This checksum belongs to the hand-made manual copy and must survive. The one before it
        // has no copy left and must go.
        QVERIFY(QFile(pasta.filePath(QStringLiteral("LUMERIO-2026-01-05-1000.fbk.sha256"))).open(QIODevice::WriteOnly));
        RotacaoCopias::aplicar(pasta.path(), QDate(2026, 12, 31));
        QStringList esperadas;
        // The last seven days with a copy (Sunday 27/12 has none).
        for (const int d : {24, 25, 26, 28, 29, 30, 31})
            esperadas << NomesCopia::nomeArquivo(QDateTime(QDate(2026, 12, d), QTime(12, 0)), NomesCopia::Tipo::Automatica);
        // The newest copy of January to November 2026.
        for (int mes = 1; mes <= 11; ++mes) {
            // The last open day of each month, stepping back past a Sunday. For example, 31 May
            // 2026 is a Sunday, so May keeps the copy of the 30th at noon.
            QDate ultimo(2026, mes, QDate(2026, mes, 1).daysInMonth());
            while (ultimo.dayOfWeek() == 7)
                ultimo = ultimo.addDays(-1);
            esperadas << NomesCopia::nomeArquivo(QDateTime(ultimo, QTime(12, 0)), NomesCopia::Tipo::Automatica);
        }
        // The loop runs over a copy of the list because it appends to esperadas while walking it.
        // None of the 2025 copies appears among the expected files.
        for (const QString& e : QStringList(esperadas))
            esperadas << SomaVerificacao::arquivoDaSoma(e);
        esperadas << aMao << QStringLiteral("LUMERIO-2026-01-05-1000.fbk.sha256");
        esperadas.sort();
        // Only files are listed, so no . or .. entries reach the comparison.
        QStringList restantes = QDir(pasta.path()).entryList(QDir::Files);
        restantes.sort();
        QCOMPARE(restantes, esperadas);
    }

    void progresso()
    {
        ProgressoServico p;
        // Two "writing table" lines give the total of 2, and the column line is not a table. The
        // data lines then make PARCELA the current table, and its "records written" line gives the
        // count.
        const QStringList linhas = {
            QStringLiteral("gbak:readied database /x/DADOS.FDB for backup"),
            QStringLiteral("gbak:writing tables"),
            QStringLiteral("gbak:    writing table CLIENTE"),
            QStringLiteral("gbak:         writing column ID"),
            QStringLiteral("gbak:    writing table PARCELA"),
            QStringLiteral("gbak:writing stored procedures"),
            QStringLiteral("gbak:    writing data for table CLIENTE"),
            QStringLiteral("gbak:20 records written"),
            QStringLiteral("gbak:    writing data for table PARCELA"),
            QStringLiteral("gbak:10000 records written"),
        };
        for (const QString& l : linhas)
            p.ler(l);
        QCOMPARE(p.tabelasTotal(), 2);
        QCOMPARE(p.tabelaAtual(), QStringLiteral("PARCELA"));
        QCOMPARE(p.percentual(), 50);
        // false gives the backup wording "Copiando" and true the restore wording "Restaurando".
        // The 10000 records are shown with a dot grouping the thousands.
        QCOMPARE(p.texto(false), QStringLiteral("Copiando a tabela PARCELA (2 de 2): 10.000 registros"));
        ProgressoServico r;
        r.ler(QStringLiteral("gbak:restoring table CLIENTE"));
        r.ler(QStringLiteral("gbak:    restoring data for table CLIENTE"));
        // No "records written" line came for CLIENTE, so the count is 0. Its one "restoring table"
        // line makes the total 1.
        QCOMPARE(r.texto(true), QStringLiteral("Restaurando a tabela CLIENTE (1 de 1): 0 registros"));
    }
};

// The tests need no GUI, so no widget application is created.
QTEST_GUILESS_MAIN(TstCopiaRegras)
#include "tst_copia_regras.moc"
