// Ending the application: SIGTERM and SIGINT end the real program (embedded
// engine attached, login on screen); closing the main window closes an agenda
// open beside it and ends the run; an agenda closed while one of its own
// message boxes is open is not destroyed under that box.

#include "session/AppExit.h"
#include "app/TfrmPrincipal.h"
#include "sales/TfrmAgendaDeHorarios.h"
#include "tests/support/TestDatabase.h"
#include "ui/MessageService.h"
#include "ui/SafeDelete.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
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

// True once the process holds the database file open (the engine attached).
bool holdsFile(qint64 pid, const QString& file)
{
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QFileInfo& fd : fds.entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot))
        if (fd.symLinkTarget() == file)
            return true;
    return false;
}
} // namespace

class TestEncerramento : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { AppExit::reset(); }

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
        TestDatabase db;
        db.writeConfig();
        const QString programa = QDir(db.folder()).filePath(QStringLiteral("lumerio"));
        QVERIFY(QFile::copy(QStringLiteral(LUMERIO_BIN), programa));
        QFile::setPermissions(programa, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(programa, {});
        QVERIFY(p.waitForStarted());
        const QString banco = QFileInfo(db.path()).canonicalFilePath();
        QTRY_VERIFY_WITH_TIMEOUT(holdsFile(p.processId(), banco), 60000);
        QTest::qWait(1500); // the upgrade and the company list, then the login
        QCOMPARE(p.state(), QProcess::Running);

        ::kill(pid_t(p.processId()), signal);
        const bool ended = p.waitForFinished(20000);
        if (!ended) {
            p.kill();
            p.waitForFinished(5000);
        }
        QVERIFY2(ended, "the program kept running after the signal");
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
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
