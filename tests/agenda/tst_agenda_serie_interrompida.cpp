// A series write killed (kill -9) between two of its statements: booking
// the free dates, deleting and moving "Este e os seguintes". The next start
// finds the agenda exactly as it was before the write, so the user can do it
// again. The write runs in a child process (this same program, started with
// "--serie <ação> <banco>"), which stops halfway and says so; the test then
// kills it. The embedded engine lets one process at a time open the file,
// so the test closes its connection while the child works.

#include "data/FbConnection.h"
#include "agenda/AgendaSerie.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include "tests/support/ProcessoMatavel.h"
#include <QtTest>
#include <csignal>
#include <cstdio>
#include <memory>

namespace {

const QDate kTerca(2026, 12, 15);
const QDateTime kAgora(QDate(2026, 12, 13), QTime(10, 0));

// In the child: says the write is halfway and waits to be killed.
[[noreturn]] void pararNoMeio()
{
    std::fputs("no meio\n", stdout);
    std::fflush(stdout);
    for (;;)
        QThread::sleep(1);
}

int serieNoFilho(const QString& acao, const QString& banco)
{
    FbConnection c;
    c.setDatabase(banco);
    c.open();
    if (acao == QLatin1String("agendar")) {
        const auto base = AgendaSerie::agendamento(c, 1);
        QVector<QDate> datas;
        for (int i = 0; i < 8; ++i)
            datas << kTerca.addDays(7 * i);
        const auto vista = AgendaSerie::previa(c, *base, datas, kAgora);
        const int empresa = c.select(QStringLiteral("SELECT MIN(ID) FROM EMPRESA")).rows.first().value(0).toInt();
        int chamadas = 0;
        AgendaSerie::agendarLivres(c, *base, vista, kAgora, empresa, 1, [&chamadas] {
            // Four bookings written, the fifth about to go.
            if (++chamadas == 5)
                pararNoMeio();
            return 100 + chamadas;
        });
        return 1; // never here
    }
    const auto seguintes = AgendaSerie::seguintes(c, 11, 1, kTerca, QTime(9, 0), 11);
    FbTransaction t(c);
    if (acao == QLatin1String("excluir"))
        AgendaSerie::excluirSeguintes(t, seguintes);
    else
        AgendaSerie::moverSeguintes(t, seguintes, {1, 8, QTime(10, 30), 1, 11, 11});
    pararNoMeio();
}

} // namespace

class TestAgendaSerieInterrompida : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSession> m_session;
    int m_empresa = 0;

    QString agenda()
    {
        return scalar(m_session->connection(),
                      QStringLiteral("SELECT LIST(ID || ' ' || DATA || ' ' || HORA || ' ' || ID_CLIENTE || ' ' || "
                                     "COALESCE(ID_SERIE, 0), ', ') FROM (SELECT * FROM AGENDA ORDER BY ID)"))
            .toString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_session = std::make_unique<TestSession>();
        m_empresa = m_session->addCompany();
        addSalonCustomers(*m_session);
    }
    void cleanupTestCase() { m_session.reset(); }

    void mortoNoMeio_data()
    {
        QTest::addColumn<QString>("acao");
        QTest::newRow("agendar livres") << "agendar";
        QTest::newRow("excluir este e os seguintes") << "excluir";
        QTest::newRow("mover este e os seguintes") << "mover";
    }
    void mortoNoMeio()
    {
        QFETCH(QString, acao);
        m_session->exec(QStringLiteral("DELETE FROM AGENDA"));
        if (acao == QLatin1String("agendar")) {
            addAppointment(*m_session, m_empresa, {1, 1, kTerca, 5, QStringLiteral("09:00")});
        } else {
            for (int i = 0; i < 5; ++i)
                addAppointment(*m_session, m_empresa, {11 + i, 1, kTerca.addDays(7 * i), 5, QStringLiteral("09:00"), 11});
        }
        const QString antes = agenda();

        m_session->connection().close();
        QProcess filho;
        QTemporaryDir travas;
        filho.setProcessEnvironment(ambienteDeProcessoMatavel(travas));
        filho.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        filho.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--serie"), acao, m_session->database().path()});
        QVERIFY(filho.waitForStarted());
        QElapsedTimer relogio;
        relogio.start();
        QByteArray saida;
        while (!saida.contains("no meio") && filho.state() == QProcess::Running && relogio.elapsed() < 60000) {
            filho.waitForReadyRead(100);
            saida += filho.readAllStandardOutput();
        }
        QVERIFY2(saida.contains("no meio"), saida.constData());
        ::kill(pid_t(filho.processId()), SIGKILL);
        QVERIFY(filho.waitForFinished());
        QCOMPARE(filho.exitStatus(), QProcess::CrashExit);

        // The next start: every row as before, none of the halfway writes.
        m_session->connection().open();
        QCOMPARE(agenda(), antes);
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc >= 4 && qstrcmp(argv[1], "--serie") == 0)
        return serieNoFilho(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    pinTestLocale();
    TestAgendaSerieInterrompida test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_agenda_serie_interrompida.moc"
