// A first start on an older database cut short between any two writes of the
// structure upgrade (a power cut, a killed program): the next start finishes
// the upgrade, and the data and the cash figures are those of a start that
// was never cut. A start never cut copies the database file right after each
// write commits (what a killed program leaves on disk), and each copy is
// started again; one cut is also made for real, by killing a started process.
//
// The same program is the killed start: with LUMERIO_PARTIDA_PASTA set it
// starts the data module from that folder's Config.ini and kills itself
// (SIGKILL) right after write number LUMERIO_PARTIDA_CORTE.

#include "session/AppConfig.h"
#include "session/AppExit.h"
#include "session/IniFile.h"
#include "session/Tdm.h"
#include "data/Clock.h"
#include "data/Decimal.h"
#include "data/FbConnection.h"
#include "db/DatabaseScripts.h"
#include "finance/FluxoCaixaFiguras.h"
#include "tests/finance/CaixaDiaRecontagem.h"
#include "tests/support/TestDatabase.h"
#include "ui/MessageService.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include "tests/support/ProcessoMatavel.h"
#include <QtTest>

#include <csignal>

namespace {

// Settled before the upgrade existed: 500,00 received in cash, 150,00 paid
// by PIX, 80,00 still open. The balance is R$ 350,00.
const char* const Movimento[] = {
    "INSERT INTO CONTA (ID, TIPO, ORIGEM, VALOR, VALOR_EM_ABERTO) VALUES (1, 'R', 'CLI', 580, 80)",
    "INSERT INTO CONTA (ID, TIPO, ORIGEM, VALOR, VALOR_EM_ABERTO) VALUES (2, 'P', 'FOR', 150, 0)",
    "INSERT INTO PARCELA (ID, ID_CONTA, VALOR, VALOR_PAGO, DATA_VENC, DATA_PAGTO, STATUS, TIPO_RECEBIMENTO) "
    "VALUES (1, 1, 500, 500, '01.12.2026', '01.12.2026', 'PG', 'DINHEIRO')",
    "INSERT INTO PARCELA (ID, ID_CONTA, VALOR, DATA_VENC) VALUES (2, 1, 80, '01.01.2027')",
    "INSERT INTO PARCELA (ID, ID_CONTA, VALOR, VALOR_PAGO, DATA_VENC, DATA_PAGTO, STATUS, TIPO_RECEBIMENTO) "
    "VALUES (3, 2, 150, 150, '05.12.2026', '05.12.2026', 'PG', 'PIX')",
    "INSERT INTO AGENDA (ID, DATA, ID_HORA) VALUES (1, '10.12.2026', 1)",
};

// Every object the database holds of its own, with what it belongs to.
const char* const Estrutura =
    "SELECT 'coluna ' || TRIM(RDB$RELATION_NAME) || '.' || TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS "
    "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
    "UNION ALL SELECT 'indice ' || TRIM(RDB$INDEX_NAME) FROM RDB$INDICES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
    "UNION ALL SELECT 'restricao ' || TRIM(RDB$CONSTRAINT_NAME) FROM RDB$RELATION_CONSTRAINTS "
    "WHERE RDB$CONSTRAINT_NAME NOT STARTING WITH 'INTEG_' "
    "UNION ALL SELECT 'gatilho ' || TRIM(RDB$TRIGGER_NAME) || ' ' || COALESCE(RDB$TRIGGER_INACTIVE, 0) "
    "FROM RDB$TRIGGERS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
    "UNION ALL SELECT 'procedimento ' || TRIM(RDB$PROCEDURE_NAME) FROM RDB$PROCEDURES "
    "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
    "UNION ALL SELECT 'gerador ' || TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
    "ORDER BY 1";

QStringList linhas(FbConnection& c, const char* sql)
{
    QStringList out;
    for (const auto& row : c.select(QString::fromLatin1(sql)).rows)
        out << row.first().toString();
    return out;
}

// The database of a start: a copy of the older file with its Config.ini.
struct Copia {
    QTemporaryDir pasta;
    explicit Copia(const QString& origem)
    {
        const QString banco = pasta.filePath(QStringLiteral("DADOS.FDB"));
        if (!QFile::copy(origem, banco))
            qFatal("could not copy the older database");
        QFile::setPermissions(banco, QFile::ReadOwner | QFile::WriteOwner);
        IniFile::write(AppConfig(pasta.path()).path(), AppConfig::Section, AppConfig::DatabaseKey, banco);
    }
    QString banco() const { return pasta.filePath(QStringLiteral("DADOS.FDB")); }
};

// Starts the data module from `pasta` as the program does; `aposGravar` runs
// right after each write commits. Gives the number of writes made.
int iniciar(const QString& pasta, bool* iniciou, QStringList* caixas = nullptr,
            const std::function<void(int)>& aposGravar = {})
{
    AppExit::reset();
    RecordingMessageService boxes;
    Tdm modulo(pasta);
    dm = &modulo;
    int gravacoes = 0;
    modulo.Conexao->setAfterWriteCommit([&gravacoes, &aposGravar] {
        ++gravacoes;
        if (aposGravar)
            aposGravar(gravacoes);
    });
    *iniciou = modulo.DataModuleCreate();
    modulo.Conexao->setAfterWriteCommit({});
    dm = nullptr;
    if (caixas)
        *caixas = boxes.texts();
    return gravacoes;
}

int partidaMorta(const QString& pasta, int corte)
{
    pinTestLocale();
    Clock::setFixed(TestSession::defaultNow());
    RecordingMessageService boxes;
    Tdm modulo(pasta);
    modulo.Conexao->setAfterWriteCommit([corte, n = 0]() mutable {
        if (++n == corte)
            std::raise(SIGKILL);
    });
    modulo.DataModuleCreate();
    return 3; // never cut: the caller asked for a write that never came
}

} // namespace

class TestPartidaInterrompida : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_antigo;
    int m_gravacoes = 0;       // writes of a start never cut
    QStringList m_estrutura;   // the structure it leaves
    int m_corteNaContagem = 0; // the last write before the totals' count, their objects all made
    int m_corteNaContagemDia = 0; // the same for the ledger counted by day

    QString copiaDoCorte(int corte) const { return m_dir.filePath(QStringLiteral("CORTE-%1.FDB").arg(corte)); }

    // What a start never cut leaves, checked on the database of `pasta`.
    void confereBancoInteiro(const QString& banco)
    {
        FbConnection c;
        c.setDatabase(banco);
        c.open();
        QCOMPARE(linhas(c, Estrutura), m_estrutura);
        QCOMPARE(scalar(c, QStringLiteral("SELECT COUNT(*) FROM UPDATES")).toInt(), 1);
        QCOMPARE(scalar(c, QStringLiteral("SELECT DATA FROM UPDATES")).toDate(), QDate(2025, 9, 1));
        QCOMPARE(scalar(c, QStringLiteral("SELECT COUNT(*) FROM PARCELA")).toInt(), 3);
        QCOMPARE(scalar(c, QStringLiteral("SELECT COUNT(*) FROM CONTA")).toInt(), 2);
        const FluxoCaixaFiguras figuras = FluxoCaixaFiguras::ler(c);
        QCOMPARE(figuras.saldo.toPlainString(), QStringLiteral("350.00"));
        QCOMPARE(FluxoCaixaFiguras::ler(c, QStringLiteral("PIX")).saldo.toPlainString(), QStringLiteral("-150.00"));
        QCOMPARE(FluxoCaixaFiguras::lerDoRazao(c).saldo.toPlainString(), QStringLiteral("350.00"));
        // The ledger counted by day: counted, and equal to a recount.
        QVERIFY(DatabaseScripts::cashDaysCounted(c));
        QCOMPARE(caixaDiaMantido(c), caixaDiaRecontado(c));
        // Bookings name their user.
        c.executeDirect(QStringLiteral("INSERT INTO AGENDA (ID, DATA, ID_HORA, ID_USUARIO) VALUES (2, '13.12.2026', 2, 1)"));
        c.close();
    }

private Q_SLOTS:
    void initTestCase()
    {
        pinTestLocale();
        Clock::setFixed(TestSession::defaultNow());
        QVERIFY(m_dir.isValid());
        m_antigo = m_dir.filePath(QStringLiteral("ANTIGO.FDB"));
        {
            TestDatabase novo(Template::Fresh);
            QVERIFY(QFile::copy(novo.path(), m_antigo));
        }
        QFile::setPermissions(m_antigo, QFile::ReadOwner | QFile::WriteOwner);
        FbConnection c;
        c.setDatabase(m_antigo);
        c.open();
        for (const char* sql : Movimento)
            c.executeDirect(QString::fromLatin1(sql));
        c.close();

        // A start never cut; after each write, the file as a killed program
        // would leave it, and whether the cash totals' objects are there
        // without their count (the last such write is where the balance
        // used to stay wrong).
        Copia inteira(m_antigo);
        bool iniciou = false;
        QStringList caixas;
        m_gravacoes = iniciar(inteira.pasta.path(), &iniciou, &caixas, [this, &inteira](int n) {
            if (!QFile::copy(inteira.banco(), copiaDoCorte(n)))
                qFatal("could not copy the database after a write");
            FbConnection& viva = *dm->Conexao;
            if (scalar(viva, QStringLiteral("SELECT COUNT(*) FROM RDB$TRIGGERS "
                                            "WHERE RDB$TRIGGER_NAME = 'PARCELA_CAIXA_TOTAL'"))
                           .toInt()
                       > 0
                && scalar(viva, QStringLiteral("SELECT COUNT(*) FROM CAIXA_TOTAL")).toInt() == 0)
                m_corteNaContagem = n;
            if (scalar(viva, QStringLiteral("SELECT COUNT(*) FROM RDB$TRIGGERS "
                                            "WHERE RDB$TRIGGER_NAME = 'PARCELA_CAIXA_DIA'"))
                        .toInt()
                    > 0
                && !DatabaseScripts::cashDaysCounted(viva))
                m_corteNaContagemDia = n;
        });
        QVERIFY2(iniciou, qPrintable(caixas.join(QLatin1Char('\n'))));
        QVERIFY(m_gravacoes > 5);
        QVERIFY2(m_corteNaContagem > 0, "no write leaves the totals' objects without their count");
        QVERIFY2(m_corteNaContagemDia > 0, "no write leaves the day counts' objects without their count");
        qInfo("a first start on an older database makes %d writes", m_gravacoes);
        FbConnection d;
        d.setDatabase(inteira.banco());
        d.open();
        m_estrutura = linhas(d, Estrutura);
        d.close();
        confereBancoInteiro(inteira.banco());
    }

    void cleanupTestCase() { Clock::release(); }

    void corteEntreDuasGravacoes_data()
    {
        QTest::addColumn<int>("corte");
        for (int n = 1; n <= m_gravacoes; ++n)
            QTest::addRow("depois da gravação %d", n) << n;
    }
    void corteEntreDuasGravacoes()
    {
        QFETCH(int, corte);
        Copia copia(copiaDoCorte(corte));
        bool iniciou = false;
        QStringList caixas;
        iniciar(copia.pasta.path(), &iniciou, &caixas);
        QVERIFY2(iniciou, qPrintable(caixas.join(QLatin1Char('\n'))));
        QVERIFY2(caixas.isEmpty(), qPrintable(caixas.join(QLatin1Char('\n'))));
        confereBancoInteiro(copia.banco());
    }

    // The same cuts for real: the process is killed there, with a lock
    // folder of its own (a killed engine may leave its locks behind).
    void processoMortoAntesDaContagem_data()
    {
        QTest::addColumn<int>("corte");
        QTest::addColumn<QString>("tabela"); // left empty by the cut
        QTest::addRow("totais do caixa") << m_corteNaContagem << QStringLiteral("CAIXA_TOTAL");
        QTest::addRow("caixa por dia") << m_corteNaContagemDia << QStringLiteral("CAIXA_DIA_CONTADO");
    }
    void processoMortoAntesDaContagem()
    {
        QFETCH(int, corte);
        QFETCH(QString, tabela);
        Copia copia(m_antigo);
        QTemporaryDir travas;
        QProcess p;
        QProcessEnvironment env = ambienteDeProcessoMatavel(travas);
        env.insert(QStringLiteral("LUMERIO_PARTIDA_PASTA"), copia.pasta.path());
        env.insert(QStringLiteral("LUMERIO_PARTIDA_CORTE"), QString::number(corte));
        p.setProcessEnvironment(env);
        p.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitStatus(), QProcess::CrashExit);
        {
            FbConnection c;
            c.setDatabase(copia.banco());
            c.open();
            QCOMPARE(scalar(c, QStringLiteral("SELECT COUNT(*) FROM %1").arg(tabela)).toInt(), 0);
            c.close();
        }
        bool iniciou = false;
        iniciar(copia.pasta.path(), &iniciou);
        QVERIFY(iniciou);
        confereBancoInteiro(copia.banco());
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString pasta = qEnvironmentVariable("LUMERIO_PARTIDA_PASTA");
    if (!pasta.isEmpty())
        return partidaMorta(pasta, qEnvironmentVariableIntValue("LUMERIO_PARTIDA_CORTE"));
    TestPartidaInterrompida t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}

#include "tst_partida_interrompida.moc"
