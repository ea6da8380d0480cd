// Start of the data module: Config.ini, the file check, the connection and
// its error boxes; keys from generators; reconnecting; signing in.

#include "session/AppConfig.h"
#include "session/AppExit.h"
#include "session/FirstStart.h"
#include "session/IniFile.h"
#include "session/PasswordHash.h"
#include "session/Tdm.h"
#include "data/FbConnection.h"
#include "data/Clock.h"
#include "tests/support/TestDatabase.h"
#include "ui/MessageService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

class TestDataModule : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { AppExit::reset(); }

    void createsConfigWithDefaultPathAndConnects()
    {
        // No Config.ini, and a database at the default place.
        TestDatabase db;
        QDir(db.folder()).mkpath(QStringLiteral("DADOS"));
        QVERIFY(QFile::copy(db.path(), db.folder() + QStringLiteral("/DADOS/DADOS.FDB")));
        RecordingMessageService boxes;
        Tdm module(db.folder());
        QVERIFY(module.DataModuleCreate());
        QVERIFY(boxes.shown().isEmpty());
        QVERIFY(module.Conexao->isOpen());
        QVERIFY(module.cdsEmpresa->isActive());

        QFile ini(db.folder() + QStringLiteral("/Config.ini"));
        QVERIFY(ini.open(QIODevice::ReadOnly));
        const QByteArray bytes = ini.readAll();
        QVERIFY(bytes.contains("[CONEX\xC3\x83O]")); // UTF-8 "Ã"
        QVERIFY(bytes.contains("BancoDeDados=" + QDir::toNativeSeparators(db.folder() + "/DADOS/DADOS.FDB").toUtf8()));
    }

    void readsConfigSavedInLatin1()
    {
        QTemporaryDir dir;
        QFile f(dir.filePath(QStringLiteral("Config.ini")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[CONEX\xC3O]\r\nBancoDeDados=C:\\Dados\\Sal\xE3o.FDB\r\n");
        f.close();
        QCOMPARE(AppConfig(dir.path()).databasePath(), QStringLiteral("C:\\Dados\\Salão.FDB"));
    }

    void localFileOrServerPath_data()
    {
        QTest::addColumn<QString>("database");
        QTest::addColumn<bool>("local");
        QTest::newRow("absolute") << "/dados/DADOS.FDB" << true;
        QTest::newRow("relative") << "DADOS.FDB" << true;
        QTest::newRow("windows drive") << "C:\\Dados\\DADOS.FDB" << true;
        QTest::newRow("colon in a folder name") << "/srv/a:b/DADOS.FDB" << true;
        QTest::newRow("host") << "localhost:/caminho/DADOS.FDB" << false;
        QTest::newRow("host and port") << "192.168.0.10/3051:/caminho/DADOS.FDB" << false;
        QTest::newRow("alias on a server") << "servidor:DADOS" << false;
        QTest::newRow("inet url") << "inet://servidor/caminho/DADOS.FDB" << false;
        QTest::newRow("windows share") << "\\\\servidor\\dados\\DADOS.FDB" << false;
    }
    void localFileOrServerPath()
    {
        QFETCH(QString, database);
        QFETCH(bool, local);
        QCOMPARE(FbConnection::namesLocalFile(database), local);
    }

    void startFailuresShowTheirBoxAndEnd_data()
    {
        QTest::addColumn<QString>("configured");
        QTest::addColumn<QString>("message");
        QTest::newRow("key missing") << "<no key>" << "Arquivo do banco de dados não encontrado em: ";
        // A server path is no local file: the connection reports what is wrong.
        QTest::newRow("server prefix") << "127.0.0.1/1:/srv/DADOS.FDB" << "Erro ao conectar no banco de dados:\n";
        QTest::newRow("missing file") << "/nao/existe/DADOS.FDB"
                                      << "Arquivo do banco de dados não encontrado em: /nao/existe/DADOS.FDB";
        QTest::newRow("not a database") << "<text file>" << "Erro ao conectar no banco de dados:\n";
    }
    void startFailuresShowTheirBoxAndEnd()
    {
        QFETCH(QString, configured);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString ini = AppConfig(dir.path()).path();
        if (configured == QLatin1String("<no key>")) {
            IniFile::write(ini, AppConfig::Section, QStringLiteral("Outro"), QStringLiteral("x"));
        } else if (configured == QLatin1String("<text file>")) {
            const QString path = dir.filePath(QStringLiteral("DADOS.FDB"));
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("isto nao e um banco");
            f.close();
            IniFile::write(ini, AppConfig::Section, AppConfig::DatabaseKey, path);
        } else {
            IniFile::write(ini, AppConfig::Section, AppConfig::DatabaseKey, configured);
        }
        RecordingMessageService boxes;
        Tdm module(dir.path());
        QVERIFY(!module.DataModuleCreate());
        QVERIFY(AppExit::requested());
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.shown().first().kind, MessageService::Kind::Error);
        if (message.endsWith(QLatin1Char('\n')))
            QVERIFY2(boxes.lastText().startsWith(message) && boxes.lastText().size() > message.size(),
                     qPrintable(boxes.lastText()));
        else
            QCOMPARE(boxes.lastText(), message);
        QVERIFY(!module.Conexao->isOpen());
    }

    // An installed program's first start: the user's data folder, a new
    // database with the first-run user and the agenda's hours, Config.ini
    // naming it. A provisional file left by a start cut short is replaced.
    void installedFirstStartMakesItsDatabase()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("casa/.local/share/Lumerio"));
        const QString banco = folder + QStringLiteral("/DADOS/DADOS.FDB");
        QDir().mkpath(folder + QStringLiteral("/DADOS"));
        QFile cut(banco + QStringLiteral(".novo"));
        QVERIFY(cut.open(QIODevice::WriteOnly));
        cut.write("metade de um banco");
        cut.close();

        RecordingMessageService boxes;
        Tdm module(folder);
        QVERIFY(FirstStart::prepare(module.config()));
        QVERIFY(module.DataModuleCreate());
        QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.lastText()));
        QVERIFY(QFileInfo(banco).isFile());
        QVERIFY(!QFile::exists(banco + QStringLiteral(".novo")));
        QCOMPARE(module.config().databasePath(), banco);
        QVERIFY(module.UsuarioPadraoDisponivel());
        QVERIFY(scalar(*module.Conexao, QStringLiteral("SELECT COUNT(*) FROM HORA")).toInt() > 0);
    }

    // What the first start finds is left as it is: a database named by an
    // existing Config.ini is never made in its place, and an existing file at
    // the default path is never replaced.
    void installedFirstStartLeavesExistingFilesAlone_data()
    {
        QTest::addColumn<QString>("found");
        QTest::addColumn<QString>("message");
        QTest::newRow("Config.ini, no database") << "config" << "Arquivo do banco de dados não encontrado em: <banco>";
        QTest::newRow("a file at the default path") << "file" << "Erro ao conectar no banco de dados:\n";
        QTest::newRow("a file where the folder goes") << "blocked" << "Não foi possível criar a pasta de dados: <pasta>";
    }
    void installedFirstStartLeavesExistingFilesAlone()
    {
        QFETCH(QString, found);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("Lumerio"));
        const QString pasta = folder + QStringLiteral("/DADOS");
        const QString banco = pasta + QStringLiteral("/DADOS.FDB");
        const QByteArray junk = "isto nao e um banco";
        QDir().mkpath(found == QLatin1String("file") ? pasta : folder);
        if (found == QLatin1String("config")) {
            AppConfig(folder).createIfMissing();
        } else {
            QFile f(found == QLatin1String("file") ? banco : pasta);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(junk);
        }
        RecordingMessageService boxes;
        Tdm module(folder);
        QVERIFY(!FirstStart::prepare(module.config()) || !module.DataModuleCreate());
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.shown().first().kind, MessageService::Kind::Error);
        message.replace(QStringLiteral("<banco>"), banco).replace(QStringLiteral("<pasta>"), pasta);
        if (message.endsWith(QLatin1Char('\n')))
            QVERIFY2(boxes.lastText().startsWith(message), qPrintable(boxes.lastText()));
        else
            QCOMPARE(boxes.lastText(), message);
        if (found == QLatin1String("file")) {
            QFile f(banco);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), junk);
        } else {
            QVERIFY(!QFileInfo(banco).isFile());
        }
    }

    void generatorsAndReconnect()
    {
        TestSession s;
        const int a = s.dm().GerarNovoID(QStringLiteral("GEN_CLIENTE_ID"));
        const int b = s.dm().GerarNovoID(QStringLiteral("GEN_CLIENTE_ID"));
        QCOMPARE(b, a + 1);
        QVERIFY_THROWS_EXCEPTION(std::exception, s.dm().GerarNovoID(QStringLiteral("GEN_NAO_EXISTE")));

        s.dm().sqlBusca->setSql(QStringLiteral("SELECT 1 AS X FROM RDB$DATABASE"));
        s.dm().sqlBusca->open();
        s.dm().Reconectar();
        QVERIFY(s.dm().Conexao->isOpen());
        QVERIFY(!s.dm().sqlBusca->isActive()); // queries close with the connection
        QVERIFY(s.dm().cdsEmpresa->isActive()); // caches keep their rows

        s.dm().Conexao->close();
        s.dm().Reconectar();
        QVERIFY(!s.dm().Conexao->isOpen());
    }

    void signsInAndRehashesPlainPasswords()
    {
        TestSession s;
        Tdm& d = s.dm();
        QVERIFY(d.UsuarioPadraoDisponivel());
        QVERIFY(!d.Autenticar(QStringLiteral("PADRAO"), QStringLiteral("8063")));
        QVERIFY(!d.Autenticar(QStringLiteral("PADRAO"), QStringLiteral("8062 "))); // blanks count
        QVERIFY(!d.Autenticar(QStringLiteral("PA'DRAO"), QStringLiteral("8062")));
        QCOMPARE(d.ID_Usuario_Logado, 0);
        QVERIFY(d.Autenticar(QStringLiteral("PADRAO"), QStringLiteral("8062")));
        QCOMPARE(d.ID_Usuario_Logado, 1);
        QCOMPARE(d.cdsUsuario->asString("LOGIN"), QStringLiteral("PADRAO"));
        const QString stored = scalar(s.connection(), "SELECT SENHA FROM USUARIO WHERE ID = 1").toString();
        QVERIFY2(PasswordHash::isHash(stored), qPrintable(stored));
        QVERIFY(d.Autenticar(QStringLiteral("PADRAO"), QStringLiteral("8062"))); // against the hash now
        QVERIFY(d.UsuarioPadraoDisponivel());

        s.exec(QStringLiteral("UPDATE USUARIO SET INATIVO = 'T'"));
        QVERIFY(!d.Autenticar(QStringLiteral("PADRAO"), QStringLiteral("8062")));
        QVERIFY(!d.UsuarioPadraoDisponivel());
        s.exec(QStringLiteral("UPDATE USUARIO SET INATIVO = 'F', SENHA = 'OUTRA'"));
        QVERIFY(!d.UsuarioPadraoDisponivel());
    }
};

QTEST_MAIN(TestDataModule)
#include "tst_datamodule.moc"
