// "Repetir" of a booking by professional: on each repeated date the
// professional's time is taken by any booking that overlaps the repeated
// one (a longer service that started earlier included), not only by one
// in the same slot; the preview shows it, and the writing transaction
// refuses a preview that missed it, as a single booking is refused.
// The clock stands at 13/12/2026 10:00; one database serves every case.

#include "agenda/AgendaMarcacao.h"
#include "agenda/AgendaRules.h"
#include "agenda/AgendaSerie.h"
#include "data/Clock.h"
#include "data/DbError.h"
#include "data/FbConnection.h"
#include "tests/support/TestDatabase.h"

#include <QtTest>
#include <memory>
#include <thread>

namespace {
// The Monday after the clock's 13/12/2026 and the first date of every series; kSegundaSeguinte is
// the second weekly date, the one each case makes busy or leaves free.
const QDate kSegunda(2026, 12, 14);
const QDate kSegundaSeguinte = kSegunda.addDays(7);
} // namespace

class TestAgendaSerieProfissionais : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSession> m_session;
    int m_empresa = 0;
    // Ids handed out by the id callbacks of agendarLivres; starting at 500 keeps them clear of the
    // fixed ids 100 to 102, 200 and 300 the cases insert, and it keeps growing across cases
    // because init only deletes rows.
    int m_novoId = 500;

    QVariant db(const QString& sql) { return scalar(m_session->connection(), sql); }
    // A booking; `inicio` empty writes one from before professionals (no
    // HORA_INICIO, one slot from HORA), `profissional` 0 none.
    void agendar(int id, int cliente, const QDate& dia, const QString& hora, const QString& inicio,
                 const QString& fim, int profissional)
    {
        // ID_HORA comes from the HORA row whose text matches `hora`; if no row matches, toInt
        // gives 0.
        const int idHora = db(QStringLiteral("SELECT ID FROM HORA WHERE HORA = '%1'").arg(hora)).toInt();
        // The first two-string arg fills %4 and %5 together, so the dd.MM.yyyy date goes to DATA
        // and `hora` to HORA; the last three-string arg fills %7 to %9, quoting times and turning
        // an empty time or professional 0 into NULL.
        m_session->exec(QStringLiteral("INSERT INTO AGENDA (ID, ID_CLIENTE, ID_EMP, DATA, HORA, ID_HORA, HORA_INICIO, "
                                       "HORA_FIM, ID_USUARIO) VALUES (%1, %2, %3, '%4', '%5', %6, %7, %8, %9)")
                            .arg(id)
                            .arg(cliente)
                            .arg(m_empresa)
                            .arg(dia.toString(QStringLiteral("dd.MM.yyyy")), hora)
                            .arg(idHora)
                            .arg(inicio.isEmpty() ? QStringLiteral("NULL") : QLatin1Char('\'') + inicio + QLatin1Char('\''),
                                 fim.isEmpty() ? QStringLiteral("NULL") : QLatin1Char('\'') + fim + QLatin1Char('\''),
                                 profissional ? QString::number(profissional) : QStringLiteral("NULL")));
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_session = std::make_unique<TestSession>();
        m_empresa = m_session->addCompany();
        // Users 10 and 11 are the two professionals the cases book; 10 is the one the move refusal
        // names as PRO A.
        m_session->signIn(1, m_empresa);
        addSalonCustomers(*m_session);
        m_session->exec(QStringLiteral("INSERT INTO USUARIO (ID, NOME, VENDEDOR, ATENDE_AGENDA) VALUES (10, 'PRO A', 'T', 'T')"));
        m_session->exec(QStringLiteral("INSERT INTO USUARIO (ID, NOME, VENDEDOR, ATENDE_AGENDA) VALUES (11, 'PRO B', 'T', 'T')"));
    }
    void cleanupTestCase() { m_session.reset(); }
    // Every case starts from an empty AGENDA, while the company, customers and users from
    // initTestCase stay.
    void init() { m_session->exec(QStringLiteral("DELETE FROM AGENDA")); }

    // Each row puts a base booking on kSegunda and, after the first preview, another booking on
    // kSegundaSeguinte; ocupada says whether that other booking takes the base professional's time
    // there. Times touch without clashing: a booking ending at 14:00 leaves a 14:00 start free.
    void repeatedDateTakenByAnOverlap_data()
    {
        QTest::addColumn<QString>("baseInicio");
        QTest::addColumn<QString>("baseFim");
        QTest::addColumn<int>("baseProf");
        QTest::addColumn<QString>("outroInicio"); // empty: a booking from before professionals
        QTest::addColumn<QString>("outroHora");
        QTest::addColumn<QString>("outroFim");
        QTest::addColumn<int>("outroProf");
        QTest::addColumn<bool>("ocupada");
        QTest::newRow("90 min at 13:30 covers 14:00") << "14:00" << "14:30" << 10 << "13:30" << "13:30" << "15:00" << 10 << true;
        QTest::newRow("90 min at 13:00 covers 14:00") << "14:00" << "14:30" << 10 << "13:00" << "13:00" << "14:30" << 10 << true;
        QTest::newRow("ends when the repeated one starts") << "14:00" << "14:30" << 10 << "13:00" << "13:00" << "14:00" << 10 << false;
        QTest::newRow("same time, another professional") << "14:00" << "14:30" << 10 << "13:30" << "13:30" << "15:00" << 11 << false;
        QTest::newRow("inside a repeated 90-min service") << "14:00" << "15:30" << 10 << "15:00" << "15:00" << "15:30" << 10 << true;
        QTest::newRow("right after a repeated 90-min service") << "14:00" << "15:30" << 10 << "15:30" << "15:30" << "16:00" << 10 << false;
        QTest::newRow("same slot, same professional") << "14:00" << "14:30" << 10 << "14:00" << "14:00" << "14:30" << 10 << true;
        // Rows with an empty outroInicio write the other booking without HORA_INICIO, HORA_FIM or
        // professional, in the same 14:00 slot as the base.
        QTest::newRow("without professional, old booking") << "14:00" << "14:30" << 0 << "" << "14:00" << "" << 0 << true;
        QTest::newRow("old booking, professional's series") << "14:00" << "14:30" << 10 << "" << "14:00" << "" << 0 << false;
        // The 11:30 to 13:00 service still covers a 12:30 start, so overlap is judged by start and
        // end times across midday.
        QTest::newRow("across the lunch hour") << "12:30" << "13:00" << 10 << "11:30" << "11:30" << "13:00" << 10 << true;
    }
    void repeatedDateTakenByAnOverlap()
    {
        QFETCH(QString, baseInicio);
        QFETCH(QString, baseFim);
        QFETCH(int, baseProf);
        QFETCH(QString, outroInicio);
        QFETCH(QString, outroHora);
        QFETCH(QString, outroFim);
        QFETCH(int, outroProf);
        QFETCH(bool, ocupada);
        FbConnection& c = m_session->connection();
        agendar(100, 1, kSegunda, baseInicio, baseInicio, baseFim, baseProf);
        const auto base = AgendaSerie::agendamento(c, 100);
        QVERIFY(base && base->porProfissional);
        // Three weekly dates from kSegunda. livres counts 2 of them; index 1 is kSegundaSeguinte,
        // and index 2 stays free in every row.
        const QVector<QDate> datas = datasDaSerie(kSegunda, Repeticao::Semanal, 3);

        // The preview the user saw before the other booking was made.
        const auto antes = AgendaSerie::previa(c, *base, datas, Clock::now());
        QCOMPARE(AgendaSerie::livres(antes), 2);
        // Booking 200 arrives after `antes` was taken, so `antes` still shows its date as free.
        agendar(200, 2, kSegundaSeguinte, outroHora, outroInicio, outroFim, outroProf);

        const auto depois = AgendaSerie::previa(c, *base, datas, Clock::now());
        QCOMPARE(depois[1].situacao,
                 ocupada ? AgendaSerie::Situacao::Ocupada : AgendaSerie::Situacao::Livre);
        if (ocupada)
            QCOMPARE(AgendaSerie::textoSituacao(depois[1]), QStringLiteral("Ocupado: BRUNO BARBEARIA"));
        QCOMPARE(depois[2].situacao, AgendaSerie::Situacao::Livre);

        // The write on the stale preview: refused with the new one, nothing
        // written; or, when the date is still free, both dates booked.
        const auto r = AgendaSerie::agendarLivres(c, *base, antes, Clock::now(), m_empresa, 1, [this] { return ++m_novoId; });
        // agendarLivres checks the dates again as it writes. mudou carries a fresh preview only
        // when a date changed, and then nothing is written, leaving 2 rows (base and 200).
        // Otherwise there are 4 rows, and the base plus two new bookings, 3 rows in all, carry
        // ID_SERIE 100 with the base's start and end.
        QCOMPARE(r.mudou.has_value(), ocupada);
        QCOMPARE(db("SELECT COUNT(*) FROM AGENDA").toInt(), ocupada ? 2 : 4);
        if (ocupada)
            QCOMPARE(*r.mudou, depois);
        else
            QCOMPARE(db(QStringLiteral("SELECT COUNT(*) FROM AGENDA WHERE ID_SERIE = 100 AND HORA_INICIO = '%1' AND "
                                       "HORA_FIM = '%2'")
                            .arg(baseInicio, baseFim))
                         .toInt(),
                     3);
        // The preview the write refused books the rest.
        if (ocupada) {
            // Writing with the fresh preview books just the date still free (index 2), taking
            // AGENDA from 2 rows to 3.
            QCOMPARE(AgendaSerie::agendarLivres(c, *base, depois, Clock::now(), m_empresa, 1, [this] { return ++m_novoId; })
                         .agendados,
                     1);
            QCOMPARE(db("SELECT COUNT(*) FROM AGENDA").toInt(), 3);
        }
    }

    // "Este e os seguintes" moving a series of 90-minute services from
    // 14:00 to 13:30: a following booking may now overlap another booking
    // of its professional. The preview names that date, and the writing
    // transaction refuses the whole move (nothing written).
    void movingTheFollowingOnesChecksTheProfessionalsTime_data()
    {
        QTest::addColumn<QString>("outroInicio");
        QTest::addColumn<QString>("outroFim");
        QTest::addColumn<int>("outroProf");
        QTest::addColumn<bool>("conflito");
        QTest::newRow("an hour from 13:00, same professional") << "13:00" << "14:00" << 10 << true;
        QTest::newRow("the same hour, another professional") << "13:00" << "14:00" << 11 << false;
        QTest::newRow("ends when the moved one starts") << "12:30" << "13:30" << 10 << false;
        QTest::newRow("starts when the moved one ends") << "15:00" << "15:30" << 10 << false;
        QTest::newRow("inside the moved one") << "13:30" << "14:00" << 10 << true;
    }
    void movingTheFollowingOnesChecksTheProfessionalsTime()
    {
        QFETCH(QString, outroInicio);
        QFETCH(QString, outroFim);
        QFETCH(int, outroProf);
        QFETCH(bool, conflito);
        FbConnection& c = m_session->connection();
        // Bookings 100 to 102 on three Mondays, each 14:00 to 15:30 with professional 10; the
        // UPDATE below ties all of them to series 100, the only rows in AGENDA at that point.
        for (int i = 0; i < 3; ++i)
            agendar(100 + i, 1, kSegunda.addDays(7 * i), QStringLiteral("14:00"), QStringLiteral("14:00"),
                    QStringLiteral("15:30"), 10);
        m_session->exec(QStringLiteral("UPDATE AGENDA SET ID_SERIE = 100"));
        // Before the move the other booking fits beside the series.
        const QDate diaDoOutro = kSegunda.addDays(14);
        // The other booking sits on the third Monday, the date of booking 102.
        agendar(200, 2, diaDoOutro, outroInicio, outroInicio, outroFim, outroProf);
        // This snapshot lets a refused move be checked as leaving every row untouched.
        const QString antes = db("SELECT LIST(ID || ':' || DATA || ':' || HORA_INICIO || '-' || HORA_FIM, ';') "
                                 "FROM (SELECT * FROM AGENDA ORDER BY ID)")
                                  .toString();

        // Two bookings come back; the later check on ids 101 and 102 shows they are the later
        // dates of the series.
        const auto seguintes = AgendaSerie::seguintes(c, 100, 1, kSegunda, QTime(14, 0), 100);
        QCOMPARE(seguintes.size(), 2);
        // The move goes to the 13:30 slot; with minutosDoHorario 30 the bookings keep their 90
        // minutes, becoming 13:30 to 15:00 as checked when there is no conflict.
        AgendaSerie::Mudanca m{0, db("SELECT ID FROM HORA WHERE HORA = '13:30'").toInt(), QTime(13, 30), 1, 100};
        m.minutosDoHorario = 30;
        // 10 maps to "PRO A" and any other id to "PRO B"; the refusal shows this name in
        // parentheses after the customer.
        m.nomeProfissional = [](int p) { return QStringLiteral("PRO %1").arg(p == 10 ? 'A' : 'B'); };
        // Only diaDoOutro can clash. 13:30 to 15:00 overlaps 13:00 to 14:00 and 13:30 to 14:00 of
        // professional 10, but not 12:30 to 13:30, which ends at the new start, nor 15:00 to
        // 15:30, which starts at the new end.
        QCOMPARE(AgendaSerie::conflitosDaMudanca(c, seguintes, m),
                 conflito ? QVector<QDate>{diaDoOutro} : QVector<QDate>{});

        QString erro;
        // A DbError from moverSeguintes or commit lands in erro; the snapshot comparison below
        // then proves nothing of the move stayed.
        try {
            FbTransaction t(c);
            QCOMPARE(AgendaSerie::moverSeguintes(t, seguintes, m), 2);
            t.commit();
        } catch (const DbError& e) {
            erro = e.message();
        }
        if (conflito) {
            QVERIFY2(erro.contains(QStringLiteral("Este horário já está agendado para BRUNO BARBEARIA (PRO A) das %1 às %2.")
                                       .arg(outroInicio, outroFim)),
                     qPrintable(erro));
            QCOMPARE(db("SELECT LIST(ID || ':' || DATA || ':' || HORA_INICIO || '-' || HORA_FIM, ';') "
                        "FROM (SELECT * FROM AGENDA ORDER BY ID)")
                         .toString(),
                     antes);
        } else {
            QVERIFY2(erro.isEmpty(), qPrintable(erro));
            QCOMPARE(db("SELECT COUNT(*) FROM AGENDA WHERE ID IN (101, 102) AND HORA_INICIO = '13:30' AND "
                        "HORA_FIM = '15:00'")
                         .toInt(),
                     2);
        }
    }

    // Another workstation books the professional at 14:30 on a repeated
    // date while the series is written: the series waits for its turn,
    // then sees that booking and gives back the new preview.
    void twoWorkstationsSeriesAndSingleBooking()
    {
        // Only the base booking exists here: 14:00 to 15:30 on kSegunda with professional 10.
        agendar(100, 1, kSegunda, QStringLiteral("14:00"), QStringLiteral("14:00"), QStringLiteral("15:30"), 10);
        const QString path = m_session->database().path();
        // Two separate connections to the same file stand for two workstations: `a` books a single
        // slot and `b` writes the series.
        FbConnection a;
        a.setDatabase(path);
        a.open();
        FbConnection b;
        b.setDatabase(path);
        b.open();
        const auto base = AgendaSerie::agendamento(b, 100);
        QVERIFY(base);
        const QVector<QDate> datas = datasDaSerie(kSegunda, Repeticao::Semanal, 3);
        const auto vista = AgendaSerie::previa(b, *base, datas, Clock::now());
        QCOMPARE(AgendaSerie::livres(vista), 2);

        FbTransaction ta(a);
        // travar takes professional 10's turn for kSegundaSeguinte inside ta. Booking 300 (14:30
        // to 15:00) falls inside the 14:00 to 15:30 the series would write that day, and stays
        // uncommitted until ta.commit.
        AgendaMarcacao::travar(ta, 10, kSegundaSeguinte);
        a.execute(QStringLiteral("INSERT INTO AGENDA (ID, ID_CLIENTE, ID_EMP, DATA, HORA, ID_HORA, HORA_INICIO, HORA_FIM, "
                                 "ID_USUARIO) VALUES (300, 2, %1, '%2', '14:30', 16, '14:30', '15:00', 10)")
                      .arg(m_empresa)
                      .arg(kSegundaSeguinte.toString(QStringLiteral("dd.MM.yyyy"))),
                  {}, &ta);
        AgendaSerie::Resultado r;
        QString erro;
        // The series write runs on its own thread because it blocks on the turn ta holds; r and
        // erro are read only after join.
        std::thread serie([&] {
            try {
                r = AgendaSerie::agendarLivres(b, *base, vista, Clock::now(), m_empresa, 1, [this] { return ++m_novoId; });
            } catch (const std::exception& e) {
                erro = QString::fromUtf8(e.what());
            }
        });
        QTest::qWait(300); // the series waits for the professional's turn
        // Committing releases the turn. The waiting write then sees booking 300 and gives back a
        // preview with index 1 busy, writing nothing, so AGENDA holds only the base and 300.
        ta.commit();
        serie.join();
        QCOMPARE(erro, QString());
        QVERIFY(r.mudou.has_value());
        QCOMPARE(r.mudou->at(1).situacao, AgendaSerie::Situacao::Ocupada);
        QCOMPARE(db("SELECT COUNT(*) FROM AGENDA").toInt(), 2);
        a.close();
        b.close();
    }
};

// QTEST_MAIN builds the application object and runs the private slots, calling init before each
// test function.
QTEST_MAIN(TestAgendaSerieProfissionais)
#include "tst_agenda_serie_profissionais.moc"
