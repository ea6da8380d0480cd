// The structure upgrade run at every start, with the clock set: the version
// table, the procedures, the agenda's user column, the text comparisons of
// dates in the short format, and the error boxes.

#include "session/AppExit.h"
#include "session/Tdm.h"
#include "session/VerificaEstruturaBD.h"
#include "data/Clock.h"
#include "tests/support/TestDatabase.h"
#include "ui/MessageService.h"

#include <QTest>

using namespace VerificaEstruturaBD;

namespace {
QDateTime at(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(9, 0)); }

QDate versionDate(TestSession& s)
{
    return scalar(s.connection(), "SELECT DATA FROM UPDATES").toDate();
}

// Puts the database back to the state a new one is delivered in.
void toFreshStructure(TestSession& s)
{
    s.exec(QStringLiteral("DROP PROCEDURE CAIXA"));
    s.exec(QStringLiteral("DROP PROCEDURE CAIXA_TIPO_RECEBIMENTO"));
    s.exec(QStringLiteral("ALTER TABLE AGENDA DROP CONSTRAINT FK_AGENDA_5"));
    s.exec(QStringLiteral("ALTER TABLE AGENDA DROP ID_USUARIO"));
    s.exec(QStringLiteral("DROP TABLE UPDATES"));
    s.dm().Reconectar();
}

bool fullyUpgraded()
{
    return ProcedureExiste(QStringLiteral("CAIXA")) && ProcedureExiste(QStringLiteral("CAIXA_TIPO_RECEBIMENTO"))
           && TabelaExiste(QStringLiteral("UPDATES")) && CampoTabelaExiste(QStringLiteral("AGENDA"), QStringLiteral("ID_USUARIO"))
           && ChaveEstrangeiraExiste(QStringLiteral("AGENDA"), QStringLiteral("FK_AGENDA_5"));
}
} // namespace

class TestUpgrade : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void newDatabaseIsUpgradedAtFirstStart()
    {
        RecordingMessageService boxes;
        TestSession s(at(2026, 12, 13), Template::Fresh); // the session starts the data module, upgrade included
        QVERIFY(fullyUpgraded());
        QCOMPARE(scalar(s.connection(), "SELECT COUNT(*) FROM UPDATES").toLongLong(), 1LL);
        QCOMPARE(scalar(s.connection(), "SELECT ID FROM UPDATES").toInt(), 1);
        QCOMPARE(versionDate(s), QDate(2025, 9, 1));
        QVERIFY(boxes.shown().isEmpty());
        QVERIFY(!AppExit::requested());
    }

    void versionTable_data()
    {
        QTest::addColumn<QString>("stored");    // "" = no UPDATES table
        QTest::addColumn<QDate>("today");
        QTest::addColumn<bool>("step3Runs");    // observed through a missing CAIXA being installed
        QTest::addColumn<QDate>("after");
        QTest::newRow("no table") << "" << QDate(2026, 12, 13) << true << QDate(2025, 9, 1);
        QTest::newRow("14/08/2025") << "14.08.2025" << QDate(2025, 8, 20) << true << QDate(2025, 9, 1);
        QTest::newRow("01/09/2025, later day") << "01.09.2025" << QDate(2026, 12, 13) << true << QDate(2025, 9, 1);
        QTest::newRow("01/09/2025, same day") << "01.09.2025" << QDate(2025, 9, 1) << false << QDate(2025, 9, 1);
        QTest::newRow("01/09/2025, earlier day") << "01.09.2025" << QDate(2025, 8, 31) << false << QDate(2025, 9, 1);
    }
    void versionTable()
    {
        QFETCH(QString, stored);
        QFETCH(QDate, today);
        QFETCH(bool, step3Runs);
        QFETCH(QDate, after);
        TestSession s(TestSession::defaultNow(), Template::Fresh);
        toFreshStructure(s);
        if (!stored.isEmpty()) {
            s.exec(QStringLiteral("CREATE TABLE UPDATES (ID INTEGER, DATA DATE, VERSAO VARCHAR(20))"));
            s.exec(QStringLiteral("INSERT INTO UPDATES (ID, DATA) VALUES (1, '%1')").arg(stored));
        }
        Clock::setFixed(QDateTime(today, QTime(8, 0)));
        RecordingMessageService boxes;
        ScriptBD();
        QVERIFY(boxes.shown().isEmpty());
        QCOMPARE(ProcedureExiste(QStringLiteral("CAIXA")), step3Runs);
        QCOMPARE(versionDate(s), after);
        // Run again: nothing changes.
        ScriptBD();
        QCOMPARE(versionDate(s), after);
        QCOMPARE(scalar(s.connection(), "SELECT COUNT(*) FROM UPDATES").toLongLong(), 1LL);
    }

    void earlyProcedureCheckComparesDateTexts_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<bool>("installed");
        QTest::newRow("5th: '0' sorts before '1'") << QDate(2026, 12, 5) << false;
        QTest::newRow("11th") << QDate(2026, 12, 11) << true;
        QTest::newRow("10th, month after 07") << QDate(2026, 8, 10) << true;
        QTest::newRow("10th, June") << QDate(2026, 6, 10) << false;
        QTest::newRow("10/07/2025 itself") << QDate(2025, 7, 10) << false;
        QTest::newRow("10/07/2026") << QDate(2026, 7, 10) << true;
    }
    void earlyProcedureCheckComparesDateTexts()
    {
        QFETCH(QDate, today);
        QFETCH(bool, installed);
        TestSession s(TestSession::defaultNow(), Template::Fresh);
        s.exec(QStringLiteral("DROP PROCEDURE CAIXA_TIPO_RECEBIMENTO"));
        // A version date in the future keeps step 3 from installing it.
        s.exec(QStringLiteral("UPDATE UPDATES SET DATA = '31.12.2099'"));
        Clock::setFixed(QDateTime(today, QTime(8, 0)));
        ScriptBD();
        QCOMPARE(ProcedureExiste(QStringLiteral("CAIXA_TIPO_RECEBIMENTO")), installed);
    }

    // A first start cut short between the creation of UPDATES and its first
    // row leaves the table empty: the next start writes the row and goes on
    // to add the agenda's user column, without which every booking fails.
    void emptyVersionTableIsFinished()
    {
        TestSession s(TestSession::defaultNow(), Template::Fresh);
        toFreshStructure(s);
        s.exec(QStringLiteral("CREATE TABLE UPDATES (ID INTEGER, DATA DATE, VERSAO VARCHAR(20))"));
        RecordingMessageService boxes;
        ScriptBD();
        QVERIFY(boxes.shown().isEmpty());
        QVERIFY(fullyUpgraded());
        QCOMPARE(scalar(s.connection(), "SELECT COUNT(*) FROM UPDATES").toLongLong(), 1LL);
        QCOMPARE(scalar(s.connection(), "SELECT ID FROM UPDATES").toInt(), 1);
        QCOMPARE(versionDate(s), QDate(2025, 9, 1));
        s.exec(QStringLiteral("INSERT INTO AGENDA (ID, DATA, ID_HORA, ID_USUARIO) VALUES (1, '13.12.2026', 1, 1)"));
        // A later start leaves the one row alone.
        ScriptBD();
        QCOMPARE(scalar(s.connection(), "SELECT COUNT(*) FROM UPDATES").toLongLong(), 1LL);
    }

    void existenceChecksIgnoreCaseAndBlanks()
    {
        TestSession s(TestSession::defaultNow(), Template::Fresh);
        QVERIFY(ProcedureExiste(QStringLiteral("caixa")));
        QVERIFY(TabelaExiste(QStringLiteral("updates")));
        QVERIFY(CampoTabelaExiste(QStringLiteral("agenda"), QStringLiteral("id_usuario")));
        QVERIFY(ChaveEstrangeiraExiste(QStringLiteral("agenda"), QStringLiteral("fk_agenda_5")));
        QVERIFY(!ProcedureExiste(QStringLiteral("CAIXA2")));
        QVERIFY(!TabelaExiste(QStringLiteral("UPDATE")));
    }

    void failedStepShowsBoxAndEndsAfterTheRest()
    {
        TestSession s(TestSession::defaultNow(), Template::Fresh);
        // A booking by a user who does not exist keeps the foreign key from being added.
        s.exec(QStringLiteral("ALTER TABLE AGENDA DROP CONSTRAINT FK_AGENDA_5"));
        s.exec(QStringLiteral("INSERT INTO AGENDA (ID, DATA, ID_HORA, ID_USUARIO) VALUES (1, '13.12.2026', 1, 999)"));
        s.exec(QStringLiteral("DROP PROCEDURE CAIXA"));
        s.exec(QStringLiteral("UPDATE UPDATES SET DATA = '14.08.2025'"));
        RecordingMessageService boxes;
        ScriptBD();
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.shown().first().kind, MessageService::Kind::Error);
        QVERIFY(boxes.lastText().startsWith(QStringLiteral("Erro ao Criar Recurso no Banco de Dados:\n")));
        QVERIFY(AppExit::requested());
        QVERIFY(ProcedureExiste(QStringLiteral("CAIXA"))); // step 3 still ran
        QCOMPARE(versionDate(s), QDate(2025, 8, 14));     // step 4 stopped at its failure
    }

    void dateTextComparison_data()
    {
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("right");
        QTest::addColumn<bool>("greater");
        QTest::newRow("day decides") << "14/08/2025" << "01/09/2025" << true;
        QTest::newRow("equal") << "01/09/2025" << "01/09/2025" << false;
        QTest::newRow("prefix is smaller") << "01/09" << "01/09/2025" << false;
        QTest::newRow("empty") << "" << "01/09/2025" << false;
    }
    void dateTextComparison()
    {
        QFETCH(QString, left);
        QFETCH(QString, right);
        QFETCH(bool, greater);
        QCOMPARE(textGreater(left, right), greater);
    }
};

QTEST_MAIN(TestUpgrade)
#include "tst_upgrade.moc"
