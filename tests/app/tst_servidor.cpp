// Several workstations on one database through a Firebird server, as the
// README describes: a server started for the test (private root, private
// port, a password made up for this run), two processes of the data module
// on one database at once, and the second one's stale save refused.
//
// The same program is each workstation: started with "--estacao <folder>"
// it opens the data module from that folder's Config.ini and answers the
// commands "ler", "gravar <nome>" and "fim" on its standard input.

#include "session/AppConfig.h"
#include "session/IniFile.h"
#include "session/Tdm.h"
#include "data/ClientDataSet.h"
#include "data/DbError.h"
#include "data/FbConnection.h"
#include "data/Provider.h"
#include "data/SqlQuery.h"
#include "tests/support/ServidorDeTeste.h"
#include "tests/support/TestDatabase.h"
#include "backup/NomesCopia.h"
#include "session/ConfigCopia.h"
#include "session/CopiaAutomatica.h"
#include "session/CopiaSeguranca.h"
#include "session/RestauracaoBanco.h"
#include "ui/MessageService.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHostInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>

namespace {

int estacao(const QString& pasta)
{
    QTextStream out(stdout);
    RecordingMessageService boxes;
    Tdm modulo(pasta);
    if (!modulo.DataModuleCreate()) {
        out << "falhou " << boxes.lastText().simplified() << Qt::endl;
        return 2;
    }
    SqlQuery sql(modulo.Conexao, QStringLiteral("SELECT * FROM CLIENTE WHERE ID = 1"));
    Provider dsp(&sql);
    ClientDataSet cds;
    cds.setProvider(&dsp);
    out << "pronto" << Qt::endl;
    QTextStream in(stdin);
    for (QString linha; in.readLineInto(&linha);) {
        try {
            if (linha == QLatin1String("ler")) {
                cds.close();
                cds.open();
                out << "lido " << cds.asString(QStringLiteral("FANTASIA")) << Qt::endl;
            } else if (linha.startsWith(QLatin1String("gravar "))) {
                cds.edit();
                cds.setValue(QStringLiteral("FANTASIA"), linha.mid(7));
                cds.applyUpdates();
                out << "gravado" << Qt::endl;
            } else {
                return 0;
            }
        } catch (const std::exception& e) {
            cds.cancelUpdates();
            out << "recusado " << Msg::errorText(e).simplified() << Qt::endl;
        }
    }
    return 0;
}

QString pedir(QProcess& p, const QString& comando)
{
    if (!comando.isEmpty())
        p.write(comando.toUtf8() + '\n');
    QElapsedTimer relogio;
    relogio.start();
    while (!p.canReadLine() && relogio.elapsed() < 60000)
        p.waitForReadyRead(1000);
    return QString::fromUtf8(p.readLine()).trimmed();
}

} // namespace

class TestServidor : public QObject {
    Q_OBJECT

    ServidorDeTeste m_servidorDeTeste;
    int m_porta = 0;
    QString m_senha;

    // Config.ini beside the database naming it through the server (reached
    // at `maquina`), with the server's credentials; gives that name.
    QString servidaPor(const TestDatabase& banco, const QString& maquina) const
    {
        const QString caminho = QStringLiteral("%1/%2:%3").arg(maquina).arg(m_porta).arg(banco.path());
        const QString ini = AppConfig(banco.folder()).path();
        IniFile::write(ini, AppConfig::Section, AppConfig::DatabaseKey, caminho);
        IniFile::write(ini, AppConfig::Section, AppConfig::UserKey, QStringLiteral("SYSDBA"));
        IniFile::write(ini, AppConfig::Section, AppConfig::PasswordKey, m_senha);
        return caminho;
    }

    void conectar(FbConnection& c, const QString& caminho) const
    {
        c.setDatabase(caminho);
        c.setPassword(m_senha);
        c.open();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QString erro;
        QVERIFY2(m_servidorDeTeste.iniciar(&erro), qPrintable(erro));
        m_porta = m_servidorDeTeste.porta();
        m_senha = m_servidorDeTeste.senha();
    }

    void cleanupTestCase() { m_servidorDeTeste.desligar(); }

    // Two workstations on one database: both read the customer, the first
    // saves, the second one's save of what it read earlier is refused and
    // the first one's change stays.
    void twoWorkstationsOneDatabase()
    {
        TestDatabase banco;
        const QString caminho = servidaPor(banco, QStringLiteral("127.0.0.1"));
        {
            FbConnection c;
            conectar(c, caminho);
            c.executeDirect(QStringLiteral("INSERT INTO CLIENTE (ID, FANTASIA) VALUES (1, 'ANA')"));
        }

        QProcess a, b;
        for (QProcess* p : {&a, &b}) {
            p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--estacao"), banco.folder()});
            QVERIFY(p->waitForStarted());
            QCOMPARE(pedir(*p, {}), QStringLiteral("pronto"));
        }
        QCOMPARE(pedir(a, QStringLiteral("ler")), QStringLiteral("lido ANA"));
        QCOMPARE(pedir(b, QStringLiteral("ler")), QStringLiteral("lido ANA"));
        QCOMPARE(pedir(a, QStringLiteral("gravar ANA DA ESTACAO A")), QStringLiteral("gravado"));
        const QString recusa = pedir(b, QStringLiteral("gravar ANA DA ESTACAO B"));
        QVERIFY2(recusa.startsWith(QStringLiteral("recusado O registro foi alterado ou excluído por outro usuário")),
                 qPrintable(recusa));
        // After reading again the second one saves.
        QCOMPARE(pedir(b, QStringLiteral("ler")), QStringLiteral("lido ANA DA ESTACAO A"));
        QCOMPARE(pedir(b, QStringLiteral("gravar ANA DA ESTACAO B")), QStringLiteral("gravado"));
        for (QProcess* p : {&a, &b}) {
            p->write("fim\n");
            QVERIFY(p->waitForFinished(30000));
            QCOMPARE(p->exitCode(), 0);
        }

        FbConnection c;
        conectar(c, caminho);
        QCOMPARE(scalar(c, QStringLiteral("SELECT FANTASIA FROM CLIENTE WHERE ID = 1")).toString(),
                 QStringLiteral("ANA DA ESTACAO B"));
    }

    // A server path whose database does not exist: the connection says so.
    void missingDatabaseOnTheServer()
    {
        QTemporaryDir pasta;
        const QString ini = AppConfig(pasta.path()).path();
        IniFile::write(ini, AppConfig::Section, AppConfig::DatabaseKey,
                       QStringLiteral("127.0.0.1/%1:/nao/existe/DADOS.FDB").arg(m_porta));
        IniFile::write(ini, AppConfig::Section, AppConfig::UserKey, QStringLiteral("SYSDBA"));
        IniFile::write(ini, AppConfig::Section, AppConfig::PasswordKey, m_senha);
        RecordingMessageService boxes;
        Tdm modulo(pasta.path());
        QVERIFY(!modulo.DataModuleCreate());
        QCOMPARE(boxes.shown().size(), 1);
        QVERIFY2(boxes.lastText().startsWith(QStringLiteral("Erro ao conectar no banco de dados:\n")),
                 qPrintable(boxes.lastText()));
    }

    // A backup through the server's services, the server's files taken as
    // out of reach (reached by this machine's name, not "localhost"): the
    // server writes the copy under its final name.
    void copiaNoServidor()
    {
        TestDatabase banco;
        const QString caminho = servidaPor(banco, QHostInfo::localHostName());
        const AppConfig config(banco.folder());
        QVERIFY(!CopiaSeguranca::motorEmbarcado(caminho));
        FbConnection sessao;
        conectar(sessao, caminho);
        sessao.executeDirect(QStringLiteral("INSERT INTO CLIENTE (ID, FANTASIA) VALUES (1, 'ANA')"));

        QTemporaryDir pasta;
        const auto copia = CopiaSeguranca::fazer(config, pasta.path(), NomesCopia::Tipo::Manual,
                                                 QDateTime(QDate(2026, 12, 13), QTime(18, 30)));
        QCOMPARE(copia.tamanho, -1);
        QVERIFY(QFileInfo(copia.arquivo).size() > 0);
        sessao.close();
    }

    // A restore over a database the server serves: refused while another
    // workstation has it open (nothing changed), then done with the session
    // alone, the data back as they were at the copy and the previous
    // database kept as a backup on the server.
    void restauracaoNoServidor()
    {
        TestDatabase banco;
        const QString caminho = servidaPor(banco, QHostInfo::localHostName());
        const AppConfig config(banco.folder());
        FbConnection sessao;
        conectar(sessao, caminho);
        sessao.executeDirect(QStringLiteral("INSERT INTO CLIENTE (ID, FANTASIA) VALUES (1, 'ANA')"));
        QTemporaryDir pasta;
        const auto copia = CopiaSeguranca::fazer(config, pasta.path(), NomesCopia::Tipo::Manual,
                                                 QDateTime(QDate(2026, 12, 13), QTime(18, 30)));
        sessao.executeDirect(QStringLiteral("UPDATE CLIENTE SET FANTASIA = 'BRUNO' WHERE ID = 1"));
        const QDateTime agora(QDate(2026, 12, 14), QTime(9, 15));
        const QString nomeDe = QStringLiteral("SELECT FANTASIA FROM CLIENTE WHERE ID = 1");

        {
            FbConnection outraEstacao;
            conectar(outraEstacao, caminho);
            RestauracaoBanco restauracao(config, &sessao);
            QCOMPARE(restauracao.preparar(copia.arquivo).clientes, 1);
            try {
                restauracao.concluir(agora);
                QFAIL("the restore went on with another workstation attached");
            } catch (const DbError& e) {
                QVERIFY2(e.message().contains(QStringLiteral("aberto em outra estação")), qPrintable(e.message()));
            }
            QCOMPARE(scalar(outraEstacao, nomeDe).toString(), QStringLiteral("BRUNO"));
        }
        QVERIFY(sessao.isOpen());
        QCOMPARE(scalar(sessao, nomeDe).toString(), QStringLiteral("BRUNO"));

        RestauracaoBanco restauracao(config, &sessao);
        restauracao.preparar(copia.arquivo);
        const QString guardado = restauracao.concluir(agora);
        QVERIFY(sessao.isOpen());
        QCOMPARE(scalar(sessao, nomeDe).toString(), QStringLiteral("ANA"));
        QVERIFY2(QFileInfo(guardado).size() > 0, qPrintable(guardado));
        // What the restore made beside the database is gone.
        QCOMPARE(QDir(banco.folder()).entryList({QStringLiteral("*.FDB")}, QDir::Files),
                 QStringList{QStringLiteral("DADOS.FDB")});
        sessao.close();
    }

    // The server on this very machine, named "localhost" or "127.0.0.1" (the
    // form the README gives for the tool run on the server): the restore
    // goes through the server like any other, even with what an earlier
    // try left beside the database; nothing is created in the current
    // folder, nothing is left beside the database; the automatic copy at
    // closing is the server's business (nothing written, nothing claimed).
    void servidorDestaMaquina_data()
    {
        QTest::addColumn<QString>("maquina");
        QTest::newRow("localhost") << QStringLiteral("localhost");
        QTest::newRow("127.0.0.1") << QStringLiteral("127.0.0.1");
    }
    void servidorDestaMaquina()
    {
        QFETCH(QString, maquina);
        TestDatabase banco;
        const QString caminho = servidaPor(banco, maquina);
        const AppConfig config(banco.folder());
        QTemporaryDir pastaAtual;
        const QString antes = QDir::currentPath();
        QDir::setCurrent(pastaAtual.path());
        const auto volta = qScopeGuard([&antes] { QDir::setCurrent(antes); });

        FbConnection sessao;
        conectar(sessao, caminho);
        sessao.executeDirect(QStringLiteral("INSERT INTO CLIENTE (ID, FANTASIA) VALUES (1, 'ANA')"));
        QTemporaryDir pasta;
        const auto copia = CopiaSeguranca::fazer(config, pasta.path(), NomesCopia::Tipo::Manual,
                                                 QDateTime(QDate(2026, 12, 13), QTime(18, 30)));
        QVERIFY(QFileInfo(copia.arquivo).size() > 0);
        sessao.executeDirect(QStringLiteral("UPDATE CLIENTE SET FANTASIA = 'BRUNO' WHERE ID = 1"));
        // What an interrupted earlier try left: a whole database under the
        // restore's own name.
        QVERIFY(QFile::copy(banco.path(), NomesCopia::nomeRestaurando(banco.path())));

        RestauracaoBanco restauracao(config, &sessao);
        QCOMPARE(restauracao.preparar(copia.arquivo).clientes, 1);
        restauracao.concluir(QDateTime(QDate(2026, 12, 14), QTime(9, 15)));
        QVERIFY(sessao.isOpen());
        QCOMPARE(scalar(sessao, QStringLiteral("SELECT FANTASIA FROM CLIENTE WHERE ID = 1")).toString(),
                 QStringLiteral("ANA"));
        sessao.close();
        QCOMPARE(QDir(pastaAtual.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
        QCOMPARE(QDir(banco.folder()).entryList({QStringLiteral("*.FDB*")}, QDir::Files),
                 QStringList{QStringLiteral("DADOS.FDB")});

        QCOMPARE(CopiaAutomatica::aoFechar(config, QDateTime(QDate(2026, 12, 14), QTime(19, 0))),
                 CopiaAutomatica::Resultado::NaoSeAplica);
        QCOMPARE(QDir(pastaAtual.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }

    // A workstation that attaches while the current database is being
    // copied aside: the restore stops at the point of no return, says so in
    // Portuguese with the number of workstations, and the session is back
    // on its database, unchanged.
    void estacaoChegaDuranteARestauracao()
    {
        TestDatabase banco;
        const QString caminho = servidaPor(banco, QHostInfo::localHostName());
        const AppConfig config(banco.folder());
        FbConnection sessao;
        conectar(sessao, caminho);
        sessao.executeDirect(QStringLiteral("INSERT INTO CLIENTE (ID, FANTASIA) VALUES (1, 'ANA')"));
        QTemporaryDir pasta;
        const auto copia = CopiaSeguranca::fazer(config, pasta.path(), NomesCopia::Tipo::Manual,
                                                 QDateTime(QDate(2026, 12, 13), QTime(18, 30)));
        sessao.executeDirect(QStringLiteral("UPDATE CLIENTE SET FANTASIA = 'BRUNO' WHERE ID = 1"));

        RestauracaoBanco restauracao(config, &sessao);
        restauracao.preparar(copia.arquivo);
        FbConnection outraEstacao;
        QString erro;
        try {
            restauracao.concluir(QDateTime(QDate(2026, 12, 14), QTime(9, 15)), [&](const QString&) {
                if (!outraEstacao.isOpen())
                    conectar(outraEstacao, caminho);
            });
        } catch (const DbError& e) {
            erro = e.message();
        }
        QVERIFY(outraEstacao.isOpen());
        QVERIFY2(erro.contains(QStringLiteral("aberto em outra estação (1 conexão)")), qPrintable(erro));
        QVERIFY(sessao.isOpen());
        QCOMPARE(scalar(sessao, QStringLiteral("SELECT FANTASIA FROM CLIENTE WHERE ID = 1")).toString(),
                 QStringLiteral("BRUNO"));
        QCOMPARE(scalar(outraEstacao, QStringLiteral("SELECT FANTASIA FROM CLIENTE WHERE ID = 1")).toString(),
                 QStringLiteral("BRUNO"));
        QVERIFY(ConfigCopia::restauracaoPendente(config).isEmpty());
        outraEstacao.close();
        sessao.close();
    }

    // A program killed while the copy was being restored over the server's
    // database left a half database and the note of the one kept aside: the
    // next start puts the kept one back, whole.
    void restauracaoInterrompidaNaPartida()
    {
        TestDatabase banco;
        const QString caminho = servidaPor(banco, QHostInfo::localHostName());
        const AppConfig config(banco.folder());
        {
            FbConnection c;
            conectar(c, caminho);
            c.executeDirect(QStringLiteral("INSERT INTO CLIENTE (ID, FANTASIA) VALUES (1, 'ANA')"));
        }
        QTemporaryDir pasta;
        const auto guardado = CopiaSeguranca::fazer(config, pasta.path(), NomesCopia::Tipo::Manual,
                                                    QDateTime(QDate(2026, 12, 13), QTime(18, 30)));
        ConfigCopia::registrarRestauracaoPendente(config, guardado.arquivo);
        // The half database: whatever the killed restore had written.
        QFile f(banco.path());
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.resize(f.size() / 3));
        f.close();

        const QString aviso = RestauracaoBanco::retomarInterrompida(config);
        QVERIFY2(aviso.contains(QStringLiteral("foi reposto como estava antes")), qPrintable(aviso));
        QVERIFY(ConfigCopia::restauracaoPendente(config).isEmpty());
        FbConnection c;
        conectar(c, caminho);
        QCOMPARE(scalar(c, QStringLiteral("SELECT FANTASIA FROM CLIENTE WHERE ID = 1")).toString(),
                 QStringLiteral("ANA"));
        c.close();
        QCOMPARE(RestauracaoBanco::retomarInterrompida(config), QString());
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc >= 3 && qstrcmp(argv[1], "--estacao") == 0)
        return estacao(QString::fromLocal8Bit(argv[2]));
    pinTestLocale();
    TestServidor test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_servidor.moc"
