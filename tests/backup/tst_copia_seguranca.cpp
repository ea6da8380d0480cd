// Backup and restore through the engine's services, on one database:
// a copy with rows in every table restored into a new file gives back every
// row; a restore over the live database is read back through the data
// module; files that are not whole backups are refused with the live
// database untouched; a cancelled copy leaves no file; a restore is refused
// while another connection uses the database; the automatic copy at
// closing and its report; and a tool process killed halfway through a copy
// or a restore leaves the live database whole.

#include "tests/backup/CopiaFixture.h"

#include "backup/FbServico.h"
#include "backup/NomesCopia.h"
#include "session/AppConfig.h"
#include "session/ConfigCopia.h"
#include "session/IniFile.h"
#include "session/CopiaAutomatica.h"
#include "session/CopiaSeguranca.h"
#include "session/RestauracaoBanco.h"
#include "session/Tdm.h"
#include "session/VersaoEstrutura.h"
#include "data/ClientDataSet.h"
#include "data/DbError.h"
#include "data/Provider.h"
#include "data/SqlQuery.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>
#include "tests/support/ProcessoMatavel.h"
#include <QtTest>

#include <csignal>
#include <sys/types.h>

namespace {
const QDateTime Agora(QDate(2026, 12, 13), QTime(18, 30));

QString erroDe(const std::function<void()>& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        return QString::fromStdString(e.what());
    }
    return {};
}
} // namespace

class TstCopiaSeguranca : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TestSession> s;
    QTemporaryDir pasta;
    QString copia;       // a whole backup of the filled database
    QString contagemViva;

    AppConfig& config() { return s->dm().config(); }
    FbConnection& viva() { return s->connection(); }
    QStringList arquivosDaPasta(const QString& p) const { return QDir(p).entryList(QDir::Files); }
    // A copy's file and its checksum beside it.
    static QStringList arquivosDaCopia(const QString& c)
    {
        return {QFileInfo(c).fileName(), QFileInfo(c).fileName() + QStringLiteral(".sha256")};
    }
    // A copy of the good backup with `trocar` applied to its bytes, with or
    // without the good backup's checksum beside it.
    static QString alterada(const QString& original, const QString& pastaDestino, bool comSoma,
                            const std::function<void(QByteArray&)>& trocar)
    {
        QFile f(original);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QByteArray bytes = f.readAll();
        trocar(bytes);
        const QString destino = QDir(pastaDestino).filePath(QFileInfo(original).fileName());
        QFile d(destino);
        if (!d.open(QIODevice::WriteOnly) || d.write(bytes) != bytes.size())
            return {};
        d.close();
        if (comSoma && !QFile::copy(original + QStringLiteral(".sha256"), destino + QStringLiteral(".sha256")))
            return {};
        return destino;
    }

private Q_SLOTS:
    void initTestCase()
    {
        s = std::make_unique<TestSession>(Agora);
        CopiaFixture::preencher(*s);
        contagemViva = CopiaFixture::contagens(viva());
        // The structure a copy may have at most is where this program's
        // upgrade brings a database.
        QCOMPARE(scalar(viva(), QStringLiteral("SELECT MAX(DATA) FROM UPDATES")).toDate(), VersaoEstrutura::conhecida());
        const auto r = CopiaSeguranca::fazer(config(), pasta.path(), NomesCopia::Tipo::Manual, Agora);
        copia = r.arquivo;
        QCOMPARE(QFileInfo(copia).fileName(), QStringLiteral("LUMERIO-2026-12-13-1830.fbk"));
        QCOMPARE(r.tamanho, QFileInfo(copia).size());
        QVERIFY(r.tamanho > 0);
        QCOMPARE(arquivosDaPasta(pasta.path()), arquivosDaCopia(copia));
    }
    void cleanupTestCase() { s.reset(); }

    // Restored into a new file, the copy holds every row of every table.
    void copiaRestauradaTemTodasAsLinhas()
    {
        QTemporaryDir destino;
        const QString novo = destino.filePath(QStringLiteral("NOVO.FDB"));
        FbServico::restaurar(copia, novo, false, CopiaSeguranca::credenciais(config()), {});
        FbConnection c;
        c.setDatabase(novo);
        c.open();
        const QStringList tabelas = CopiaFixture::tabelas(viva());
        QCOMPARE(CopiaFixture::tabelas(c), tabelas);
        for (const QString& t : tabelas) {
            const QStringList originais = CopiaFixture::linhas(viva(), t);
            QVERIFY2(!originais.isEmpty() || t == QLatin1String("UPDATES") || t.startsWith(QLatin1String("CAIXA"))
                         // the agenda's lock rows only exist once a professional is booked
                         || t == QLatin1String("AGENDA_TRAVA"),
                     qPrintable(QStringLiteral("a tabela %1 não tem linhas no teste").arg(t)));
            QCOMPARE(CopiaFixture::linhas(c, t), originais);
        }
        c.close();
    }

    void pastaRecusada_data()
    {
        QTest::addColumn<QString>("caminho");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("não existe") << "/nao/existe/pasta" << "A pasta /nao/existe/pasta não existe.";
        QTest::newRow("vazia") << "" << "Escolha a pasta onde a cópia será gravada.";
        QTest::newRow("é um arquivo") << "ARQUIVO" << "não é uma pasta.";
        QTest::newRow("sem permissão") << "/proc" << "Não é possível gravar na pasta /proc.";
        QTest::newRow("quebra de linha") << "/tmp/a\nb" << "caracteres inválidos";
    }
    void pastaRecusada()
    {
        QFETCH(QString, caminho);
        QFETCH(QString, mensagem);
        if (caminho == QLatin1String("ARQUIVO"))
            caminho = copia;
        const QString erro = erroDe([&] { CopiaSeguranca::fazer(config(), caminho, NomesCopia::Tipo::Manual, Agora); });
        QVERIFY2(erro.contains(mensagem), qPrintable(erro));
        QCOMPARE(arquivosDaPasta(pasta.path()), arquivosDaCopia(copia));
    }

    // A copy that changed after it was written (a byte on a pendrive, a
    // file cut short, a block of zeros) is refused in Portuguese, saying
    // what is wrong, before anything is restored; a plain gbak copy
    // (no checksum beside it) whose content is damaged is refused in
    // Portuguese too, and a whole one is read with a warning.
    void copiaAlterada_data()
    {
        QTest::addColumn<bool>("comSoma");
        QTest::addColumn<int>("alteracao");
        QTest::addColumn<QString>("mensagem");
        // 0 a name changed inside, 1 zeros in the middle, 2 cut in half, 3 nothing
        QTest::newRow("nome trocado, com soma") << true << 0 << "danificada";
        QTest::newRow("zeros, com soma") << true << 1 << "danificada";
        QTest::newRow("cortada, com soma") << true << 2 << "danificada";
        QTest::newRow("zeros, sem soma") << false << 1 << "danificada";
        QTest::newRow("cortada, sem soma") << false << 2 << "incompleta";
        QTest::newRow("inteira, sem soma") << false << 3 << "";
    }
    void copiaAlterada()
    {
        QFETCH(bool, comSoma);
        QFETCH(int, alteracao);
        QFETCH(QString, mensagem);
        QTemporaryDir d;
        const QString arquivo = alterada(copia, d.path(), comSoma, [&](QByteArray& b) {
            if (alteracao == 0) {
                const qsizetype i = b.indexOf("BRUNO B");
                QVERIFY(i > 0);
                b[i + 6] = 'C';
            } else if (alteracao == 1) {
                for (qsizetype i = b.size() / 3; i < b.size() / 3 + 4096; ++i)
                    b[i] = 0;
            } else if (alteracao == 2) {
                b.truncate(b.size() / 2);
            }
        });
        QVERIFY(!arquivo.isEmpty());
        RestauracaoBanco r(config(), &viva());
        const QString erro = erroDe([&] { r.preparar(arquivo); });
        if (mensagem.isEmpty()) {
            QCOMPARE(erro, QString());
            QVERIFY2(r.aviso().contains(QStringLiteral("não tem soma de verificação")), qPrintable(r.aviso()));
            return;
        }
        QVERIFY2(erro.contains(mensagem), qPrintable(erro));
        // Said in Portuguese: none of the engine's English.
        for (const char* ingles : {"record", "truncated", "Exiting", "backup", "error", "file"})
            QVERIFY2(!erro.contains(QLatin1String(ingles), Qt::CaseInsensitive), qPrintable(erro));
        QVERIFY(viva().isOpen());
        QCOMPARE(CopiaFixture::contagens(viva()), contagemViva);
        QVERIFY(!QFileInfo::exists(NomesCopia::nomeRestaurando(s->database().path())));
    }

    // The tool run from a terminal on a copy cut short (its checksum beside
    // it): a message in Portuguese and an end, never the engine's question
    // for another file.
    void ferramentaNoTerminal()
    {
        QTemporaryDir d;
        const QString cortada = alterada(copia, d.path(), true, [](QByteArray& b) { b.truncate(b.size() / 2); });
        viva().close();
        const auto reabrir = qScopeGuard([this] { viva().open(); });
        QProcess terminal;
        terminal.setProcessChannelMode(QProcess::MergedChannels);
        // `script` gives the tool a terminal of its own, as a person's.
        terminal.start(QStringLiteral("script"),
                       {QStringLiteral("-qec"),
                        QStringLiteral("'%1' --config '%2' --restaurar '%3'")
                            .arg(QStringLiteral(LUMERIO_COPIA_BIN), config().path(), cortada),
                        QStringLiteral("/dev/null")});
        QVERIFY(terminal.waitForStarted());
        const bool terminou = terminal.waitForFinished(30000);
        if (!terminou)
            terminal.kill();
        const QString saida = QString::fromUtf8(terminal.readAll());
        QVERIFY2(terminou, qPrintable(saida));
        QVERIFY2(saida.contains(QStringLiteral("danificada")), qPrintable(saida));
        QVERIFY2(!saida.contains(QStringLiteral("Press return")) && !saida.contains(QStringLiteral("Name:")),
                 qPrintable(saida));
        QVERIFY(terminal.exitCode() != 0);
    }

    // Cancelled at its first line: an error that says so, and no file at all.
    void copiaCancelada()
    {
        QTemporaryDir outra;
        std::atomic_bool cancelar{false};
        const QString erro = erroDe([&] {
            CopiaSeguranca::fazer(config(), outra.path(), NomesCopia::Tipo::Manual, Agora,
                                  [&](const QString&) { cancelar = true; }, &cancelar);
        });
        QCOMPARE(erro, FbServico::textoCancelado());
        QCOMPARE(arquivosDaPasta(outra.path()), QStringList());
    }

    // A folder on a disk that fills up halfway: the reason in Portuguese and
    // nothing left in the folder. A small memory disk stands for the full
    // one; where this user can't mount one, the case is skipped.
    void discoCheio()
    {
        QTemporaryDir ponto;
        QProcess montar;
        montar.start(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                               QStringLiteral("size=16k"), QStringLiteral("tmpfs"), ponto.path()});
        if (!montar.waitForFinished(10000) || montar.exitStatus() != QProcess::NormalExit || montar.exitCode() != 0)
            QSKIP("a small disk can't be mounted here (mount needs root)");
        const auto desmontar = qScopeGuard([&] { QProcess::execute(QStringLiteral("umount"), {ponto.path()}); });
        const QString erro = erroDe([&] { CopiaSeguranca::fazer(config(), ponto.path(), NomesCopia::Tipo::Manual, Agora); });
        QVERIFY2(erro.contains(QStringLiteral("não há espaço livre no disco")),
                 qPrintable(erro));
        QCOMPARE(arquivosDaPasta(ponto.path()), QStringList());
        QCOMPARE(CopiaFixture::contagens(viva()), contagemViva);
    }

    // Files that are not whole backups: a reason in Portuguese, the live
    // database open and unchanged, no restored file left beside it.
    void arquivoRecusado_data()
    {
        QTest::addColumn<QByteArray>("conteudo");
        QTest::addColumn<QString>("mensagem");
        QFile f(copia);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray inteira = f.readAll();
        QTest::newRow("cortada") << inteira.left(inteira.size() / 2) << "incompleta";
        QTest::newRow("pdf") << QByteArray("%PDF-1.4\n1 0 obj << /Type /Catalog >> endobj\n%%EOF\n") << "não é uma cópia";
        QTest::newRow("vazio") << QByteArray() << "está vazio";
        QTest::newRow("texto") << QByteArray(10000, 'x') << "não é uma cópia";
    }
    void arquivoRecusado()
    {
        QFETCH(QByteArray, conteudo);
        QFETCH(QString, mensagem);
        QTemporaryDir d;
        const QString arquivo = d.filePath(QStringLiteral("LUMERIO-2026-12-13-1830.fbk"));
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
        f.close();
        RestauracaoBanco r(config(), &viva());
        const QString erro = erroDe([&] { r.preparar(arquivo); });
        QVERIFY2(erro.contains(mensagem, Qt::CaseInsensitive), qPrintable(erro));
        QVERIFY(viva().isOpen());
        QCOMPARE(CopiaFixture::contagens(viva()), contagemViva);
        QVERIFY(!QFileInfo::exists(NomesCopia::nomeRestaurando(s->database().path())));
    }

    // A copy from a newer structure than this program knows is refused.
    void estruturaMaisNova()
    {
        s->exec(QStringLiteral("UPDATE UPDATES SET DATA = '01.01.2099'"));
        QTemporaryDir d;
        const QString futura = CopiaSeguranca::fazer(config(), d.path(), NomesCopia::Tipo::Manual, Agora).arquivo;
        s->exec(QStringLiteral("UPDATE UPDATES SET DATA = '01.09.2025'"));
        RestauracaoBanco r(config(), &viva());
        const QString erro = erroDe([&] { r.preparar(futura); });
        QVERIFY2(erro.contains(QStringLiteral("versão mais nova")), qPrintable(erro));
        QVERIFY(!QFileInfo::exists(NomesCopia::nomeRestaurando(s->database().path())));

        // The same at a start whose database file is gone (a new computer
        // with an older program): refused, and no database is left behind.
        QTemporaryDir semBanco;
        const QString banco = QDir(semBanco.path()).filePath(QStringLiteral("DADOS/DADOS.FDB"));
        IniFile::write(AppConfig(semBanco.path()).path(), AppConfig::Section, AppConfig::DatabaseKey, banco);
        const AppConfig outra(semBanco.path());
        RestauracaoBanco naPartida(outra, nullptr);
        const QString recusa = erroDe([&] { naPartida.preparar(futura); });
        QVERIFY2(recusa.contains(QStringLiteral("versão mais nova")), qPrintable(recusa));
        QVERIFY(!QFileInfo::exists(banco));
        QCOMPARE(QDir(QFileInfo(banco).absolutePath()).entryList(QDir::Files), QStringList());
    }

    // Another connection on the database: the restore is refused, naming why.
    void outraEstacaoAberta()
    {
        FbConnection outra;
        outra.setDatabase(s->database().path());
        outra.open();
        RestauracaoBanco r(config(), &viva());
        r.preparar(copia);
        const QString erro = erroDe([&] { r.concluir(Agora); });
        QVERIFY2(erro.contains(QStringLiteral("aberto em outra estação")), qPrintable(erro));
        outra.close();
        QVERIFY(viva().isOpen());
        QCOMPARE(CopiaFixture::contagens(viva()), contagemViva);
    }

    // Restored over the live database: the data module reads the copy's
    // rows; what was written after the copy is in the database kept aside.
    void restaurarSobreOBancoVivo()
    {
        s->exec(QStringLiteral("INSERT INTO CLIENTE (ID, FANTASIA, TIPO) VALUES (99, 'DEPOIS DA COPIA', 'PF')"));
        s->exec(QStringLiteral("UPDATE CLIENTE SET FANTASIA = 'ANA ALTERADA' WHERE ID = 1"));
        RestauracaoBanco r(config(), &viva());
        const ResumoBanco resumo = r.preparar(copia);
        QCOMPARE(resumo.clientes, 2);
        QCOMPARE(resumo.pedidos, 1);
        QCOMPARE(resumo.contas, 1);
        QCOMPARE(resumo.ultimoPedido, QDate(2026, 12, 10));
        QCOMPARE(RestauracaoBanco::textoConfirmacao(RestauracaoBanco::dataDaCopia(copia)),
                 QStringLiteral("Os dados atuais serão substituídos pelos da cópia de 13/12/2026 18:30. Deseja continuar?"));
        const QString guardado = r.concluir(QDateTime(QDate(2026, 12, 14), QTime(9, 5)));
        QCOMPARE(guardado, QFileInfo(s->database().path()).absolutePath()
                               + QStringLiteral("/DADOS-antes-da-restauracao-2026-12-14-0905.FDB"));
        QVERIFY(viva().isOpen());

        SqlQuery sql(s->dm().Conexao, QStringLiteral("SELECT * FROM CLIENTE ORDER BY ID"));
        Provider dsp(&sql);
        ClientDataSet cds;
        cds.setProvider(&dsp);
        cds.open();
        QCOMPARE(cds.rowCount(), 2);
        QCOMPARE(cds.asString(QStringLiteral("FANTASIA")), QStringLiteral("ANA CABELOS"));
        QCOMPARE(cds.asString(QStringLiteral("RAZAOSOCIAL")), QStringLiteral("ANA \"A\" SILVA 😀"));
        QCOMPARE(CopiaFixture::contagens(viva()), contagemViva);
        // The session keeps working on the restored file.
        QCOMPARE(s->dm().GerarNovoID(QStringLiteral("GEN_CLIENTE_ID")) > 0, true);

        FbConnection antes;
        antes.setDatabase(guardado);
        antes.open();
        QCOMPARE(scalar(antes, QStringLiteral("SELECT FANTASIA FROM CLIENTE WHERE ID = 99")).toString(),
                 QStringLiteral("DEPOIS DA COPIA"));
        antes.close();
        QVERIFY(!QFileInfo::exists(NomesCopia::nomeRestaurando(s->database().path())));
    }

    // At closing: one copy a day in "copias" beside the database, the
    // failure kept and told once at the next start.
    void copiaAutomatica()
    {
        const QString copias = NomesCopia::pastaPadrao(s->database().path());
        // What a copy stopped by a shutdown left: gone once a day old.
        QVERIFY(QDir().mkpath(copias));
        const QString velho = QDir(copias).filePath(QStringLiteral("LUMERIO-AUTO-2026-12-01-1800.fbk.parcial"));
        const QString recente = QDir(copias).filePath(QStringLiteral("LUMERIO-2026-12-13-1800.fbk.parcial"));
        for (const QString& p : {velho, recente})
            QVERIFY(QFile(p).open(QIODevice::WriteOnly));
        {
            QFile f(velho);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(QDateTime::currentDateTime().addDays(-2), QFileDevice::FileModificationTime));
        }
        QCOMPARE(CopiaAutomatica::aoFechar(config(), Agora), CopiaAutomatica::Resultado::Feita);
        QVERIFY(!QFileInfo::exists(velho));
        QVERIFY(QFile::remove(recente));
        QCOMPARE(arquivosDaPasta(copias), arquivosDaCopia(QStringLiteral("LUMERIO-AUTO-2026-12-13-1830.fbk")));
        QCOMPARE(CopiaAutomatica::aoFechar(config(), Agora.addSecs(3 * 3600)), CopiaAutomatica::Resultado::NaoVencida);
        QCOMPARE(CopiaAutomatica::avisoPendente(config()), QString());

        ConfigCopia::lembrarPasta(config(), QStringLiteral("/nao/existe"));
        QCOMPARE(CopiaAutomatica::aoFechar(config(), Agora.addDays(1)), CopiaAutomatica::Resultado::Falhou);
        const QString aviso = CopiaAutomatica::avisoPendente(config());
        QVERIFY2(aviso.startsWith(QStringLiteral("A cópia de segurança automática de 14/12/2026 18:30 falhou: "
                                                 "A pasta /nao/existe não existe.")),
                 qPrintable(aviso));
        QCOMPARE(CopiaAutomatica::avisoPendente(config()), QString());
        ConfigCopia::lembrarPasta(config(), QString());
    }

    // The command-line tool killed in the middle of a copy and of a restore:
    // the live database opens with every row, no file has a final name.
    void processoMorto_data()
    {
        QTest::addColumn<bool>("restaurar");
        QTest::newRow("cópia") << false;
        QTest::newRow("restauração") << true;
    }
    void processoMorto()
    {
        QFETCH(bool, restaurar);
        // Enough rows for the tool to be caught at work.
        if (scalar(viva(), QStringLiteral("SELECT COUNT(*) FROM CLIENTE")).toInt() < 1000)
            s->exec(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1000; BEGIN WHILE (I < 40000) DO BEGIN "
                               "INSERT INTO CLIENTE (ID, FANTASIA, RAZAOSOCIAL, TIPO) VALUES (:I, 'CLIENTE ' || :I, "
                               "'CLIENTE DE TESTE NUMERO ' || :I, 'PF'); I = I + 1; END END"));
        const QString antes = CopiaFixture::contagens(viva());
        QTemporaryDir destino;
        QString grande;
        if (restaurar)
            grande = CopiaSeguranca::fazer(config(), destino.path(), NomesCopia::Tipo::Manual, Agora).arquivo;
        // The embedded engine lets one process at a time open the file.
        viva().close();
        QProcess ferramenta;
        QTemporaryDir travas;
        ferramenta.setProcessEnvironment(ambienteDeProcessoMatavel(travas));
        QStringList args{QStringLiteral("--config"), config().path()};
        args << (restaurar ? QStringList{QStringLiteral("--restaurar"), grande} : QStringList{destino.path()});
        ferramenta.start(QStringLiteral(LUMERIO_COPIA_BIN), args);
        QVERIFY(ferramenta.waitForStarted());
        QElapsedTimer relogio;
        relogio.start();
        // The tool's work shows as a file with a temporary name.
        const QDir pastaVigiada(restaurar ? s->database().folder() : destino.path());
        auto trabalhando = [&] {
            const QStringList nomes = pastaVigiada.entryList(QDir::Files);
            for (const QString& n : nomes)
                if (n.endsWith(QLatin1String(".parcial")) || n.endsWith(QLatin1String(".restaurando")))
                    return true;
            return false;
        };
        while (!trabalhando() && ferramenta.state() == QProcess::Running && relogio.elapsed() < 60000)
            QThread::msleep(2);
        QVERIFY2(ferramenta.state() == QProcess::Running, ferramenta.readAllStandardError().constData());
        ::kill(pid_t(ferramenta.processId()), SIGKILL);
        QVERIFY(ferramenta.waitForFinished());

        viva().open();
        QCOMPARE(CopiaFixture::contagens(viva()), antes);
        QCOMPARE(scalar(viva(), QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS")).toInt() > 10, true);
        for (const QString& n : arquivosDaPasta(destino.path()))
            QVERIFY2(!n.endsWith(QLatin1String(".fbk")) || n == QFileInfo(grande).fileName(), qPrintable(n));
        // What the killed restore left beside the database goes with the next one.
        RestauracaoBanco r(config(), &viva());
        r.preparar(copia);
    }
};

QTEST_GUILESS_MAIN(TstCopiaSeguranca)
#include "tst_copia_seguranca.moc"
