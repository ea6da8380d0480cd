// Ending the application: SIGTERM and SIGINT end the real program (embedded
// engine attached, login on screen), on a virtual X display as well, with
// the first-run box open over the login; closing the main window closes an
// agenda open beside it and ends the run; an agenda closed while one of its
// own message boxes is open is not destroyed under that box.

#include "session/AppExit.h"
#include "app/TfrmPrincipal.h"
#include "agenda/TfrmAgendaDeHorarios.h"
#include "tests/support/TestDatabase.h"
#include "ui/MessageService.h"
#include "ui/SafeDelete.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <csignal>

namespace {
struct LoginAnswer {
    std::function<bool(QWidget*)> previous = TfrmPrincipal::executarLogin;
    LoginAnswer() { TfrmPrincipal::executarLogin = [](QWidget*) { return true; }; }
    ~LoginAnswer() { TfrmPrincipal::executarLogin = previous; }
};

// An X display of our own (Xvfb), for the program as a desktop runs it: the
// window system's threads are part of what a signal meets.
class VirtualDisplay {
public:
    VirtualDisplay()
    {
        for (int n = 90 + int(QCoreApplication::applicationPid() % 400); n < 1000; n += 7) {
            const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(n);
            if (QFileInfo::exists(socket) || QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
                continue;
            m_xvfb.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            m_xvfb.start(QStringLiteral("Xvfb"), {QStringLiteral(":%1").arg(n), QStringLiteral("-screen"),
                                                  QStringLiteral("0"), QStringLiteral("1366x768x24"),
                                                  QStringLiteral("-nolisten"), QStringLiteral("tcp")});
            if (!m_xvfb.waitForStarted(10000))
                return;
            for (int i = 0; i < 200 && !QFileInfo::exists(socket) && m_xvfb.state() == QProcess::Running; ++i)
                QTest::qWait(50);
            if (QFileInfo::exists(socket)) {
                m_display = QStringLiteral(":%1").arg(n);
                return;
            }
            m_xvfb.kill();
            m_xvfb.waitForFinished(5000);
        }
    }
    ~VirtualDisplay()
    {
        if (m_xvfb.state() != QProcess::NotRunning) {
            m_xvfb.terminate();
            if (!m_xvfb.waitForFinished(5000)) {
                m_xvfb.kill();
                m_xvfb.waitForFinished(5000);
            }
        }
    }
    QString name() const { return m_display; }

private:
    QProcess m_xvfb;
    QString m_display;
};

// True once the process holds the database file open (the engine attached).
bool holdsFile(qint64 pid, const QString& file)
{
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QFileInfo& fd : fds.entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot))
        if (fd.symLinkTarget() == file)
            return true;
    return false;
}

// Threads of the process that let SIGTERM or SIGINT through: such a thread
// would take the signal away from the event loop.
QStringList threadsTakingSignals(qint64 pid)
{
    QStringList out;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile status(tasks.filePath(task + QStringLiteral("/status")));
        if (!status.open(QIODevice::ReadOnly))
            continue; // ended meanwhile
        QString name;
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("Name:"))
                name = QString::fromUtf8(line.mid(5).trimmed());
            if (line.startsWith("SigBlk:")) {
                const quint64 blocked = line.mid(7).trimmed().toULongLong(nullptr, 16);
                const quint64 wanted = (quint64(1) << (SIGTERM - 1)) | (quint64(1) << (SIGINT - 1));
                if ((blocked & wanted) != wanted)
                    out << task + QLatin1Char(' ') + name;
            }
        }
    }
    return out;
}

// The real program beside its own Config.ini, on a fresh database.
struct Program {
    TestDatabase db;
    QProcess process;

    explicit Program(const QString& display = {})
    {
        db.writeConfig();
        const QString programa = QDir(db.folder()).filePath(QStringLiteral("lumerio"));
        QVERIFY(QFile::copy(QStringLiteral(LUMERIO_BIN), programa));
        QFile::setPermissions(programa, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (display.isEmpty()) {
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        } else {
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
            env.insert(QStringLiteral("DISPLAY"), display);
        }
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(programa, {});
    }
    ~Program()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
    // Up to the login: the engine attached, the structure upgraded, the
    // company list read (a new database: the first-run box comes next).
    bool waitForLogin()
    {
        if (!process.waitForStarted())
            return false;
        const QString banco = QFileInfo(db.path()).canonicalFilePath();
        QDeadlineTimer limite(60000);
        while (!holdsFile(process.processId(), banco) && !limite.hasExpired()
               && process.state() == QProcess::Running)
            QTest::qWait(50);
        return holdsFile(process.processId(), banco);
    }
    // Sends the signal; true when the program ended by itself, with code 0.
    bool endsOn(int signal, int waitMs = 20000)
    {
        ::kill(pid_t(process.processId()), signal);
        return process.waitForFinished(waitMs) && process.exitStatus() == QProcess::NormalExit
               && process.exitCode() == 0;
    }
};
} // namespace

class TestEncerramento : public QObject {
    Q_OBJECT
    std::unique_ptr<VirtualDisplay> m_display;

private Q_SLOTS:
    void init() { AppExit::reset(); }
    void cleanupTestCase() { m_display.reset(); }

    // The program as installed: Config.ini beside it, the embedded engine
    // attached, the login waiting. The signal ends it with code 0.
    void signalEndsTheProgram_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
    }
    void signalEndsTheProgram()
    {
        QFETCH(int, signal);
        Program p;
        QVERIFY(p.waitForLogin());
        QTest::qWait(1500); // the upgrade and the company list, then the login
        QCOMPARE(p.process.state(), QProcess::Running);
        QVERIFY2(p.endsOn(signal), "the program kept running after the signal, or failed");
    }

    // On an X display, as a desktop's logout meets it: every thread of the
    // program leaves the signals to the loop, and SIGTERM ends the program
    // whether it comes before, while or after the first-run box is up over
    // the login (nobody answers the box). Several times, at several moments,
    // to meet the race.
    void signalEndsTheProgramOnADisplay_data()
    {
        QTest::addColumn<int>("delayMs");
        QTest::newRow("with the login") << 0;
        QTest::newRow("box just up") << 700;
        QTest::newRow("box up") << 1500;
        QTest::newRow("box up a while") << 3000;
    }
    void signalEndsTheProgramOnADisplay()
    {
        QFETCH(int, delayMs);
        if (!m_display)
            m_display = std::make_unique<VirtualDisplay>();
        QVERIFY2(!m_display->name().isEmpty(), "Xvfb could not be started");
        Program p(m_display->name());
        QVERIFY(p.waitForLogin());
        QTest::qWait(delayMs);
        QCOMPARE(p.process.state(), QProcess::Running);
        const QStringList soltos = threadsTakingSignals(p.process.processId());
        QVERIFY2(soltos.isEmpty(), qPrintable(soltos.join(QStringLiteral(", "))));
        QVERIFY2(p.endsOn(SIGTERM), "the program kept running after SIGTERM, or failed");
    }

    // Closing the main window closes the agenda beside it and ends the run.
    void closingTheMainWindowEndsTheRun()
    {
        TestSession s;
        s.signIn(1, s.addCompany());
        LoginAnswer ok;
        auto* principal = new TfrmPrincipal;
        principal->show();
        auto* agenda = new TfrmAgendaDeHorarios;
        QPointer<TfrmAgendaDeHorarios> vigia(agenda);
        principal->abrirAoLado(agenda);
        QVERIFY(agenda->isVisible());
        principal->close();
        QVERIFY(AppExit::requested());
        QVERIFY(vigia.isNull() || !vigia->isVisible());
        delete principal;
        QTRY_VERIFY(vigia.isNull());
    }

    // "Cancelar" pressed through the accessibility interface while the
    // agenda's own box is open: the window outlives the box (its handler
    // goes on after it) and is freed afterwards.
    void agendaClosedUnderItsBoxIsFreedAfterIt()
    {
        TestSession s;
        s.signIn(1, s.addCompany());
        RecordingMessageService boxes;
        auto* agenda = new TfrmAgendaDeHorarios;
        QPointer<TfrmAgendaDeHorarios> vigia(agenda);
        deleteWhenClosedAndSafe(agenda);
        agenda->show();
        bool vivoAposCaixa = false;
        boxes.onShow = [&](const RecordingMessageService::Shown&) {
            // The box's own event loop, in which something closes the window.
            QEventLoop caixa;
            QTimer::singleShot(0, [&] {
                auto* cancelar = agenda->findChild<QPushButton*>(QStringLiteral("btnCancelar"));
                QAccessibleInterface* a = QAccessible::queryAccessibleInterface(cancelar);
                a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            });
            QTimer::singleShot(300, &caixa, &QEventLoop::quit);
            caixa.exec();
            vivoAposCaixa = !vigia.isNull();
        };
        boxes.answerNext(false);
        agenda->findChild<QPushButton*>(QStringLiteral("btnDeletar"))->setEnabled(true);
        QTest::mouseClick(agenda->findChild<QPushButton*>(QStringLiteral("btnDeletar")), Qt::LeftButton);
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Deseja realmente excluir o registro selecionado?")});
        QVERIFY(vivoAposCaixa);
        QTRY_VERIFY(vigia.isNull());
    }
};

QTEST_MAIN(TestEncerramento)
#include "tst_encerramento.moc"
