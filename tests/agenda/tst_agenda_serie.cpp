// Repeated bookings ("Repetir") against a real database: the preview with
// taken, past and slot-less dates, booking the free ones as one series in
// one transaction, another workstation booking meanwhile, a failure halfway,
// deleting or moving "Este e os seguintes" past a booking that has an
// order or belongs to another customer, another workstation changing one of
// the following bookings while the question is open, and dates left out of
// a repetition. One database and one agenda for the program; each case starts
// from an empty agenda. The clock stands at Sunday 13/12/2026 10:00.

#include "data/Clock.h"
#include "data/FbConnection.h"
#include "sales/ScreenLinks.h"
#include "agenda/TfrmAgendaDeHorarios.h"
#include "agenda/TfrmRepetir.h"
#include "session/Tdm.h"
#include "tests/support/GuiDriver.h"
#include "tests/support/TestDatabase.h"
#include "ui/Accessibility.h"
#include "ui/MessageService.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QTableWidget>
#include <QScopeGuard>
#include <QtTest>
#include <memory>

namespace {
// Tuesday two days after the clock's Sunday. Every series date in the cases is derived from it
// with addDays in steps of 7, so kTerca plus 7·k is always a Tuesday.
const QDate kTerca(2026, 12, 15);
// Grid column that shows the customer's name. celula returns indexes in this column, and the cases
// read data() from it to see who holds a slot.
constexpr int kColNome = 2;
} // namespace

// Each private slot is one case run against the shared database. The helpers above the slots drive
// the agenda form and the "Repetir" dialog through their object names, as a user would.
class TestAgendaSerie : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSession> m_session;
    // Records every message the program shows. Cases read it back through texts() and shown(), and
    // script the next answers with chooseNext and answerNext. It is created once and cleared
    // before every case.
    std::unique_ptr<RecordingMessageService> m_msg;
    // The agenda form for the current case. abrir replaces it, and cleanup destroys it, so no form
    // outlives its case.
    std::unique_ptr<TfrmAgendaDeHorarios> m_frm;
    // Company ID returned by addCompany. It is used for sign-in and is written into every booking
    // the cases insert.
    int m_empresa = 0;
    // Value the customer-selection hook hands to the program. A case sets it to 2 before a move so
    // the moved bookings go to the other customer; init resets it to 1.
    int m_cliente = 1;

    // Looks the button up by object name, inside `in` when given and otherwise inside the agenda
    // form.
    QPushButton* button(const char* name, QWidget* in = nullptr) const
    {
        return gui::child<QPushButton>(in ? in : m_frm.get(), name);
    }
    // Runs a query on the session's connection and returns its single value.
    QVariant db(const QString& sql) { return scalar(m_session->connection(), sql); }
    // The condition is appended to the SQL as it stands, so callers pass a complete condition; "1
    // = 1" counts every booking.
    int count(const QString& where)
    {
        return db(QStringLiteral("SELECT COUNT(*) FROM AGENDA WHERE ") + where).toInt();
    }
    // serie and pedido default to 0. In the first case, the two bookings made with the default are
    // the ones counted by ID_SERIE IS NULL.
    void agendar(int id, int cliente, const QDate& dia, int idHora, const QString& hora, int serie = 0,
                 int pedido = 0)
    {
        addAppointment(*m_session, m_empresa, {id, cliente, dia, idHora, hora, serie, pedido});
    }
    // Each call builds a fresh form, shows it and waits until it is exposed before any clicks are
    // sent to it, then selects the day.
    void abrir(const QDate& dia)
    {
        m_frm = std::make_unique<TfrmAgendaDeHorarios>();
        m_frm->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_frm.get()));
        selecionarDia(dia);
    }
    // Changing the calendar date makes the form reload that day's slots. Cases rely on this when
    // they read cells after switching days.
    void selecionarDia(const QDate& dia) { gui::child<QCalendarWidget>(m_frm.get(), "Calendario")->setSelectedDate(dia); }
    // Finds the row of the slot dataset whose HORA matches, and uses the same row number in the
    // grid's model. This relies on grid rows following dataset rows. qFatal stops the whole
    // program when the day has no such slot.
    QModelIndex celula(const QTime& hora)
    {
        auto* grid = gui::child<QTableView>(m_frm.get(), "dbAgenda");
        auto* slots = gui::child<ClientDataSet>(m_frm.get(), "cdsHorario");
        for (int r = 0; r < slots->rowCount(); ++r)
            if (slots->rowValue(r, "HORA").toTime() == hora)
                return grid->model()->index(r, kColNome);
        qFatal("no slot");
    }
    // "Repetir", "Editar" and "Deletar" act on the slot made current here.
    void selecionarHorario(const QTime& hora)
    {
        gui::child<QTableView>(m_frm.get(), "dbAgenda")->setCurrentIndex(celula(hora));
    }
    // Scrolls first so the cell is on screen for the simulated double click. While editing, the
    // double-clicked slot is the target of a move, as the move cases show.
    void duploClique(const QTime& hora)
    {
        auto* grid = gui::child<QTableView>(m_frm.get(), "dbAgenda");
        grid->scrollTo(celula(hora));
        gui::doubleClickCell(grid, celula(hora));
    }
    // Opens "Repetir" on the selected slot and runs `action` on it.
    void repetir(const std::function<void(TfrmRepetir*)>& action)
    {
        // The first callable opens the dialog by clicking "Repetir". The second receives the modal
        // widget and runs the case's checks while the dialog is open.
        gui::withModal(
            [this] {
                gui::click(button("btnRepetir"));
                return 0;
            },
            [action](QWidget* modal) {
                // The cast fails, and QVERIFY ends the callable, if any other modal appeared.
                auto* dlg = qobject_cast<TfrmRepetir*>(modal);
                QVERIFY(dlg);
                action(dlg);
            });
    }
    // Builds one "dd/mm situation" string per preview row. left(5) keeps only the day and month of
    // the date text, so "15/12/2026" becomes "15/12".
    static QStringList situacoes(TfrmRepetir* dlg)
    {
        auto* grid = gui::child<QTableWidget>(dlg, "dbPrevia");
        QStringList out;
        for (int r = 0; r < grid->rowCount(); ++r)
            out << grid->item(r, TfrmRepetir::ColData)->text().left(5) + QLatin1Char(' ')
                       + grid->item(r, TfrmRepetir::ColSituacao)->text();
        return out;
    }
    // Index 0 is weekly, as the 7-day steps in the cases show. vezes counts the original booking
    // too: 10 gives ten rows, the first being "Este agendamento".
    static void semanal(TfrmRepetir* dlg, int vezes)
    {
        gui::child<QComboBox>(dlg, "cbFrequencia")->setCurrentIndex(0);
        gui::child<QSpinBox>(dlg, "edtVezes")->setValue(vezes);
    }
    // A series of five Tuesdays at 09:00 (IDs 11 to 15); 14 has an order.
    void serieComPedido()
    {
        // Order 77 belongs to customer 1. It is attached only to the fourth booking (i == 3, ID
        // 14), so ID 14 is the one later kept by "Este e os seguintes".
        m_session->exec(QStringLiteral("INSERT INTO PEDIDO (ID, ID_CLIENTE, DATA) VALUES (77, 1, CURRENT_DATE)"));
        for (int i = 0; i < 5; ++i)
            agendar(11 + i, 1, kTerca.addDays(7 * i), 5, QStringLiteral("09:00"), 11, i == 3 ? 77 : 0);
    }

private Q_SLOTS:
    // Runs once, before the first case. It sets up the state every case shares: company, signed-in
    // user, customers, generator, test exception, message service and customer hook.
    void initTestCase()
    {
        m_session = std::make_unique<TestSession>();
        m_empresa = m_session->addCompany();
        m_session->signIn(1, m_empresa);
        addSalonCustomers(*m_session);
        // Generated booking IDs then start above the explicit IDs the cases insert, the highest
        // being 501.
        m_session->exec(QStringLiteral("SET GENERATOR GEN_AGENDA_ID TO 1000"));
        // Raised by the failure triggers. cleanup drops the triggers but not this exception, since
        // it is created only once.
        m_session->exec(QStringLiteral("CREATE EXCEPTION E_TESTE 'falha de teste'"));
        m_msg = std::make_unique<RecordingMessageService>();
        // The lambda captures this and reads m_cliente at call time, so changing m_cliente inside
        // a case changes the customer the program picks.
        ScreenLinks::setSelecionarCliente([this] { return m_cliente; });
    }
    void cleanupTestCase()
    {
        // The form goes first, while the hook, the message service and the session it uses still
        // exist; the session is torn down last.
        m_frm.reset();
        ScreenLinks::setSelecionarCliente({});
        m_msg.reset();
        m_session.reset();
    }
    void init()
    {
        // Bookings are removed before orders, since a booking can point at order 77 through
        // ID_PEDIDO.
        m_session->exec(QStringLiteral("DELETE FROM AGENDA"));
        m_session->exec(QStringLiteral("DELETE FROM PEDIDO"));
        m_msg->clear();
        m_cliente = 1;
    }
    void cleanup()
    {
        m_frm.reset();
        // Reconectar runs after every case, and any trigger a case created is dropped.
        m_session->dm().Reconectar();
        for (const char* t : {"T_FALHA_INS", "T_FALHA_DEL", "T_FALHA_UPD"})
            if (db(QStringLiteral("SELECT COUNT(*) FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = '%1'").arg(QLatin1String(t))).toInt())
                m_session->exec(QStringLiteral("DROP TRIGGER %1").arg(QLatin1String(t)));
    }

    // Ten weekly dates from kTerca. Customer 2 holds +7 and +21 days, which makes 2 dates taken.
    // Row 0 is the booking itself, which leaves 7 free: 10 − 1 − 2.
    void serieDeDezComDoisConflitos()
    {
        agendar(1, 1, kTerca, 5, QStringLiteral("09:00"));
        agendar(2, 2, kTerca.addDays(7), 5, QStringLiteral("09:00"));
        agendar(3, 2, kTerca.addDays(21), 5, QStringLiteral("09:00"));
        abrir(kTerca);
        selecionarHorario(QTime(9, 0));
        repetir([this](TfrmRepetir* dlg) {
            QCOMPARE(dlg->windowTitle(), QStringLiteral("Repetir Agendamento"));
            QCOMPARE(unnamedControls(dlg), QStringList());
            QCOMPARE(gui::child<QLabel>(dlg, "lblAgendamento")->text(),
                     QStringLiteral("Repetir o agendamento de ANA CABELOS, terça-feira, 15/12/2026 às 09:00."));
            semanal(dlg, 10);
            const QStringList s = situacoes(dlg);
            QCOMPARE(s.size(), 10);
            QCOMPARE(s[0], QStringLiteral("15/12 Este agendamento"));
            QCOMPARE(s[1], QStringLiteral("22/12 Ocupado: BRUNO BARBEARIA"));
            QCOMPARE(s[2], QStringLiteral("29/12 Livre"));
            QCOMPARE(s[3], QStringLiteral("05/01 Ocupado: BRUNO BARBEARIA"));
            QCOMPARE(s[9], QStringLiteral("16/02 Livre"));
            QCOMPARE(gui::child<QLabel>(dlg, "lblResumo")->text(),
                     QStringLiteral("10 data(s): 7 livre(s) para agendar, 2 ocupada(s)."));
            gui::capture(dlg, QStringLiteral("repetir"));
            gui::click(gui::child<QPushButton>(dlg, "btnAgendar"));
            // The dialog closes only after the series was booked.
            QVERIFY(!dlg->isVisible());
        });
        QCOMPARE(m_msg->texts(), QStringList{QStringLiteral("7 agendamento(s) criado(s) para ANA CABELOS.")});
        // 8 = 7 new bookings plus booking 1, which joins the series; the series number equals the
        // base booking's ID 1.
        QCOMPARE(count("ID_SERIE = 1 AND ID_CLIENTE = 1 AND ID_HORA = 5 AND HORA = '09:00'"), 8);
        // Customer 2's two bookings stay outside the series and keep their customer.
        QCOMPARE(count("ID_SERIE IS NULL"), 2);
        QCOMPARE(count("ID_CLIENTE = 2"), 2);
        QCOMPARE(count(QStringLiteral("ID_SERIE = 1 AND ID_EMP = %1 AND ID_USUARIO = 1").arg(m_empresa)), 8);
        QCOMPARE(count("DATA = '2026-12-29' AND ID_SERIE = 1"), 1);
        // The agenda shows the new bookings at once.
        selecionarDia(kTerca.addDays(14));
        QCOMPARE(celula(QTime(9, 0)).data().toString(), QStringLiteral("ANA CABELOS"));
    }

    // Every two weeks until a date; a past date and a slot the agenda does
    // not offer are marked and left out.
    void passadasESemHorario()
    {
        // Slot 40 exists only for this case and is deleted at its end, after the bookings that use
        // it.
        m_session->exec(QStringLiteral("UPDATE OR INSERT INTO HORA (ID, HORA) VALUES (40, '19:00')"));
        // The base date is 14 days before kTerca, earlier than the clock's Sunday.
        agendar(1, 1, kTerca.addDays(-14), 5, QStringLiteral("09:00")); // 01/12
        agendar(2, 2, kTerca, 40, QStringLiteral("19:00"));
        abrir(kTerca.addDays(-14));
        selecionarHorario(QTime(9, 0));
        repetir([](TfrmRepetir* dlg) {
            // Index 1 steps 14 days. Counting up to the "Ate" date gives three rows: the base,
            // kTerca, and kTerca + 14. Choosing the end date turns the count field off.
            gui::child<QComboBox>(dlg, "cbFrequencia")->setCurrentIndex(1);
            gui::child<QRadioButton>(dlg, "rbAte")->setChecked(true);
            gui::child<QDateEdit>(dlg, "edtAte")->setDate(QDate(2026, 12, 29));
            QVERIFY(!gui::child<QSpinBox>(dlg, "edtVezes")->isEnabled());
            QCOMPARE(situacoes(dlg), (QStringList{QStringLiteral("01/12 Este agendamento"),
                                                  QStringLiteral("15/12 Livre"), QStringLiteral("29/12 Livre")}));
            // Today (13/12) at 09:00 is gone already: weekly shows it.
            gui::child<QComboBox>(dlg, "cbFrequencia")->setCurrentIndex(0);
            QCOMPARE(situacoes(dlg).at(1), QStringLiteral("08/12 Data passada"));
            QCOMPARE(situacoes(dlg).at(2), QStringLiteral("15/12 Livre"));
        });
        // The 19:00 booking's slot is not in the agenda's day.
        auto base = AgendaSerie::agendamento(m_session->connection(), 2);
        QVERIFY(base);
        const auto p = AgendaSerie::previa(m_session->connection(), *base, {kTerca, kTerca.addDays(7)}, Clock::now());
        // The second date, kTerca + 7, has no 19:00 slot for the agenda. Together with the first
        // date being the booking itself, this leaves livres at 0.
        QCOMPARE(AgendaSerie::textoSituacao(p[1]), QStringLiteral("Sem este horário no dia"));
        QCOMPARE(AgendaSerie::livres(p), 0);
        m_session->exec(QStringLiteral("DELETE FROM AGENDA"));
        m_session->exec(QStringLiteral("DELETE FROM HORA WHERE ID = 40"));
    }

    // Another workstation books one of the dates while the preview is open:
    // nothing is written, the preview shows it, and a second try books the rest.
    void outraEstacaoAgendaAntes()
    {
        agendar(1, 1, kTerca, 5, QStringLiteral("09:00"));
        abrir(kTerca);
        selecionarHorario(QTime(9, 0));
        // A second connection to the same database file plays the other workstation. It books
        // kTerca + 14 after the preview was built and before the click.
        FbConnection outra;
        outra.setDatabase(m_session->database().path());
        outra.open();
        repetir([&](TfrmRepetir* dlg) {
            semanal(dlg, 4);
            outra.execute(QStringLiteral("INSERT INTO AGENDA (ID, ID_CLIENTE, ID_EMP, DATA, HORA, ID_HORA) "
                                         "VALUES (500, 2, %1, '2026-12-29', '09:00', 5)")
                              .arg(m_empresa));
            gui::click(gui::child<QPushButton>(dlg, "btnAgendar"));
            // The dialog stays open. Customer 1 still has one booking, not yet in a series, so the
            // first click wrote nothing.
            QVERIFY(dlg->isVisible());
            QCOMPARE(m_msg->texts(),
                     QStringList{QStringLiteral("Enquanto a prévia estava aberta, a agenda mudou em: 29/12/2026. Nada "
                                                "foi gravado; a prévia foi atualizada. Confira e clique em \"Agendar "
                                                "Livres\" de novo.")});
            QCOMPARE(count("ID_CLIENTE = 1"), 1);
            QVERIFY(db("SELECT ID_SERIE FROM AGENDA WHERE ID = 1").isNull());
            // The refreshed preview now shows the date taken by customer 2.
            QCOMPARE(situacoes(dlg).at(2), QStringLiteral("29/12 Ocupado: BRUNO BARBEARIA"));
            gui::click(gui::child<QPushButton>(dlg, "btnAgendar"));
            QVERIFY(!dlg->isVisible());
        });
        // The second click books 4 − 1 − 1 = 2 new dates. With the base, 3 bookings carry series
        // 1, and the contested date keeps only the other workstation's booking.
        QCOMPARE(count("ID_SERIE = 1"), 3);
        QCOMPARE(count("DATA = '2026-12-29'"), 1);
        outra.close();
    }

    // The database refuses the fifth booking: none of them is written.
    void falhaNoMeioNaoGravaNada()
    {
        // The insert of the date kTerca + 28, the fifth date of the series, raises E_TESTE.
        m_session->exec(QStringLiteral("CREATE TRIGGER T_FALHA_INS FOR AGENDA BEFORE INSERT AS BEGIN "
                                       "IF (NEW.DATA = '2027-01-12') THEN EXCEPTION E_TESTE; END"));
        agendar(1, 1, kTerca, 5, QStringLiteral("09:00"));
        abrir(kTerca);
        selecionarHorario(QTime(9, 0));
        repetir([this](TfrmRepetir* dlg) {
            semanal(dlg, 8);
            gui::click(gui::child<QPushButton>(dlg, "btnAgendar"));
            // The failure keeps the dialog open and shows one message.
            QVERIFY(dlg->isVisible());
        });
        QCOMPARE(m_msg->shown().size(), 1);
        QVERIFY2(m_msg->lastText().startsWith(QStringLiteral("Erro ao agendar a repetição: ")), qPrintable(m_msg->lastText()));
        QVERIFY(m_msg->lastText().endsWith(QStringLiteral("Nada foi gravado.")));
        // Only booking 1 remains, and it did not join a series, so the earlier inserts were undone
        // along with the failing one.
        QCOMPARE(count("1 = 1"), 1);
        QVERIFY(db("SELECT ID_SERIE FROM AGENDA WHERE ID = 1").isNull());
    }

    // escolha is the index passed to chooseNext: −1 cancels, 0 is "Somente este", 1 is "Este e os
    // seguintes". ficam lists the IDs expected to remain.
    void excluirEsteEOsSeguintes_data()
    {
        QTest::addColumn<int>("escolha");
        QTest::addColumn<QList<int>>("ficam");
        QTest::addColumn<QString>("aviso");
        QTest::newRow("cancelar") << -1 << QList<int>{11, 12, 13, 14, 15} << QString();
        QTest::newRow("somente este") << 0 << QList<int>{11, 13, 14, 15} << QString();
        QTest::newRow("este e os seguintes")
            << 1 << QList<int>{11, 14}
            << QStringLiteral("1 agendamento(s) seguinte(s) da série já têm pedido e não foram alterados.");
    }
    void excluirEsteEOsSeguintes()
    {
        QFETCH(int, escolha);
        QFETCH(QList<int>, ficam);
        QFETCH(QString, aviso);
        serieComPedido();
        abrir(kTerca.addDays(7));
        selecionarHorario(QTime(9, 0));
        // The delete runs while the booking is being edited.
        gui::click(button("btnEditar"));
        // Scripted before the click, because the series question is shown during the click.
        m_msg->chooseNext(escolha);
        gui::click(button("btnDeletar"));
        // The first message is the delete confirmation, the second the series question. The
        // question counts "mais 3" (13, 14 and 15), including 14, which has an order.
        QStringList esperado{QStringLiteral("Deseja realmente excluir o registro selecionado?"),
                             QStringLiteral("Este agendamento de ANA CABELOS faz parte de uma série, com mais 3 "
                                            "agendamento(s) de ANA CABELOS depois dele (de 29/12/2026 a 12/01/2027). "
                                            "O que deseja excluir?")};
        if (!aviso.isEmpty())
            esperado << aviso;
        QCOMPARE(m_msg->texts(), esperado);
        QCOMPARE(m_msg->shown().at(1).kind, MessageService::Kind::Choice);
        QList<int> ids;
        const ResultSet rs = m_session->connection().select(QStringLiteral("SELECT ID FROM AGENDA ORDER BY ID"));
        for (const Row& r : rs.rows)
            ids << r.value(0).toInt();
        QCOMPARE(ids, ficam);
        // Booking 14 keeps its link to order 77 in every row.
        QCOMPARE(db("SELECT ID_PEDIDO FROM AGENDA WHERE ID = 14").toInt(), 77);
    }

    // A failure halfway through "Este e os seguintes" deletes nothing.
    void excluirComFalhaNaoExcluiNada()
    {
        serieComPedido();
        // The trigger fails on 15, the last of the following bookings. Five rows remain
        // afterwards, so the deletes of 12 and 13 are undone too.
        m_session->exec(QStringLiteral("CREATE TRIGGER T_FALHA_DEL FOR AGENDA BEFORE DELETE AS BEGIN "
                                       "IF (OLD.ID = 15) THEN EXCEPTION E_TESTE; END"));
        abrir(kTerca.addDays(7));
        selecionarHorario(QTime(9, 0));
        gui::click(button("btnEditar"));
        m_msg->chooseNext(1);
        gui::click(button("btnDeletar"));
        QVERIFY2(m_msg->lastText().startsWith(QStringLiteral("Erro ao excluir os agendamentos: ")), qPrintable(m_msg->lastText()));
        QCOMPARE(count("1 = 1"), 5);
        // The reloaded grid still shows the booking in its slot.
        QCOMPARE(celula(QTime(9, 0)).data().toString(), QStringLiteral("ANA CABELOS"));
    }

    // Booking 12 moves one day later, to Wednesday at 10:30, and to customer 2. The following 13
    // and 15 shift by the same day and take the same time and customer. 14 keeps its date because
    // of its order.
    void moverEsteEOsSeguintes()
    {
        serieComPedido();
        // Booking 30 sits at kTerca + 29, 10:30, which is where 15 lands, so a conflict question
        // is asked.
        agendar(30, 2, kTerca.addDays(29), 8, QStringLiteral("10:30")); // where 15 will go
        abrir(kTerca.addDays(7));
        selecionarHorario(QTime(9, 0));
        gui::click(button("btnEditar"));
        // To Wednesday 10:30, and to Bruno: the later ones without an order follow.
        selecionarDia(kTerca.addDays(8));
        m_cliente = 2;
        // chooseNext answers the series question and answerNext confirms the move past the
        // conflict.
        m_msg->chooseNext(1);
        m_msg->answerNext(true);
        duploClique(QTime(10, 30));
        QCOMPARE(m_msg->texts(),
                 (QStringList{QStringLiteral("Este agendamento de ANA CABELOS faz parte de uma série, com mais 3 "
                                             "agendamento(s) de ANA CABELOS depois dele (de 29/12/2026 a 12/01/2027). "
                                             "O que deseja mover?"),
                              QStringLiteral("Nos novos horários dos agendamentos seguintes já há agendamentos em: "
                                             "13/01/2027. Deseja mover mesmo assim?"),
                              QStringLiteral("1 agendamento(s) seguinte(s) da série já têm pedido e não foram "
                                             "alterados.")}));
        // In Firebird, EXTRACT(WEEKDAY) counts from Sunday as 0, so 3 is Wednesday for all three
        // moved bookings.
        QCOMPARE(count("ID IN (12, 13, 15) AND ID_HORA = 8 AND HORA = '10:30' AND ID_CLIENTE = 2 AND "
                       "EXTRACT(WEEKDAY FROM DATA) = 3"),
                 3);
        // 13 moves from kTerca + 14 to kTerca + 15, one day like 12.
        QCOMPARE(db("SELECT DATA FROM AGENDA WHERE ID = 13").toDate(), kTerca.addDays(15));
        QCOMPARE(db("SELECT DATA || ' ' || HORA || ' ' || ID_CLIENTE FROM AGENDA WHERE ID = 14").toString(),
                 QStringLiteral("2027-01-05 09:00:00.0000 1"));
        // 11 comes before the moved booking and does not move.
        QCOMPARE(db("SELECT DATA FROM AGENDA WHERE ID = 11").toDate(), kTerca);
        // Still in editing: "Gravar" ends it with nothing more to write.
        gui::click(button("btnGravar"));
        // 4 = the three moved bookings plus booking 30.
        QCOMPARE(count("ID_CLIENTE = 2"), 4);

        // "Somente este" moves that one alone.
        m_msg->clear();
        // The calendar still shows the Wednesday. 12 now sits at 10:30 and is moved to 11:00
        // alone, while 13 keeps 10:30.
        selecionarHorario(QTime(10, 30));
        gui::click(button("btnEditar"));
        m_msg->chooseNext(0);
        duploClique(QTime(11, 0));
        QCOMPARE(db("SELECT HORA FROM AGENDA WHERE ID = 12").toTime(), QTime(11, 0));
        QCOMPARE(db("SELECT HORA FROM AGENDA WHERE ID = 13").toTime(), QTime(10, 30));
        gui::click(button("btnGravar"));
    }

    // The move of the later ones fails halfway: none of them moves, nor the one moved by hand.
    void moverComFalhaNaoMoveNada()
    {
        serieComPedido();
        // The update of 15 fails. All five still at 09:00 shows that the following bookings were
        // not moved, and neither was 12, the one moved by hand.
        m_session->exec(QStringLiteral("CREATE TRIGGER T_FALHA_UPD FOR AGENDA BEFORE UPDATE AS BEGIN "
                                       "IF (OLD.ID = 15) THEN EXCEPTION E_TESTE; END"));
        abrir(kTerca.addDays(7));
        selecionarHorario(QTime(9, 0));
        gui::click(button("btnEditar"));
        m_msg->chooseNext(1);
        duploClique(QTime(11, 0));
        QVERIFY2(m_msg->lastText().startsWith(QStringLiteral("Erro ao mover os agendamentos: ")), qPrintable(m_msg->lastText()));
        QCOMPARE(count("HORA = '09:00'"), 5);
    }

    // A booking of the series moved "Somente este" and given to another
    // customer leaves the series: "Este e os seguintes" from an earlier one
    // neither deletes it nor counts it, and the question names whose
    // bookings go.
    void outroClienteSaiDaSerie()
    {
        // 13 is moved to 10:00 on its own day with "Somente este" and given to customer 2. It
        // loses its series, which leaves 11, 12, 14 and 15 in series 11.
        serieComPedido();
        abrir(kTerca.addDays(14));
        selecionarHorario(QTime(9, 0));
        gui::click(button("btnEditar"));
        m_cliente = 2;
        m_msg->chooseNext(0);
        duploClique(QTime(10, 0));
        gui::click(button("btnGravar"));
        QCOMPARE(db("SELECT ID_CLIENTE FROM AGENDA WHERE ID = 13").toInt(), 2);
        QVERIFY(db("SELECT ID_SERIE FROM AGENDA WHERE ID = 13").isNull());
        QCOMPARE(count("ID_SERIE = 11"), 4);

        m_msg->clear();
        selecionarDia(kTerca.addDays(7));
        selecionarHorario(QTime(9, 0));
        gui::click(button("btnEditar"));
        // From 12, the question counts only 14 and 15 (kTerca + 21 to kTerca + 28). The delete
        // removes 12 and 15; 14 stays for its order and 13 because it left the series.
        m_msg->chooseNext(1);
        gui::click(button("btnDeletar"));
        QCOMPARE(m_msg->texts().value(1),
                 QStringLiteral("Este agendamento de ANA CABELOS faz parte de uma série, com mais 2 agendamento(s) de "
                                "ANA CABELOS depois dele (de 05/01/2027 a 12/01/2027). O que deseja excluir?"));
        // The ordered subquery makes LIST give the IDs in ascending order.
        QCOMPARE(db("SELECT LIST(ID, ',') FROM (SELECT ID FROM AGENDA ORDER BY ID)").toString(),
                 QStringLiteral("11,13,14"));
        QCOMPARE(db("SELECT ID_CLIENTE || ' ' || HORA FROM AGENDA WHERE ID = 13").toString(),
                 QStringLiteral("2 10:00:00.0000"));
    }

    // A booking of another customer that still carries the series (as an
    // older version left it) is never part of "Este e os seguintes".
    void seguintesDeOutroCliente_data()
    {
        QTest::addColumn<bool>("mover");
        QTest::newRow("excluir") << false;
        QTest::newRow("mover") << true;
    }
    void seguintesDeOutroCliente()
    {
        QFETCH(bool, mover);
        serieComPedido();
        // 13 is given to customer 2 but still carries series 11.
        m_session->exec(QStringLiteral("UPDATE AGENDA SET ID_CLIENTE = 2 WHERE ID = 13"));
        abrir(kTerca.addDays(7));
        selecionarHorario(QTime(9, 0));
        gui::click(button("btnEditar"));
        m_msg->chooseNext(1);
        if (mover) {
            selecionarDia(kTerca.addDays(8));
            duploClique(QTime(10, 30));
            gui::click(button("btnGravar"));
            // m_cliente stays 1 here, so 12 and 15 move to Wednesday 10:30 and remain customer
            // 1's.
            QCOMPARE(count("ID IN (12, 15) AND HORA = '10:30' AND ID_CLIENTE = 1"), 2);
        } else {
            gui::click(button("btnDeletar"));
            QCOMPARE(count("ID IN (12, 15)"), 0);
        }
        // Only the delete asks for confirmation first, so the series question is message 1 when
        // deleting and message 0 when moving.
        QCOMPARE(m_msg->shown().at(mover ? 0 : 1).text,
                 QStringLiteral("Este agendamento de ANA CABELOS faz parte de uma série, com mais 2 agendamento(s) de "
                                "ANA CABELOS depois dele (de 05/01/2027 a 12/01/2027). O que deseja %1?")
                     .arg(mover ? QStringLiteral("mover") : QStringLiteral("excluir")));
        // In both rows, 13 keeps its date, time and customer.
        QCOMPARE(db("SELECT DATA || ' ' || HORA || ' ' || ID_CLIENTE FROM AGENDA WHERE ID = 13").toString(),
                 QStringLiteral("2026-12-29 09:00:00.0000 2"));
    }

    // Another workstation changes a later booking of the series while the
    // question is open: nothing is deleted or moved, and the user is told.
    void outraEstacaoMudaDepoisDaPergunta_data()
    {
        // mudanca is a SET clause the other connection applies to 15 while the series question is
        // open, that is, after the program counted the following bookings.
        QTest::addColumn<bool>("mover");
        QTest::addColumn<QString>("mudanca");
        QTest::newRow("excluir, dada a outro cliente") << false << "ID_CLIENTE = 2";
        QTest::newRow("excluir, com pedido") << false << "ID_PEDIDO = 77";
        QTest::newRow("mover, remarcada") << true << "HORA = '11:00', ID_HORA = 9";
        QTest::newRow("mover, dada a outro cliente") << true << "ID_CLIENTE = 2";
    }
    void outraEstacaoMudaDepoisDaPergunta()
    {
        QFETCH(bool, mover);
        QFETCH(QString, mudanca);
        serieComPedido();
        FbConnection outra;
        outra.setDatabase(m_session->database().path());
        outra.open();
        abrir(kTerca.addDays(7));
        selecionarHorario(QTime(9, 0));
        gui::click(button("btnEditar"));
        // Runs for each message shown. Only the Choice box triggers the update, so the change
        // lands between the question and the answer.
        m_msg->onShow = [&](const RecordingMessageService::Shown& box) {
            if (box.kind == MessageService::Kind::Choice)
                outra.execute(QStringLiteral("UPDATE AGENDA SET %1 WHERE ID = 15").arg(mudanca));
        };
        // The hook captures the local connection by reference. The guard clears it on every exit
        // from the case, including a failed comparison.
        const auto semGancho = qScopeGuard([this] { m_msg->onShow = {}; });
        m_msg->chooseNext(1);
        if (mover)
            duploClique(QTime(11, 30));
        else
            gui::click(button("btnDeletar"));
        QVERIFY2(m_msg->lastText().startsWith(
                     QStringLiteral("Erro ao %1 os agendamentos: o agendamento da série de 12/01/2027 às 09:00 foi "
                                    "alterado ou excluído em outra estação depois da pergunta. Nada foi alterado")
                         .arg(mover ? QStringLiteral("mover") : QStringLiteral("excluir"))),
                 qPrintable(m_msg->lastText()));
        // 11 to 14 keep their time and customer, and all five still exist.
        QCOMPARE(count("ID IN (11, 12, 13, 14) AND HORA = '09:00' AND ID_CLIENTE = 1"), 4);
        QCOMPARE(count("1 = 1"), 5);
        // DATA − 7·(ID − 11) is kTerca for a row only if its date is unchanged. For 15, kTerca +
        // 28 − 28 gives kTerca, so 5 means no date moved.
        QCOMPARE(count("ID_SERIE = 11 AND DATA - 7 * (ID - 11) = '2026-12-15'"), 5);
        // Only what the other workstation did.
        QCOMPARE(count(QStringLiteral("ID = 15 AND ") + QString(mudanca).replace(QStringLiteral(", "),
                                                                                 QStringLiteral(" AND "))),
                 1);
        // The agenda shows the day as stored.
        QCOMPARE(celula(QTime(9, 0)).data().toString(), QStringLiteral("ANA CABELOS"));
        outra.close();
    }

    // Monthly from the 31st lands on two Sundays: the preview says so and
    // each date can be left out before booking; a change elsewhere keeps
    // the dates left out.
    void deixarDatasDeFora()
    {
        // Monthly from the 31st, each shorter month gives its last day. Two of these dates fall on
        // a Sunday.
        const QDate dia31(2026, 12, 31);
        agendar(1, 1, dia31, 5, QStringLiteral("09:00"));
        abrir(dia31);
        selecionarHorario(QTime(9, 0));
        FbConnection outra;
        outra.setDatabase(m_session->database().path());
        outra.open();
        repetir([&](TfrmRepetir* dlg) {
            // Index 3 is the monthly frequency; 5 dates are asked for, the base included.
            gui::child<QComboBox>(dlg, "cbFrequencia")->setCurrentIndex(3);
            gui::child<QSpinBox>(dlg, "edtVezes")->setValue(5);
            auto* grid = gui::child<QTableWidget>(dlg, "dbPrevia");
            QCOMPARE(grid->rowCount(), 5);
            QStringList dias;
            for (int r = 0; r < 5; ++r)
                dias << grid->item(r, TfrmRepetir::ColData)->text() + QLatin1Char(' ')
                            + grid->item(r, TfrmRepetir::ColDia)->text();
            QCOMPARE(dias, (QStringList{QStringLiteral("31/12/2026 quinta-feira"), QStringLiteral("31/01/2027 domingo"),
                                        QStringLiteral("28/02/2027 domingo"), QStringLiteral("31/03/2027 quarta-feira"),
                                        QStringLiteral("30/04/2027 sexta-feira")}));
            // Only a free date has a tick, set to begin with.
            QVERIFY(!(grid->item(0, TfrmRepetir::ColAgendar)->flags() & Qt::ItemIsUserCheckable));
            for (int r = 1; r < 5; ++r)
                QCOMPARE(grid->item(r, TfrmRepetir::ColAgendar)->checkState(), Qt::Checked);
            // Unticking both Sundays leaves 2 dates to book (March and April) and 2 left out.
            grid->item(1, TfrmRepetir::ColAgendar)->setCheckState(Qt::Unchecked);
            grid->item(2, TfrmRepetir::ColAgendar)->setCheckState(Qt::Unchecked);
            QCOMPARE(gui::child<QLabel>(dlg, "lblResumo")->text(),
                     QStringLiteral("5 data(s): 2 livre(s) para agendar, 2 deixada(s) de fora."));
            gui::capture(dlg, QStringLiteral("repetir-deixar-de-fora"));
            // Booked elsewhere meanwhile: a date left out does not matter,
            // a date to book does; the ticks stay as the user left them.
            outra.execute(QStringLiteral("INSERT INTO AGENDA (ID, ID_CLIENTE, ID_EMP, DATA, HORA, ID_HORA) "
                                         "VALUES (500, 2, %1, '2027-01-31', '09:00', 5)")
                              .arg(m_empresa));
            outra.execute(QStringLiteral("INSERT INTO AGENDA (ID, ID_CLIENTE, ID_EMP, DATA, HORA, ID_HORA) "
                                         "VALUES (501, 2, %1, '2027-04-30', '09:00', 5)")
                              .arg(m_empresa));
            m_msg->clear();
            gui::click(gui::child<QPushButton>(dlg, "btnAgendar"));
            QVERIFY(dlg->isVisible());
            QCOMPARE(m_msg->texts(),
                     QStringList{QStringLiteral("Enquanto a prévia estava aberta, a agenda mudou em: 30/04/2027. Nada "
                                                "foi gravado; a prévia foi atualizada. Confira e clique em \"Agendar "
                                                "Livres\" de novo.")});
            // The February row stays unticked and the March row ticked.
            QCOMPARE(grid->item(2, TfrmRepetir::ColAgendar)->checkState(), Qt::Unchecked);
            QCOMPARE(grid->item(3, TfrmRepetir::ColAgendar)->checkState(), Qt::Checked);
            // After the refresh: March is free, February left out, and January and April taken.
            // January now counts as taken rather than left out.
            QCOMPARE(gui::child<QLabel>(dlg, "lblResumo")->text(),
                     QStringLiteral("5 data(s): 1 livre(s) para agendar, 1 deixada(s) de fora, 2 ocupada(s)."));
            // Everything left out: nothing to book.
            grid->item(3, TfrmRepetir::ColAgendar)->setCheckState(Qt::Unchecked);
            QVERIFY(!gui::child<QPushButton>(dlg, "btnAgendar")->isEnabled());
            grid->item(3, TfrmRepetir::ColAgendar)->setCheckState(Qt::Checked);
            gui::click(gui::child<QPushButton>(dlg, "btnAgendar"));
            QVERIFY(!dlg->isVisible());
        });
        // Only March was booked. With the base, that makes 2 in series 1, and customer 1 holds no
        // Sunday booking.
        QCOMPARE(count("ID_SERIE = 1"), 2);
        QCOMPARE(count("ID_SERIE = 1 AND DATA = '2027-03-31'"), 1);
        QCOMPARE(count("ID_CLIENTE = 1 AND EXTRACT(WEEKDAY FROM DATA) = 0"), 0);
        outra.close();
    }
};

// Creates the application and runs every private slot in order, with init and cleanup around each
// case.
QTEST_MAIN(TestAgendaSerie)
#include "tst_agenda_serie.moc"
