// Ending the application is a request: the handler that asks goes on with
// its remaining steps, boxes included, and only then the run ends.

#include "session/AppExit.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

class TestAppExit : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { AppExit::reset(); }

    void runEndsAfterTheAskingHandlerFinishes()
    {
        AppExit::mainLoopStarting();
        QStringList steps;
        QTimer::singleShot(0, [&] {
            AppExit::request();
            steps << QStringLiteral("asked");
            QEventLoop box; // a message box shown after the request
            QTimer::singleShot(150, &box, &QEventLoop::quit);
            box.exec();
            steps << QStringLiteral("box closed");
        });
        QTimer::singleShot(5000, [&] { steps << QStringLiteral("timeout"); QCoreApplication::exit(1); });
        QCOMPARE(QCoreApplication::exec(), 0);
        QCOMPARE(steps, (QStringList{QStringLiteral("asked"), QStringLiteral("box closed")}));
    }

    void beforeTheMainLoopARequestOnlyStopsStartUp()
    {
        AppExit::request();
        QVERIFY(AppExit::requested());
        bool ran = false;
        QTimer::singleShot(50, [&] { ran = true; });
        QTRY_VERIFY(ran); // nothing quit the loops that dialogs run
    }
};

QTEST_GUILESS_MAIN(TestAppExit)
#include "tst_appexit.moc"
