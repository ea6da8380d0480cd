// Moving the data between this computer and a Firebird server started for
// the test, both ways, with every table's rows checked; the refusals; a
// server that goes away in the middle; a program killed between the steps
// (the next start finishes or undoes the move, nothing lost); the test of a
// connection and its Portuguese answers within seconds; the window.
//
// Started with "--mover <folder> <step>" this program is a workstation that
// moves its data to the server (port, path and password in the environment)
// and kills itself right after that step.

#include "tests/backup/CopiaFixture.h"
#include "tests/support/ServidorDeTeste.h"
#include "tests/support/ProcessoMatavel.h"
#include "tests/support/TestDatabase.h"

#include "maintenance/RestauracaoNaPartida.h"
#include "maintenance/TfrmConexaoBanco.h"
#include "maintenance/TfrmCopiaSeguranca.h"
#include "session/AppConfig.h"
#include "session/AppExit.h"
#include "session/ConexaoServidor.h"
#include "session/IniFile.h"
#include "session/MudancaBanco.h"
#include "session/SenhaServidor.h"
#include "session/Tdm.h"
#include "data/DbError.h"
#include "data/FbConnection.h"
#include "ui/MessageService.h"
#include "tests/support/GuiDriver.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHostInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QProcess>
#include <QTcpServer>
#include <QtTest>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Fills ConexaoServidor::Dados, with the port stored as text.
ConexaoServidor::Dados servidorEm(const QString& maquina, int porta, const QString& caminho, const QString& senha)
{
    ConexaoServidor::Dados d;
    d.maquina = maquina;
    d.porta = QString::number(porta);
    d.caminho = caminho;
    d.senha = senha;
    return d;
}

// This is the child side of morteEntreEtapas. It reads the server from TESTE_PORTA, TESTE_CAMINHO
// and TESTE_SENHA, then runs transferirParaServidor followed by trocar. When the named step is
// reported, it sends SIGKILL to its own process, so no destructor, write or cleanup runs after
// that step.
int moverEMorrer(const QString& pasta, const QString& etapa)
{
    const AppConfig config(pasta);
    const auto d = servidorEm(QStringLiteral("127.0.0.1"), qEnvironmentVariableIntValue("TESTE_PORTA"),
                              qEnvironmentVariable("TESTE_CAMINHO"), qEnvironmentVariable("TESTE_SENHA"));
    // The child has no open session, so it passes no connection; the parent closes its own
    // connection before starting the child.
    MudancaBanco mudanca(config, nullptr);
    mudanca.setDepoisDaEtapa([&etapa](const QString& feita) {
        if (feita == etapa)
            ::kill(::getpid(), SIGKILL);
    });
    mudanca.transferirParaServidor(d);
    // The fixed time keeps the name of the renamed local file predictable, the same way as in
    // levarEVoltar.
    mudanca.trocar(QDateTime(QDate(2026, 12, 14), QTime(9, 15)));
    // This return is reached only if no step had the given name. It ends in a normal exit, which
    // the parent's CrashExit check rejects.
    return 3; // the step never came
}

// Opens a new connection to banco with senha and returns CopiaFixture's row counts, so the check
// reads what is stored in that database rather than a session's state.
QString contagensEm(const QString& banco, const QString& senha)
{
    FbConnection c;
    c.setDatabase(banco);
    c.setPassword(senha);
    c.open();
    return CopiaFixture::contagens(c);
}

} // namespace

// servidor, calado and pastaServidor are shared by every test. Each test moves data to its own
// file name in pastaServidor, so files left by one test do not meet another.
class TstConexaoBanco : public QObject {
    Q_OBJECT
    ServidorDeTeste servidor;
    // calado listens on localhost with a port chosen by the system. It stands for a machine that
    // accepts the connection but never answers like a database server.
    QTcpServer calado;  // takes connections and never says a word
    QTemporaryDir pastaServidor;  // where the server keeps the databases the tests move

    QString caminhoNoServidor(const QString& nome) const { return pastaServidor.filePath(nome); }
    ConexaoServidor::Dados dados(const QString& caminho, const QString& maquina = QStringLiteral("127.0.0.1")) const
    {
        return servidorEm(maquina, servidor.porta(), caminho, servidor.senha());
    }
    // Any result other than NaoExiste counts as existing, including an unreachable server.
    bool existeNoServidor(const QString& caminho) const
    {
        return ConexaoServidor::testar(dados(caminho)).situacao != ConexaoServidor::Situacao::NaoExiste;
    }
    // Reads the "Origem" key of the "MUDANÇA DE BANCO" section in Config.ini. The tests expect it
    // to be empty when no move is open, and set after a server drop or a kill in the middle of a
    // move.
    QString notaDaMudanca(const AppConfig& config) const
    {
        return IniFile::read(config.path(), QStringLiteral("MUDANÇA DE BANCO"), QStringLiteral("Origem"))
            .value_or(QString());
    }

private Q_SLOTS:
    // initTestCase runs once before every test and every _data slot that follows it. Port 0 lets
    // the system pick a free port for calado.
    void initTestCase()
    {
        QString erro;
        QVERIFY2(servidor.iniciar(&erro), qPrintable(erro));
        QVERIFY(calado.listen(QHostAddress::LocalHost, 0));
    }
    // The test server is shut down once, after the last test.
    void cleanupTestCase() { servidor.desligar(); }

    // A database with rows in every table goes to the server and comes back:
    // every table's rows the same at each end, the session on the new
    // database after each switch, the local file kept renamed, and the
    // password of the server nowhere in Config.ini.
    void levarEVoltar()
    {
        TestSession s;
        CopiaFixture::preencher(s);
        const QString antes = CopiaFixture::contagens(s.connection());
        const AppConfig config = s.dm().config();
        const QString local = config.databasePath();
        const QString destino = caminhoNoServidor(QStringLiteral("LEVAR.FDB"));
        {
            MudancaBanco mudanca(config, s.dm().Conexao);
            mudanca.transferirParaServidor(dados(destino));
            // trocar is given 14 Dec 2026, 09:15, and the text it returns names the local file
            // kept with the suffix "levado-para-servidor-2026-12-14-091500.FDB".
            const QString texto = mudanca.trocar(QDateTime(QDate(2026, 12, 14), QTime(9, 15)));
            QVERIFY2(texto.contains(QStringLiteral("levado-para-servidor-2026-12-14-091500.FDB")), qPrintable(texto));
        }
        // After the switch, the database in Config.ini is the server address that endereco()
        // builds from the same Dados.
        QCOMPARE(config.databasePath(), dados(destino).endereco());
        QVERIFY(s.dm().Conexao->isOpen());
        QCOMPARE(CopiaFixture::contagens(s.connection()), antes);
        QVERIFY(!QFileInfo::exists(local));
        // The local file stays in its folder under its own base name plus the suffix; for example
        // DADOS.FDB becomes DADOS-levado-para-servidor-2026-12-14-091500.FDB.
        const QString levado = QFileInfo(local).absoluteDir().filePath(
            QFileInfo(local).completeBaseName() + QStringLiteral("-levado-para-servidor-2026-12-14-091500.FDB"));
        QVERIFY(QFileInfo(levado).isFile());
        QFile ini(config.path());
        QVERIFY(ini.open(QIODevice::ReadOnly));
        // The server password must not appear anywhere in the bytes of Config.ini.
        QVERIFY(!ini.readAll().contains(servidor.senha().toUtf8()));
        struct stat st {};
        // The password is kept in SenhaServidor::arquivo(config) with mode 0600, readable and
        // writable by its owner only, and config.password() still returns it.
        QCOMPARE(::stat(QFile::encodeName(SenhaServidor::arquivo(config)).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 0777), 0600);
        QCOMPARE(config.password(), servidor.senha());
        QVERIFY(notaDaMudanca(config).isEmpty());

        {
            MudancaBanco mudanca(config, s.dm().Conexao);
            mudanca.transferirParaEsteComputador();
            mudanca.trocar(QDateTime(QDate(2026, 12, 15), QTime(8, 0)));
        }
        // Back on this computer, the session uses defaultDatabasePath() and not the renamed file.
        QCOMPARE(config.databasePath(), QFileInfo(config.defaultDatabasePath()).absoluteFilePath());
        QVERIFY(s.dm().Conexao->isOpen());
        QCOMPARE(CopiaFixture::contagens(s.connection()), antes);
        // The server database stays where it was after the move back, with the same row counts.
        QCOMPARE(contagensEm(dados(destino).endereco(), servidor.senha()),
                 antes);
        QVERIFY(notaDaMudanca(config).isEmpty());
    }

    // The target already holds a database (any database), or a field can't
    // be right: refused with the reason, nothing written anywhere.
    void levarRecusado_data()
    {
        QTest::addColumn<QString>("caminho");
        QTest::addColumn<QString>("maquina");
        QTest::addColumn<QString>("motivo");
        QTest::addColumn<bool>("outraConexao");
        QTest::newRow("banco do Lumerio já lá") << QStringLiteral("EXISTE") << QStringLiteral("127.0.0.1")
                                                << QStringLiteral("Já existe um banco de dados") << false;
        QTest::newRow("servidor sem nome") << QStringLiteral("/tmp/x.fdb") << QString()
                                           << QStringLiteral("Informe o nome") << false;
        QTest::newRow("caminho relativo") << QStringLiteral("../x.fdb") << QStringLiteral("127.0.0.1")
                                          << QStringLiteral("deve ser completo") << false;
        QTest::newRow("banco local em uso") << QStringLiteral("EM-USO.FDB") << QStringLiteral("127.0.0.1")
                                            << QStringLiteral("aberto em outra estação (1 conexão)") << true;
    }
    void levarRecusado()
    {
        QFETCH(QString, caminho);
        QFETCH(QString, maquina);
        QFETCH(QString, motivo);
        QFETCH(bool, outraConexao);
        TestSession s;
        CopiaFixture::preencher(s);
        const QString antes = CopiaFixture::contagens(s.connection());
        TestDatabase outro;
        // "EXISTE" stands for the path of another test database that already exists. A name
        // without '/' is placed in the server folder, and a path with '/' is used exactly as
        // given, "../x.fdb" included.
        if (caminho == QLatin1String("EXISTE"))
            caminho = outro.path();
        else if (!caminho.contains(QLatin1Char('/')))
            caminho = caminhoNoServidor(caminho);
        const AppConfig config = s.dm().config();
        const QString banco = config.databasePath();
        FbConnection outra;
        // A second connection on the local file acts as another workstation, which the refusal
        // message counts as "1 conexão".
        if (outraConexao) {
            outra.setDatabase(banco);
            outra.open();
        }
        MudancaBanco mudanca(config, s.dm().Conexao);
        try {
            mudanca.transferirParaServidor(dados(caminho, maquina));
            // QFAIL is reached only when transferirParaServidor returns without throwing DbError.
            QFAIL("the move went on");
        } catch (const DbError& e) {
            QVERIFY2(e.message().contains(motivo), qPrintable(e.message()));
        }
        // After the refusal nothing may have changed: not Config.ini, not the note, and no
        // password file. The row counts must match, no *.fbk file may sit beside the local
        // database, and EM-USO.FDB must not exist on the server.
        QCOMPARE(config.databasePath(), banco);
        QVERIFY(notaDaMudanca(config).isEmpty());
        QVERIFY(!QFileInfo::exists(SenhaServidor::arquivo(config)));
        QCOMPARE(CopiaFixture::contagens(s.connection()), antes);
        QCOMPARE(QDir(QFileInfo(banco).absolutePath()).entryList({QStringLiteral("*.fbk")}), QStringList());
        QVERIFY(!existeNoServidor(caminhoNoServidor(QStringLiteral("EM-USO.FDB"))));
    }

    // Another workstation puts a database at the destination while this one
    // copies its data: the move stops, and that database is left alone.
    void outroBancoChegaDuranteACopia()
    {
        TestSession s;
        CopiaFixture::preencher(s);
        const AppConfig config = s.dm().config();
        const QString banco = config.databasePath();
        const QString destino = caminhoNoServidor(QStringLiteral("CHEGOU-ANTES.FDB"));
        TestDatabase outro;
        MudancaBanco mudanca(config, s.dm().Conexao);
        // Right after the "copiado" step, another database is copied to the destination, as if
        // another workstation had put it there. The move must then stop instead of writing over
        // it.
        mudanca.setDepoisDaEtapa([&](const QString& feita) {
            if (feita == QLatin1String("copiado"))
                QVERIFY(QFile::copy(outro.path(), destino));
        });
        try {
            mudanca.transferirParaServidor(dados(destino));
            QFAIL("the move went on");
        } catch (const DbError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("outro banco de dados apareceu")), qPrintable(e.message()));
        }
        // The database that appeared is still there, so the move removed nothing it did not
        // create.
        QVERIFY(existeNoServidor(destino));
        QCOMPARE(config.databasePath(), banco);
        QVERIFY(notaDaMudanca(config).isEmpty());
    }

    // Back to this computer, refused: a file already where the data would
    // go (never replaced), or another workstation still on the server.
    void voltarRecusado_data()
    {
        QTest::addColumn<bool>("arquivoLocal");
        QTest::addColumn<bool>("outraEstacao");
        QTest::addColumn<QString>("motivo");
        QTest::newRow("arquivo local já existe") << true << false << QStringLiteral("Já existe um arquivo de banco de dados");
        QTest::newRow("outra estação no servidor") << false << true
                                                   << QStringLiteral("aberto em outra estação (1 conexão)");
    }
    void voltarRecusado()
    {
        QFETCH(bool, arquivoLocal);
        QFETCH(bool, outraEstacao);
        QFETCH(QString, motivo);
        // banco is the database on the server, and estacao is the folder of a new workstation with
        // its own Config.ini.
        TestDatabase banco;
        QTemporaryDir estacao;
        const AppConfig config(estacao.path());
        const QString endereco = dados(banco.path()).endereco();
        // Config.ini and the password file are written directly, giving a workstation that already
        // uses the server.
        QVERIFY(IniFile::write(config.path(), AppConfig::Section, AppConfig::DatabaseKey, endereco));
        QVERIFY(SenhaServidor::gravar(config, servidor.senha()));
        // A file with known bytes at the default local path must block the move back and stay
        // exactly as written.
        if (arquivoLocal) {
            QDir().mkpath(QFileInfo(config.defaultDatabasePath()).absolutePath());
            QFile f(config.defaultDatabasePath());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("nao mexa");
        }
        FbConnection outra;
        // An open connection to the server database acts as another workstation still using it.
        if (outraEstacao) {
            outra.setDatabase(endereco);
            outra.setPassword(servidor.senha());
            outra.open();
        }
        MudancaBanco mudanca(config, nullptr);
        try {
            mudanca.transferirParaEsteComputador();
            QFAIL("the move went on");
        } catch (const DbError& e) {
            QVERIFY2(e.message().contains(motivo), qPrintable(e.message()));
        }
        QCOMPARE(config.databasePath(), endereco);
        QVERIFY(notaDaMudanca(config).isEmpty());
        if (arquivoLocal) {
            QFile f(config.defaultDatabasePath());
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), QByteArray("nao mexa"));
        } else {
            QVERIFY(!QFileInfo::exists(config.defaultDatabasePath()));
        }
    }

    // The server goes away, or the person presses "Cancelar", while the
    // data are being sent: the workstation stays on its file, whole; the
    // half copy on the server is removed (once the server is back, by the
    // next start) and the move can be made again.
    void interrompidaNoEnvio_data()
    {
        QTest::addColumn<bool>("cancelar");
        QTest::newRow("servidor cai") << false;
        QTest::newRow("Cancelar") << true;
    }
    void interrompidaNoEnvio()
    {
        QFETCH(bool, cancelar);
        TestSession s;
        CopiaFixture::preencher(s);
        const QString antes = CopiaFixture::contagens(s.connection());
        const AppConfig config = s.dm().config();
        const QString banco = config.databasePath();
        // The destination name ends in 0 or 1 depending on cancelar, so the two rows never share a
        // file.
        const QString destino = caminhoNoServidor(QStringLiteral("INTERROMPIDA-%1.FDB").arg(int(cancelar)));
        MudancaBanco mudanca(config, s.dm().Conexao);
        std::atomic_bool cancelado{false};
        bool interrompida = false;
        try {
            mudanca.transferirParaServidor(
                dados(destino),
                [&](const QString& etapa, int) {
                    if (!interrompida && etapa.startsWith(QStringLiteral("Enviando"))) {
                        interrompida = true;
                        if (cancelar)
                            cancelado = true;
                        else
                            servidor.desligar();
                    }
                },
                &cancelado);
            QFAIL("the move went on");
        } catch (const DbError& e) {
            // Cancelling gives exactly FbServico::textoCancelado(). A server drop gives a message
            // saying the workstation keeps its own database.
            if (cancelar)
                QCOMPARE(e.message(), FbServico::textoCancelado());
            else
                QVERIFY2(e.message().contains(QStringLiteral("continua usando o seu banco de dados")),
                         qPrintable(e.message()));
        }
        QVERIFY(interrompida);
        QCOMPARE(config.databasePath(), banco);
        QVERIFY(s.dm().Conexao->isOpen());
        QCOMPARE(CopiaFixture::contagens(s.connection()), antes);
        // Only a server drop leaves the note, because the half copy cannot be removed while the
        // server is down. Once the server is back, retomarInterrompida removes that copy and
        // clears the note.
        if (!cancelar) {
            QVERIFY(!notaDaMudanca(config).isEmpty());
            QString erro;
            QVERIFY2(servidor.ligar(&erro), qPrintable(erro));
            MudancaBanco::retomarInterrompida(config);
        }
        QVERIFY(notaDaMudanca(config).isEmpty());
        QVERIFY(!existeNoServidor(destino));
        QCOMPARE(config.databasePath(), banco);
        // No *.fbk file is left beside the local database in either case.
        QCOMPARE(QDir(QFileInfo(banco).absolutePath()).entryList({QStringLiteral("*.fbk")}), QStringList());
    }

    // A program killed right after each step: the next start leaves the
    // workstation on a whole database with every row, the move finished
    // (Config.ini switched) or undone (nothing left on the server).
    void morteEntreEtapas_data()
    {
        QTest::addColumn<QString>("etapa");
        QTest::addColumn<bool>("noServidor");
        QTest::addColumn<bool>("outroBancoChega");  // another workstation's database appears at the destination
        // Once the step "configurado" is done, Config.ini points at the server, so the next start
        // finishes the move (noServidor true). A kill at an earlier step makes the next start undo
        // it.
        QTest::newRow("depois da cópia local, outro banco no destino")
            << QStringLiteral("copiado") << false << true;
        QTest::newRow("depois da restauração") << QStringLiteral("restaurado") << false << false;
        QTest::newRow("depois do Config.ini") << QStringLiteral("configurado") << true << false;
        QTest::newRow("depois de renomear") << QStringLiteral("renomeado") << true << false;
    }
    void morteEntreEtapas()
    {
        QFETCH(QString, etapa);
        QFETCH(bool, noServidor);
        QFETCH(bool, outroBancoChega);
        TestSession s;
        CopiaFixture::preencher(s);
        const QString antes = CopiaFixture::contagens(s.connection());
        const AppConfig config = s.dm().config();
        const QString banco = config.databasePath();
        const QString destino = caminhoNoServidor(QStringLiteral("MORTE-%1.FDB").arg(etapa));
        // The session's connection is closed first, since levarRecusado shows that another open
        // connection on the local file makes the move refuse.
        s.dm().Conexao->close();

        QTemporaryDir trava;
        QProcess filho;
        QProcessEnvironment env = ambienteDeProcessoMatavel(trava);
        env.insert(QStringLiteral("TESTE_PORTA"), QString::number(servidor.porta()));
        env.insert(QStringLiteral("TESTE_CAMINHO"), destino);
        env.insert(QStringLiteral("TESTE_SENHA"), servidor.senha());
        filho.setProcessEnvironment(env);
        filho.setProcessChannelMode(QProcess::ForwardedChannels);
        // Starts this same executable with --mover, the folder holding Config.ini and the step
        // name, so main hands control to moverEMorrer.
        filho.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--mover"), QFileInfo(config.path()).absolutePath(), etapa});
        QVERIFY(filho.waitForFinished(120000));
        // CrashExit shows the child was killed at the named step; the normal return 3 would fail
        // here.
        QCOMPARE(filho.exitStatus(), QProcess::CrashExit);
        // The killed process had no chance to clear the note, so it is still there for the next
        // start.
        QVERIFY(!notaDaMudanca(config).isEmpty());
        TestDatabase outro;
        // In the first row, another workstation's database shows up at the destination after the
        // kill and before the next start.
        if (outroBancoChega)
            QVERIFY(QFile::copy(outro.path(), destino));

        // The next start, as the program makes it.
        {
            RecordingMessageService caixas;
            // A new Tdm on the same folder followed by RestauracaoNaPartida::oferecer repeats the
            // program's start. Here it returns false, and its message box says whether the move
            // was finished or undone.
            Tdm partida(QFileInfo(config.path()).absolutePath());
            QVERIFY(!RestauracaoNaPartida::oferecer(partida));
            QVERIFY2(caixas.lastText().contains(noServidor ? QStringLiteral("foi concluída")
                                                           : QStringLiteral("sem nenhuma perda")),
                     qPrintable(caixas.lastText()));
        }
        QVERIFY(notaDaMudanca(config).isEmpty());
        if (noServidor) {
            QCOMPARE(config.databasePath(), dados(destino).endereco());
            QVERIFY(!QFileInfo::exists(banco));
            QCOMPARE(QDir(QFileInfo(banco).absolutePath()).entryList({QStringLiteral("*-levado-para-servidor-*.FDB")}).size(), 1);
        } else {
            QCOMPARE(config.databasePath(), banco);
            // What the move made is removed; a database it did not make stays.
            QCOMPARE(existeNoServidor(destino), outroBancoChega);
        }
        // The counts are read from whichever database Config.ini names after the start, with the
        // password it holds.
        QCOMPARE(contagensEm(config.databasePath(), config.password()), antes);
        QCOMPARE(QDir(QFileInfo(banco).absolutePath()).entryList({QStringLiteral("*.fbk")}), QStringList());
    }

    // "Testar conexão": each situation with its Portuguese answer, in a few
    // seconds at most; every form of naming the server on this machine.
    void testarConexao_data()
    {
        QTest::addColumn<QString>("maquina");
        QTest::addColumn<int>("porta");
        QTest::addColumn<QString>("caminho");
        QTest::addColumn<QString>("senha");
        QTest::addColumn<int>("situacao");
        QTest::addColumn<QString>("texto");
        // The port and password can be read here because this _data slot runs after initTestCase
        // has started the server.
        const int p = servidor.porta();
        const QString s = servidor.senha();
        const auto pronto = int(ConexaoServidor::Situacao::Pronto);
        // "BANCO", "VAZIO" and "NOVO" are markers that testarConexao replaces with paths of
        // databases it creates.
        QTest::newRow("localhost") << "localhost" << p << "BANCO" << s << pronto << "Conexão bem-sucedida";
        QTest::newRow("127.0.0.1") << "127.0.0.1" << p << "BANCO" << s << pronto << "Conexão bem-sucedida";
        QTest::newRow("nome da máquina") << QHostInfo::localHostName() << p << "BANCO" << s << pronto
                                         << "Conexão bem-sucedida";
        QTest::newRow("senha errada") << "127.0.0.1" << p << "BANCO" << "errada" << int(ConexaoServidor::Situacao::SenhaRecusada)
                                      << "recusou o usuário ou a senha";
        QTest::newRow("sem banco") << "127.0.0.1" << p << "/nao/existe/DADOS.FDB" << s
                                   << int(ConexaoServidor::Situacao::NaoExiste) << "Não existe banco de dados em";
        QTest::newRow("outro aplicativo") << "127.0.0.1" << p << "VAZIO" << s
                                          << int(ConexaoServidor::Situacao::OutroAplicativo) << "não é do Lumerio";
        QTest::newRow("estrutura mais nova") << "127.0.0.1" << p << "NOVO" << s
                                             << int(ConexaoServidor::Situacao::EstruturaNova) << "estrutura mais nova";
        // Nothing listens on port 1 of this machine, and the message must name that port.
        QTest::newRow("porta fechada") << "127.0.0.1" << 1 << "BANCO" << s
                                       << int(ConexaoServidor::Situacao::Inalcancavel) << "não respondeu na porta 1";
        QTest::newRow("máquina que não responde") << "10.255.255.1" << 3050 << "BANCO" << s
                                                  << int(ConexaoServidor::Situacao::Inalcancavel) << "não respondeu";
        // The top-level name .invalid is reserved and never resolves, so a failed name lookup must
        // also come out as Inalcancavel.
        QTest::newRow("nome que não existe") << "maquina-que-nao-existe.invalid" << p << "BANCO" << s
                                             << int(ConexaoServidor::Situacao::Inalcancavel) << "não respondeu";
    }
    void testarConexao()
    {
        QFETCH(QString, maquina);
        QFETCH(int, porta);
        QFETCH(QString, caminho);
        QFETCH(QString, senha);
        QFETCH(int, situacao);
        QFETCH(QString, texto);
        TestDatabase banco;
        if (caminho == QLatin1String("BANCO")) {
            caminho = banco.path();
        } else if (caminho == QLatin1String("VAZIO")) {
            // VAZIO is a new, empty database created through the server beside the test database;
            // it has none of the program's tables, and the expected answer is OutroAplicativo.
            caminho = QDir(banco.folder()).filePath(QStringLiteral("VAZIO.FDB"));
            FbConnection c;
            c.setPassword(servidor.senha());
            c.createDatabase(QStringLiteral("127.0.0.1/%1:%2").arg(servidor.porta()).arg(caminho));
        } else if (caminho == QLatin1String("NOVO")) {
            caminho = banco.path();
            FbConnection c;
            c.setDatabase(caminho);
            c.open();
            // NOVO adds a row dated 01.01.2099 to UPDATES, for which the expected answer is
            // EstruturaNova.
            c.executeDirect(QStringLiteral("INSERT INTO UPDATES (DATA) VALUES ('01.01.2099')"));
        }
        QElapsedTimer relogio;
        relogio.start();
        const auto r = ConexaoServidor::testar(servidorEm(maquina, porta, caminho, senha));
        // Every case must be answered within 10 s, including a host that stays silent and a name
        // that cannot be looked up.
        QVERIFY2(relogio.elapsed() < 10000, qPrintable(QString::number(relogio.elapsed())));
        QVERIFY2(r.mensagem.contains(texto), qPrintable(r.mensagem));
        QCOMPARE(int(r.situacao), situacao);
    }

    // The window: where the data is, the buttons that apply, a test that
    // keeps the window answering while a silent machine is waited for, and
    // a picture of it.
    void janela()
    {
        TestSession s;
        RecordingMessageService caixas;
        TfrmConexaoBanco janela;
        janela.resize(640, 560);
        // With the session on its local file, the label names that file, only "Levar" is enabled,
        // and the port field starts at Firebird's usual 3050.
        QVERIFY(gui::child<QLabel>(&janela, "lblAtual")->text().startsWith(QStringLiteral("Neste computador, no arquivo ")));
        QVERIFY(gui::child<QPushButton>(&janela, "btnLevar")->isEnabled());
        QVERIFY(!gui::child<QPushButton>(&janela, "btnVoltar")->isEnabled());
        QCOMPARE(gui::child<QLineEdit>(&janela, "edtPorta")->text(), QStringLiteral("3050"));
        gui::child<QLineEdit>(&janela, "edtServidor")->setText(QStringLiteral("127.0.0.1"));
        // The port points at calado, which accepts the connection and then stays silent.
        gui::child<QLineEdit>(&janela, "edtPorta")->setText(QString::number(calado.serverPort()));
        gui::child<QLineEdit>(&janela, "edtCaminho")->setText(QStringLiteral("/var/lib/lumerio/DADOS.FDB"));
        gui::child<QLineEdit>(&janela, "edtSenha")->setText(QStringLiteral("segredo"));
        // A 100 ms timer counts ticks while btnTestarClick runs. More than 20 ticks means the
        // event loop kept turning for over 2 s during the wait.
        int ticks = 0;
        QTimer relogio;
        QObject::connect(&relogio, &QTimer::timeout, [&ticks] { ++ticks; });
        relogio.start(100);
        janela.btnTestarClick();
        QVERIFY2(ticks > 20, "the window froze during the test");
        QVERIFY2(caixas.lastText().contains(QStringLiteral("não respondeu como um servidor Firebird")),
                 qPrintable(caixas.lastText()));
        janela.show();
        // A picture of the window is saved in the system temporary folder.
        QVERIFY(janela.grab().save(QDir::temp().filePath(QStringLiteral("lumerio-conexao-banco.png"))));
    }

    // Through the window: "Levar os dados…" moves the session's data to the
    // server (the window then shows the server and offers the way back);
    // on another workstation "Usar um servidor" points Config.ini at that
    // database, the password kept apart, and asks the program to end.
    void janelaLevaEUsa()
    {
        const QString destino = caminhoNoServidor(QStringLiteral("JANELA.FDB"));
        // The same field values are used in both windows, so the second workstation names exactly
        // the database the first one created.
        const auto preencherCampos = [&](TfrmConexaoBanco& janela) {
            gui::child<QLineEdit>(&janela, "edtServidor")->setText(QStringLiteral("localhost"));
            gui::child<QLineEdit>(&janela, "edtPorta")->setText(QString::number(servidor.porta()));
            gui::child<QLineEdit>(&janela, "edtCaminho")->setText(destino);
            gui::child<QLineEdit>(&janela, "edtSenha")->setText(servidor.senha());
        };
        RecordingMessageService caixas;
        {
            TestSession s;
            CopiaFixture::preencher(s);
            const QString antes = CopiaFixture::contagens(s.connection());
            TfrmConexaoBanco janela;
            preencherCampos(janela);
            // answerNext(true) answers yes to the next question box, which confirms the move.
            caixas.answerNext(true);
            janela.btnLevarClick();
            QVERIFY2(caixas.lastText().startsWith(QStringLiteral("Os dados foram levados para o servidor localhost")),
                     qPrintable(caixas.lastText()));
            // After the move, the window shows the server and swaps which button is enabled.
            QVERIFY(gui::child<QLabel>(&janela, "lblAtual")->text().startsWith(QStringLiteral("No servidor localhost")));
            QVERIFY(gui::child<QPushButton>(&janela, "btnVoltar")->isEnabled());
            QVERIFY(!gui::child<QPushButton>(&janela, "btnLevar")->isEnabled());
            QCOMPARE(CopiaFixture::contagens(s.connection()), antes);

            // Opened again on the server: the fields show it, the password
            // box stays empty and the stored password serves the test.
            TfrmConexaoBanco denovo;
            QCOMPARE(gui::child<QLineEdit>(&denovo, "edtCaminho")->text(), destino);
            QVERIFY(gui::child<QLineEdit>(&denovo, "edtSenha")->text().isEmpty());
            // The password field is empty, so the test can only succeed with the password stored
            // in the separate file.
            denovo.btnTestarClick();
            QVERIFY2(caixas.lastText().startsWith(QStringLiteral("Conexão bem-sucedida")), qPrintable(caixas.lastText()));

            // Now on the server, "Fazer Cópia" has the server write the copy
            // in its own folder, and says so.
            TfrmCopiaSeguranca copia;
            gui::child<QLineEdit>(&copia, "edtPasta")->setText(pastaServidor.path());
            // The copy file must appear in pastaServidor, the server's folder, and the message
            // must name the server.
            copia.btnCopiarClick();
            QVERIFY2(caixas.lastText().contains(QStringLiteral("no servidor localhost")), qPrintable(caixas.lastText()));
            QVERIFY(QFileInfo(copia.ultimaCopia()).isFile());
            QCOMPARE(QFileInfo(copia.ultimaCopia()).absolutePath(), pastaServidor.path());
        }
        // The first session is gone by this point; this new TestSession stands for another
        // workstation.
        TestSession outra;
        const AppConfig config = outra.dm().config();
        TfrmConexaoBanco janela;
        preencherCampos(janela);
        caixas.answerNext(true);
        // "Usar um servidor" only points Config.ini at the existing database, without moving any
        // data, and then asks the program to end.
        janela.btnUsarServidorClick();
        QVERIFY2(caixas.lastText().startsWith(QStringLiteral("Pronto: este computador vai usar o servidor localhost")),
                 qPrintable(caixas.lastText()));
        QVERIFY(AppExit::requested());
        // The exit request is cleared so the flag does not stay set in this process.
        AppExit::reset();
        // The address in Config.ini takes the form "machine/port:path".
        QCOMPARE(config.databasePath(), QStringLiteral("localhost/%1:%2").arg(servidor.porta()).arg(destino));
        QCOMPARE(config.password(), servidor.senha());
        QFile ini(config.path());
        QVERIFY(ini.open(QIODevice::ReadOnly));
        QVERIFY(!ini.readAll().contains(servidor.senha().toUtf8()));
    }
};

int main(int argc, char** argv)
{
    // The QApplication is created before the argument check, so the --mover child also runs inside
    // it.
    QApplication app(argc, argv);
    // The child mode needs the folder in argv[2] and the step in argv[3]; any other call runs the
    // tests.
    if (argc >= 4 && qstrcmp(argv[1], "--mover") == 0)
        return moverEMorrer(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    // pinTestLocale runs only on the test path, not in the --mover child.
    pinTestLocale();
    TstConexaoBanco test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_conexao_banco.moc"
