// Reminders from the agenda against a real database: "Lembrete" for the
// selected booking and the "Lembretes de Amanhã" window, with the links
// captured instead of opened; sending one at a time, recorded only when the
// user confirms; the booking's company and its template; the columns at
// 1366×768; the record of each send; and the structure the start-up adds
// for them. One database and one
// agenda for the program; each case starts from an empty agenda.
// The clock stands at Sunday 13/12/2026 10:00.

#include "data/Clock.h"
#include "data/FbConnection.h"
#include "agenda/LembreteRegras.h"
#include "agenda/TfrmAgendaDeHorarios.h"
#include "agenda/TfrmLembretes.h"
#include "session/Tdm.h"
#include "session/VerificaEstruturaAgenda.h"
#include "tests/support/GuiDriver.h"
#include "tests/support/TestDatabase.h"
#include "ui/Accessibility.h"
#include "ui/LinkOpener.h"
#include "ui/MessageService.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QFrame>
#include <QScrollBar>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QUrlQuery>
#include <QtTest>
#include <memory>

namespace {
// Drives the agenda's reminders end to end against a real TestSession database and checks what the
// user sees and what is written to AGENDA_LEMBRETE. LinkOpener is replaced once for the whole
// program by a lambda that appends each URL to m_links and returns m_abre, so no chat or mail
// program really opens. RecordingMessageService keeps every message shown and gives the queued
// answer to the next question. initTestCase builds the one session and company, init empties
// bookings and templates and resets the clock, and each case books with agendar and then calls
// reabrirAgenda so the form reads what was just written. The helper enviado reads back what a send
// recorded.
const QDate kHoje(2026, 12, 13);
const QDate kAmanha(2026, 12, 14);
// Column of the dbAgenda grid that selecionarHorario makes current in the matching row.
constexpr int kColNome = 2;

// Uses the fully decoded "text" item so that assertions compare the message with its accents,
// spaces and punctuation as typed; a URL without that item gives an empty string.
QString textoDo(const QUrl& url)
{
    return QUrlQuery(url).queryItemValue(QStringLiteral("text"), QUrl::FullyDecoded);
}
} // namespace

class TestAgendaLembretes : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSession> m_session;
    // Every message shown is recorded, and answerNext queues the reply to the next question; the
    // cases check texts() and shown() after each click.
    std::unique_ptr<RecordingMessageService> m_msg;
    std::unique_ptr<TfrmAgendaDeHorarios> m_frm;
    // Each URL handed to the opener, in order; its size counts how many chats or mails a step
    // opened.
    QList<QUrl> m_links;
    // What the opener reports back: false makes it look as if the desktop could not open the link;
    // init sets it to true again.
    bool m_abre = true;
    // The company created in initTestCase; agendar books under it, and modeloDaEmpresa signs into
    // another company and back.
    int m_empresa = 0;

    // Looks the button up by object name in the agenda form, or inside another window such as the
    // TfrmLembretes one when it is passed.
    QPushButton* button(const char* name, QWidget* in = nullptr) const
    {
        return gui::child<QPushButton>(in ? in : m_frm.get(), name);
    }
    // First column of the first row the query returns, read through the session's own connection.
    QVariant db(const QString& sql) { return scalar(m_session->connection(), sql); }
    // Books for the signed-in company only; empresaDoAgendamento calls addAppointment directly to
    // book for another one.
    void agendar(int id, int cliente, const QDate& dia, int idHora, const QString& hora)
    {
        addAppointment(*m_session, m_empresa, {id, cliente, dia, idHora, hora});
    }
    // Replaces any earlier form with a new one so it loads the bookings as they are now in the
    // database, waits until it is on screen, then selects the day in its calendar.
    void reabrirAgenda(const QDate& dia)
    {
        m_frm = std::make_unique<TfrmAgendaDeHorarios>();
        m_frm->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_frm.get()));
        gui::child<QCalendarWidget>(m_frm.get(), "Calendario")->setSelectedDate(dia);
    }
    // Finds the row by the HORA value in the cdsHorario dataset and uses that same row number in
    // the grid. When no row matches, QFAIL fails the case but returns only from this helper.
    void selecionarHorario(const QTime& hora)
    {
        auto* grid = gui::child<QTableView>(m_frm.get(), "dbAgenda");
        auto* slots = gui::child<ClientDataSet>(m_frm.get(), "cdsHorario");
        for (int r = 0; r < slots->rowCount(); ++r)
            if (slots->rowValue(r, "HORA").toTime() == hora) {
                grid->setCurrentIndex(grid->model()->index(r, kColNome));
                return;
            }
        QFAIL("no such slot");
    }
    // Opens the reminders window through the agenda's button and finds it as a child of the form;
    // the result is null when no such window was created. Cases that open it again close the
    // earlier one and call qWait(0) first.
    TfrmLembretes* abrirLembretes()
    {
        gui::click(button("btnLembretesAmanha"));
        auto* w = m_frm->findChild<TfrmLembretes*>();
        if (w)
            w->show();
        return w;
    }
    // Gives "MEIO ENVIADO_EM", for example "WhatsApp 2026-12-13 10:00:00.0000", or an empty string
    // when the booking has no record, because no row yields an empty QVariant.
    QString enviado(int idAgenda)
    {
        return db(QStringLiteral("SELECT MEIO || ' ' || CAST(ENVIADO_EM AS VARCHAR(30)) FROM AGENDA_LEMBRETE "
                                 "WHERE ID_AGENDA = %1")
                      .arg(idAgenda))
            .toString();
    }

private Q_SLOTS:
    // Sets the company phone to DDD 11 and 32221100, which later appears as "(11) 3222-1100" in
    // {telefone_empresa}. Customer 3 is added with an e-mail but no phone, so it can only be
    // reminded by e-mail.
    void initTestCase()
    {
        m_session = std::make_unique<TestSession>();
        m_empresa = m_session->addCompany();
        m_session->exec(QStringLiteral("UPDATE EMPRESA SET DDD = '11', TELEFONE = '32221100' WHERE ID = %1").arg(m_empresa));
        m_session->signIn(1, m_empresa);
        addSalonCustomers(*m_session);
        m_session->exec(QStringLiteral("INSERT INTO CLIENTE (ID, FANTASIA, RAZAOSOCIAL, INATIVO, EMAIL) "
                                       "VALUES (3, 'CARLA DA SILVA', 'CARLA', 'F', 'carla@exemplo.com.br')"));
        m_msg = std::make_unique<RecordingMessageService>();
        LinkOpener::setOpener([this](const QUrl& url) {
            m_links << url;
            return m_abre;
        });
    }
    // Destroys the form before the session and message service it was built against, and removes
    // the capturing opener.
    void cleanupTestCase()
    {
        m_frm.reset();
        LinkOpener::setOpener({});
        m_msg.reset();
        m_session.reset();
    }
    // AGENDA_LEMBRETE is not emptied here; each case books under its own ids, so enviado reads
    // only that case's records.
    void init()
    {
        m_session->exec(QStringLiteral("DELETE FROM AGENDA"));
        m_session->exec(QStringLiteral("DELETE FROM LEMBRETE_MODELO"));
        m_links.clear();
        m_abre = true;
        m_msg->clear();
        // Cases move the clock to 10:30 or to a Saturday, so every case starts again from the
        // session's default time.
        Clock::setFixed(TestSession::defaultNow());
    }
    // Destroys the form after each case so no window or data carries over to the next one.
    void cleanup() { m_frm.reset(); }

    // The start-up brings back what an older database lacks, and a second
    // run changes nothing.
    void estruturaNaPartida()
    {
        // The index is dropped before the ID_SERIE column it covers, and the session reconnects
        // before each statement.
        for (const char* sql : {"DROP TABLE AGENDA_LEMBRETE", "DROP TABLE LEMBRETE_MODELO",
                                "DROP INDEX IX_AGENDA_ID_SERIE", "ALTER TABLE AGENDA DROP ID_SERIE"}) {
            m_session->dm().Reconectar();
            m_session->exec(QString::fromLatin1(sql));
        }
        QCOMPARE(db("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME IN ('AGENDA_LEMBRETE', "
                    "'LEMBRETE_MODELO')").toInt(), 0);
        // Two runs in a row: the second must find everything in place and change nothing, and the
        // empty shown() check below proves neither run reported anything.
        VerificaEstruturaAgenda::LembretesERepeticoes();
        VerificaEstruturaAgenda::LembretesERepeticoes();
        QVERIFY(m_msg->shown().isEmpty());
        QCOMPARE(db("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME IN ('AGENDA_LEMBRETE', "
                    "'LEMBRETE_MODELO')").toInt(), 2);
        QCOMPARE(db("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'AGENDA' AND "
                    "RDB$FIELD_NAME = 'ID_SERIE'").toInt(), 1);
        QCOMPARE(db("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'IX_AGENDA_ID_SERIE'").toInt(), 1);
    }

    void lembreteDoAgendamento()
    {
        agendar(1, 1, kAmanha, 5, QStringLiteral("09:00"));
        reabrirAgenda(kAmanha);
        // The agenda, now with the "Lembrete" button, must have no control listed by
        // unnamedControls.
        QCOMPARE(unnamedControls(m_frm.get()), QStringList());
        // "Lembrete" stands beside "Emitir Pedido".
        QVERIFY(button("btnLembrete")->geometry().right() < button("btnPedido")->geometry().left());
        selecionarHorario(QTime(9, 0));
        const QString foiEnviada =
            QStringLiteral("O WhatsApp foi aberto com o lembrete de ANA CABELOS. A mensagem foi enviada?");
        // The chat opened, but the user did not send it: nothing recorded.
        m_msg->answerNext(false);
        // The link is opened first and the question comes after it, so m_links already holds one
        // URL although nothing was recorded.
        gui::click(button("btnLembrete"));
        QCOMPARE(m_msg->texts(), QStringList{foiEnviada});
        QCOMPARE(m_links.size(), 1);
        QVERIFY(enviado(1).isEmpty());

        // No answer is queued this time, and the record below shows that the question then counts
        // as a yes.
        m_msg->clear();
        gui::click(button("btnLembrete"));
        QCOMPARE(m_msg->texts(), QStringList{foiEnviada});
        QCOMPARE(m_links.size(), 2);
        const QUrl link = m_links.last();
        QCOMPARE(link.host(), QStringLiteral("wa.me"));
        // The wa.me path is 55 followed by the customer's DDD and number: 55 + 11 + 998765432
        // gives 5511998765432.
        QCOMPARE(link.path(), QStringLiteral("/5511998765432"));
        QCOMPARE(textoDo(link), QStringLiteral("Olá, Ana Cabelos! Lembrando do seu horário em SALAO BELEZA "
                                               "segunda-feira, 14/12/2026, às 09:00. Responda SIM para confirmar."));
        // In the raw URL, á is encoded as UTF-8 %C3%A1, the comma as %2C, the space as %20 rather
        // than '+', and the '!' as %21.
        QVERIFY(link.toEncoded().contains("Ol%C3%A1%2C%20Ana%20Cabelos%21"));
        // The recorded time is the fixed clock time (10:00), not the wall clock.
        QCOMPARE(enviado(1), QStringLiteral("WhatsApp 2026-12-13 10:00:00.0000"));

        // Again: asks first, saying when it went.
        Clock::setFixed(QDateTime(kHoje, QTime(10, 30)));
        m_msg->clear();
        m_msg->answerNext(false);
        gui::click(button("btnLembrete"));
        // The question quotes the earlier send time, and because the answer is no, no link is
        // opened (m_links stays at 2).
        QCOMPARE(m_msg->texts(), QStringList{QStringLiteral("O lembrete de ANA CABELOS já foi enviado em 13/12/2026 às "
                                                            "10:00. Deseja enviar de novo?")});
        QCOMPARE(m_links.size(), 2);
        // With no queued answer, the question counts as a yes, so a third link opens and enviado
        // now reads the 10:30 send.
        gui::click(button("btnLembrete"));
        QCOMPARE(m_links.size(), 3);
        QCOMPARE(enviado(1), QStringLiteral("WhatsApp 2026-12-13 10:30:00.0000"));

        // Moved to another time, the booking has had no reminder for it.
        m_session->exec(QStringLiteral("UPDATE AGENDA SET HORA = '11:00', ID_HORA = 9 WHERE ID = 1"));
        reabrirAgenda(kAmanha);
        selecionarHorario(QTime(11, 0));
        m_msg->clear();
        gui::click(button("btnLembrete"));
        QCOMPARE(m_msg->texts(), QStringList{foiEnviada});
        QCOMPARE(m_links.size(), 4);

        // A free slot has nobody to remind.
        m_msg->clear();
        // 15:00 has no booking in this case, so only the warning is shown and no link is opened.
        selecionarHorario(QTime(15, 0));
        gui::click(button("btnLembrete"));
        QCOMPARE(m_msg->texts(), QStringList{QStringLiteral("Selecione um horário agendado para enviar o lembrete.")});
        QCOMPARE(m_links.size(), 4);
    }

    void semTelefoneOuComEmail()
    {
        // Customer 2 has neither a phone nor an e-mail, and customer 3 has only the e-mail added
        // in initTestCase.
        agendar(2, 2, kAmanha, 5, QStringLiteral("09:00"));
        agendar(3, 3, kAmanha, 7, QStringLiteral("10:00"));
        reabrirAgenda(kAmanha);
        selecionarHorario(QTime(9, 0));
        gui::click(button("btnLembrete"));
        QCOMPARE(m_msg->texts(), QStringList{QStringLiteral("Não é possível enviar o lembrete de BRUNO BARBEARIA. "
                                                            "Sem contato válido: nenhum telefone ou e-mail no cadastro "
                                                            "do cliente.")});
        QVERIFY(m_links.isEmpty());
        QVERIFY(enviado(2).isEmpty());

        selecionarHorario(QTime(10, 0));
        gui::click(button("btnLembrete"));
        QCOMPARE(m_links.size(), 1);
        const QUrl mail = m_links.first();
        QCOMPARE(mail.scheme(), QStringLiteral("mailto"));
        // For mailto the URL path is the address itself; the subject is built from the company
        // name, the date and the time.
        QCOMPARE(mail.path(), QStringLiteral("carla@exemplo.com.br"));
        const QUrlQuery q(mail);
        QCOMPARE(q.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
                 QStringLiteral("Lembrete do seu horário em SALAO BELEZA: 14/12/2026 às 10:00"));
        QVERIFY(q.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded).startsWith(QStringLiteral("Olá, Carla da Silva!")));
        QVERIFY(enviado(3).startsWith(QStringLiteral("E-mail ")));

        // The desktop cannot open the link: said so, and nothing recorded.
        m_session->exec(QStringLiteral("DELETE FROM AGENDA_LEMBRETE"));
        m_abre = false;
        m_msg->clear();
        // The 10:00 row is still selected and has no record, so no "send again" question comes
        // first; only the failure message appears.
        gui::click(button("btnLembrete"));
        QCOMPARE(m_msg->texts(), QStringList{QStringLiteral("Não foi possível abrir o programa de e-mail desta estação.")});
        QVERIFY(enviado(3).isEmpty());
    }

    void lembretesDeAmanha()
    {
        agendar(11, 1, kAmanha, 5, QStringLiteral("09:00"));
        agendar(12, 2, kAmanha, 7, QStringLiteral("10:00"));
        agendar(13, 3, kAmanha, 9, QStringLiteral("11:00"));
        // Booking 14 is two days ahead, so it is outside the default list and comes back only when
        // the date is changed.
        agendar(14, 1, kAmanha.addDays(1), 9, QStringLiteral("11:00"));
        // The agenda is opened on today; the reminders window still starts on the next day, taken
        // from the clock.
        reabrirAgenda(kHoje);
        TfrmLembretes* w = abrirLembretes();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Lembretes de Amanhã"));
        QCOMPARE(unnamedControls(w), QStringList());
        QCOMPARE(gui::child<QDateEdit>(w, "edtDia")->date(), kAmanha);
        auto* grid = gui::child<QTableWidget>(w, "dbLembretes");
        QCOMPARE(grid->rowCount(), 3);
        const auto cell = [grid](int r, int c) { return grid->item(r, c)->text(); };
        QCOMPARE(cell(0, TfrmLembretes::ColHora), QStringLiteral("09:00"));
        QCOMPARE(cell(0, TfrmLembretes::ColCliente), QStringLiteral("ANA CABELOS"));
        QCOMPARE(cell(0, TfrmLembretes::ColTelefone), QStringLiteral("(11) 99876-5432"));
        QCOMPARE(cell(0, TfrmLembretes::ColSituacao), QStringLiteral("Não enviado"));
        // Row 1 is the customer without any contact: it starts unchecked, can't be checked, and
        // its send button is disabled.
        QCOMPARE(cell(1, TfrmLembretes::ColSituacao), QStringLiteral("Sem contato válido"));
        QCOMPARE(grid->item(0, 0)->checkState(), Qt::Checked);
        QCOMPARE(grid->item(1, 0)->checkState(), Qt::Unchecked);
        QVERIFY(!(grid->item(1, 0)->flags() & Qt::ItemIsEnabled));
        QCOMPARE(grid->item(2, 0)->checkState(), Qt::Checked);
        const auto enviar = [grid](int r) { return qobject_cast<QPushButton*>(grid->cellWidget(r, TfrmLembretes::ColEnviar)); };
        QCOMPARE(enviar(0)->text(), QStringLiteral("Enviar"));
        QVERIFY(!enviar(1)->isEnabled());
        // The button is labelled after the medium that will be used; customer 3 can only be
        // reached by e-mail.
        QCOMPARE(enviar(2)->text(), QStringLiteral("E-mail"));
        // The selected booking's message, as it will go.
        QVERIFY(gui::child<QPlainTextEdit>(w, "memoPrevia")->toPlainText().startsWith(QStringLiteral("Olá, Ana Cabelos!")));

        gui::capture(w, QStringLiteral("lembretes-antes"));
        auto* marcados = button("btnEnviarMarcados", w);
        auto* painel = gui::child<QFrame>(w, "pnlConfirmacao");
        auto* confirmacao = gui::child<QLabel>(w, "lblConfirmacao");
        // The confirmation panel stays hidden until a round is started.
        QVERIFY(!painel->isVisible());
        // One at a time: the first chat opens and the window waits, usable,
        // for the user to say it went; nothing is recorded before that.
        gui::click(marcados);
        // A round shows no modal message; if one appears, the failure prints all texts joined by
        // '|'.
        QVERIFY2(m_msg->shown().isEmpty(), qPrintable(m_msg->texts().join('|')));
        QCOMPARE(m_links.size(), 1);
        QCOMPARE(m_links[0].host(), QStringLiteral("wa.me"));
        QVERIFY(painel->isVisible());
        // "1 de 2" counts only the marked rows (0 and 2), not the disabled one.
        QCOMPARE(confirmacao->text(), QStringLiteral("Lembrete 1 de 2: ANA CABELOS, 09:00, aberto no WhatsApp. Envie a "
                                                     "mensagem e confirme aqui se ela foi enviada."));
        QVERIFY(enviado(11).isEmpty());
        QCOMPARE(cell(0, TfrmLembretes::ColSituacao), QStringLiteral("Não enviado"));
        // While a round waits for an answer, starting another round, sending a single row and
        // changing the day are all blocked.
        QVERIFY(!marcados->isEnabled());
        QVERIFY(!enviar(0)->isEnabled());
        QVERIFY(!gui::child<QDateEdit>(w, "edtDia")->isEnabled());
        gui::capture(w, QStringLiteral("lembretes-confirmacao"));
        // Confirming records the current reminder at the clock time and at once opens the next
        // one, the mailto link.
        gui::click(button("btnEnviadoProximo", w));
        QCOMPARE(enviado(11), QStringLiteral("WhatsApp 2026-12-13 10:00:00.0000"));
        QCOMPARE(m_links.size(), 2);
        QCOMPARE(m_links[1].scheme(), QStringLiteral("mailto"));
        QVERIFY(confirmacao->text().startsWith(QStringLiteral("Lembrete 2 de 2: CARLA DA SILVA, 11:00, aberto no "
                                                              "programa de e-mail.")));
        QVERIFY(enviado(13).isEmpty());
        gui::click(button("btnEnviadoProximo", w));
        // Once the last one is confirmed, the panel closes, the round controls come back and the
        // summary counts the confirmed sends.
        QVERIFY(!painel->isVisible());
        QVERIFY(marcados->isEnabled());
        QCOMPARE(gui::child<QLabel>(w, "lblResumo")->text(), QStringLiteral("2 lembrete(s) enviado(s)."));
        gui::capture(w, QStringLiteral("lembretes-depois"));
        gui::capture(m_frm.get(), QStringLiteral("agenda"));
        QCOMPARE(m_links.size(), 2);
        QCOMPARE(cell(0, TfrmLembretes::ColSituacao), QStringLiteral("Enviado em 13/12/2026 às 10:00 (WhatsApp)"));
        QCOMPARE(cell(2, TfrmLembretes::ColSituacao), QStringLiteral("Enviado em 13/12/2026 às 10:00 (E-mail)"));
        // Rows whose reminder went are unchecked, so the next round leaves them out unless they
        // are checked again.
        QCOMPARE(grid->item(0, 0)->checkState(), Qt::Unchecked);
        QVERIFY(enviado(12).isEmpty());

        // Nothing marked: said so. Marked again: one question for those sent.
        gui::click(marcados);
        QCOMPARE(m_msg->texts(), QStringList{QStringLiteral("Marque os agendamentos que devem receber o lembrete.")});
        grid->item(0, 0)->setCheckState(Qt::Checked);
        grid->item(2, 0)->setCheckState(Qt::Checked);
        m_msg->clear();
        // Both checked rows were already sent, so a single question covers them; with the answer
        // no, no link opens and no panel appears.
        m_msg->answerNext(false);
        gui::click(marcados);
        QCOMPARE(m_msg->texts(), QStringList{QStringLiteral("2 dos lembretes marcados já foram enviados. Deseja enviá-los "
                                                            "de novo?")});
        QCOMPARE(m_links.size(), 2);
        QVERIFY(!painel->isVisible());

        // "Enviar" on one row asks for that one, then waits like the others;
        // stopped, the earlier record stands.
        Clock::setFixed(QDateTime(kHoje, QTime(10, 30)));
        m_msg->clear();
        gui::click(enviar(0));
        // The row's record from 10:00 raises one question, and the unqueued yes opens its link and
        // the panel.
        QCOMPARE(m_msg->shown().size(), 1);
        QCOMPARE(m_links.size(), 3);
        QVERIFY(painel->isVisible());
        // Stopping ends the round without recording, so the 10:00 record is left as it was.
        gui::click(button("btnParar", w));
        QVERIFY(!painel->isVisible());
        QCOMPARE(enviado(11), QStringLiteral("WhatsApp 2026-12-13 10:00:00.0000"));

        // Another day.
        gui::child<QDateEdit>(w, "edtDia")->setDate(kAmanha.addDays(1));
        QCOMPARE(grid->rowCount(), 1);
        QCOMPARE(cell(0, TfrmLembretes::ColHora), QStringLiteral("11:00"));
        w->close();
    }

    // On a Saturday the list is Monday's, unless Sunday holds bookings.
    void sabadoMostraSegunda()
    {
        // Saturday 19/12 at 18:00: the next day, Sunday 20, has no booking at first, so the list
        // is for Monday 21.
        Clock::setFixed(QDateTime(QDate(2026, 12, 19), QTime(18, 0)));
        reabrirAgenda(QDate(2026, 12, 19));
        TfrmLembretes* w = abrirLembretes();
        QCOMPARE(gui::child<QDateEdit>(w, "edtDia")->date(), QDate(2026, 12, 21));
        w->close();
        // Lets the event loop run once after closing, before the window is opened again.
        QTest::qWait(0);
        agendar(21, 1, QDate(2026, 12, 20), 5, QStringLiteral("09:00"));
        w = abrirLembretes();
        QCOMPARE(gui::child<QDateEdit>(w, "edtDia")->date(), QDate(2026, 12, 20));
        w->close();
    }

    void modeloDaEmpresa()
    {
        agendar(31, 1, kAmanha, 5, QStringLiteral("09:00"));
        reabrirAgenda(kHoje);
        TfrmLembretes* w = abrirLembretes();
        auto* memo = gui::child<QPlainTextEdit>(w, "memoModelo");
        QCOMPARE(memo->toPlainText(), Lembrete::modeloPadrao());
        // Shows which fields are filled: {cliente} and {hora} are, {Hora} is filled like {hora},
        // and {nome} and {x} stay as typed.
        memo->setPlainText(QStringLiteral("Oi {cliente}, {nome} às {hora} ({Hora}) {x} {nome}"));
        QCOMPARE(gui::child<QPlainTextEdit>(w, "memoPrevia")->toPlainText(),
                 QStringLiteral("Oi Ana Cabelos, {nome} às 09:00 (09:00) {x} {nome}"));
        gui::click(button("btnSalvarModelo", w));
        // Reported once, every unknown field named once.
        QCOMPARE(m_msg->shown().size(), 1);
        // {nome} appears twice in the template but only once in the message; the template is saved
        // anyway, as the query below shows.
        QVERIFY2(m_msg->lastText().contains(QStringLiteral("como foram digitados: {nome}, {x}.")), qPrintable(m_msg->lastText()));
        QCOMPARE(db(QStringLiteral("SELECT MODELO FROM LEMBRETE_MODELO WHERE ID_EMP = %1").arg(m_empresa)).toString(),
                 memo->toPlainText());
        // btnEnviar0 is the send button of row 0, and the text that goes uses the saved template.
        gui::click(button("btnEnviar0", w));
        QCOMPARE(textoDo(m_links.last()), QStringLiteral("Oi Ana Cabelos, {nome} às 09:00 (09:00) {x} {nome}"));
        w->close();
        QTest::qWait(0);

        // Kept per company: this one's again when reopened, the default for another.
        w = abrirLembretes();
        QCOMPARE(gui::child<QPlainTextEdit>(w, "memoModelo")->toPlainText(),
                 QStringLiteral("Oi {cliente}, {nome} às {hora} ({Hora}) {x} {nome}"));
        w->close();
        QTest::qWait(0);
        // The new company has no row in LEMBRETE_MODELO, so its window shows the default template.
        const int outra = m_session->addCompany(QStringLiteral("OFICINA"));
        m_session->signIn(1, outra);
        w = abrirLembretes();
        QCOMPARE(gui::child<QPlainTextEdit>(w, "memoModelo")->toPlainText(), Lembrete::modeloPadrao());
        // An empty template is not saved; a known-fields one says nothing.
        m_msg->clear();
        // A template of nothing but spaces counts as empty.
        gui::child<QPlainTextEdit>(w, "memoModelo")->setPlainText(QStringLiteral("   "));
        gui::click(button("btnSalvarModelo", w));
        QCOMPARE(m_msg->texts(), QStringList{QStringLiteral("Escreva o texto do lembrete antes de salvar.")});
        // Saving the restored default adds no message (shown() stays at the one warning) and
        // reports only in lblModeloSalvo.
        gui::click(button("btnModeloPadrao", w));
        gui::click(button("btnSalvarModelo", w));
        QCOMPARE(m_msg->shown().size(), 1);
        QVERIFY(gui::child<QLabel>(w, "lblModeloSalvo")->text().startsWith(QStringLiteral("Modelo salvo")));
        w->close();
        // Signs back into the main company, which the later cases book under.
        m_session->signIn(1, m_empresa);
    }

    // Skipped and stopped reminders are not recorded and stay marked for
    // another try; the summary counts what the user confirmed.
    void pularEParar()
    {
        // Gives customer 2 a phone, so all three rows can be sent; the hyphen in the number is
        // dropped from the link, 55 + 21 + 32221100 giving /552132221100.
        m_session->exec(QStringLiteral("UPDATE CLIENTE SET DDD = '21', TELEFONE = '3222-1100' WHERE ID = 2"));
        agendar(41, 1, kAmanha, 5, QStringLiteral("09:00"));
        agendar(42, 2, kAmanha, 7, QStringLiteral("10:00"));
        agendar(43, 3, kAmanha, 9, QStringLiteral("11:00"));
        reabrirAgenda(kHoje);
        TfrmLembretes* w = abrirLembretes();
        auto* grid = gui::child<QTableWidget>(w, "dbLembretes");
        // Starts a round over all three checked rows; the first link is for booking 41.
        gui::click(button("btnEnviarMarcados", w));
        QCOMPARE(m_links.size(), 1);
        // While it waits, the window goes on: another row, the template.
        grid->setCurrentCell(2, TfrmLembretes::ColCliente);
        QVERIFY(gui::child<QPlainTextEdit>(w, "memoPrevia")->toPlainText().startsWith(QStringLiteral("Olá, Carla")));
        // Skipping leaves booking 41 unrecorded and opens the next one, booking 42.
        gui::click(button("btnPular", w));
        QCOMPARE(m_links.size(), 2);
        QCOMPARE(m_links[1].path(), QStringLiteral("/552132221100"));
        // Confirming records booking 42 and opens booking 43 as the third link.
        gui::click(button("btnEnviadoProximo", w));
        QCOMPARE(m_links.size(), 3);
        // Stopping opens nothing more and leaves booking 43 unrecorded and still checked.
        gui::click(button("btnParar", w));
        QCOMPARE(m_links.size(), 3);
        QVERIFY(enviado(41).isEmpty());
        QVERIFY(enviado(42).startsWith(QStringLiteral("WhatsApp ")));
        QVERIFY(enviado(43).isEmpty());
        QCOMPARE(grid->item(0, 0)->checkState(), Qt::Checked);
        QCOMPARE(grid->item(1, 0)->checkState(), Qt::Unchecked);
        QCOMPARE(grid->item(2, 0)->checkState(), Qt::Checked);
        // The stopped reminder is counted neither as sent nor as skipped.
        QCOMPARE(gui::child<QLabel>(w, "lblResumo")->text(), QStringLiteral("1 lembrete(s) enviado(s), 1 pulado(s)."));
        QVERIFY(m_msg->shown().isEmpty());

        // A link the desktop can't open stops the round, said once.
        m_abre = false;
        // Rows 41 and 43 are still checked, and the first link fails at once because m_abre is
        // false.
        gui::click(button("btnEnviarMarcados", w));
        QCOMPARE(m_msg->texts(), QStringList{QStringLiteral("Não foi possível abrir o WhatsApp. Verifique se há um "
                                                            "navegador ou o WhatsApp instalado nesta estação.")});
        QVERIFY(!gui::child<QFrame>(w, "pnlConfirmacao")->isVisible());
        QVERIFY(button("btnEnviarMarcados", w)->isEnabled());
        QVERIFY(enviado(41).isEmpty());
        w->close();
    }

    // A booking made for another company is signed by that company, with
    // its template, whichever company is signed in.
    void empresaDoAgendamento()
    {
        // A second company with its own phone and template, stored directly in the table; its
        // phone shows as "(21) 3222-1234".
        const int barbearia = m_session->addCompany(QStringLiteral("BARBEARIA DO ZÉ"));
        m_session->exec(QStringLiteral("UPDATE EMPRESA SET DDD = '21', TELEFONE = '32221234' WHERE ID = %1").arg(barbearia));
        m_session->exec(QStringLiteral("INSERT INTO LEMBRETE_MODELO (ID_EMP, MODELO) VALUES (%1, "
                                       "'Oi {cliente}, {hora} – {empresa} ☎ {telefone_empresa}')")
                            .arg(barbearia));
        // Booking 51 belongs to the barbearia and booking 52 to the signed-in company, both on the
        // next day for the same customer.
        addAppointment(*m_session, barbearia, {51, 1, kAmanha, 19, QStringLiteral("16:00")});
        agendar(52, 1, kAmanha, 5, QStringLiteral("09:00"));
        const QString daBarbearia = QStringLiteral("Oi Ana Cabelos, 16:00 – BARBEARIA DO ZÉ ☎ (21) 3222-1234");

        reabrirAgenda(kAmanha);
        selecionarHorario(QTime(16, 0));
        gui::click(button("btnLembrete"));
        QCOMPARE(m_links.size(), 1);
        // Although the barbearia is not signed in, its template, name and phone sign the message.
        QCOMPARE(textoDo(m_links.last()), daBarbearia);

        TfrmLembretes* w = abrirLembretes();
        auto* grid = gui::child<QTableWidget>(w, "dbLembretes");
        QCOMPARE(grid->rowCount(), 2);
        grid->setCurrentCell(1, TfrmLembretes::ColCliente);
        QCOMPARE(gui::child<QPlainTextEdit>(w, "memoPrevia")->toPlainText(), daBarbearia);
        // Booking 51 was recorded by the send just above, so its row asks again, and the queued
        // yes lets it go.
        m_msg->answerNext(true);
        gui::click(qobject_cast<QPushButton*>(grid->cellWidget(1, TfrmLembretes::ColEnviar)));
        QCOMPARE(textoDo(m_links.last()), daBarbearia);
        gui::click(button("btnParar", w));
        // The signed-in company's own booking keeps the template being edited here.
        gui::child<QPlainTextEdit>(w, "memoModelo")->setPlainText(QStringLiteral("{empresa} {telefone_empresa}"));
        gui::click(qobject_cast<QPushButton*>(grid->cellWidget(0, TfrmLembretes::ColEnviar)));
        QCOMPARE(textoDo(m_links.last()), QStringLiteral("SALAO BELEZA (11) 3222-1100"));
        gui::click(button("btnParar", w));
        w->close();
    }

    // At 1366×768 every column shows its whole text: the time a reminder
    // went, and a phone that is invalid because of what is typed after it.
    void colunasCabem()
    {
        // The text after the number makes the phone invalid; the list then shows the phone exactly
        // as typed, "11 - 98765-4321 ramal 2".
        m_session->exec(QStringLiteral("UPDATE CLIENTE SET DDD = '11', TELEFONE = '98765-4321 ramal 2' WHERE ID = 2"));
        m_session->exec(QStringLiteral("UPDATE CLIENTE SET FANTASIA = 'MARIA APARECIDA DOS SANTOS OLIVEIRA' WHERE ID = 3"));
        agendar(61, 1, kAmanha, 5, QStringLiteral("09:00"));
        agendar(62, 2, kAmanha, 7, QStringLiteral("10:00"));
        agendar(63, 3, kAmanha, 9, QStringLiteral("11:00"));
        // A record for booking 61 sent at 11:20 on the 14th, so its status reads "Enviado em
        // 14/12/2026 às 11:20 (WhatsApp)".
        m_session->exec(QStringLiteral("INSERT INTO AGENDA_LEMBRETE (ID_AGENDA, DATA, HORA, ENVIADO_EM, MEIO) VALUES "
                                       "(61, '2026-12-14', '09:00', '2026-12-14 11:20', 'WhatsApp')"));
        reabrirAgenda(kHoje);
        TfrmLembretes* w = abrirLembretes();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        // The window frame must fit within 1366×768, and on failure the message gives the actual
        // size.
        QVERIFY2(w->frameGeometry().width() <= 1366 && w->frameGeometry().height() <= 768,
                 qPrintable(QStringLiteral("%1x%2").arg(w->frameGeometry().width()).arg(w->frameGeometry().height())));
        auto* grid = gui::child<QTableWidget>(w, "dbLembretes");
        QCOMPARE(grid->item(0, TfrmLembretes::ColSituacao)->text(),
                 QStringLiteral("Enviado em 14/12/2026 às 11:20 (WhatsApp)"));
        QCOMPARE(grid->item(1, TfrmLembretes::ColTelefone)->text(), QStringLiteral("11 - 98765-4321 ramal 2"));
        QCOMPARE(grid->item(1, TfrmLembretes::ColSituacao)->text(), QStringLiteral("Telefone inválido"));
        const QFontMetrics fm(grid->font());
        for (int row = 0; row < grid->rowCount(); ++row)
            for (int c : {TfrmLembretes::ColHora, TfrmLembretes::ColCliente, TfrmLembretes::ColTelefone,
                          TfrmLembretes::ColSituacao}) {
                const QString text = grid->item(row, c)->text();
                // The cell's text width plus the delegate's margins.
                QVERIFY2(fm.horizontalAdvance(text) + 12 <= grid->columnWidth(c),
                         qPrintable(QStringLiteral("%1 (%2 px) in %3 px").arg(text).arg(fm.horizontalAdvance(text))
                                        .arg(grid->columnWidth(c))));
            }
        // Nothing scrolls sideways: every column is in sight.
        QVERIFY(!grid->horizontalScrollBar()->isVisible());
        gui::capture(w, QStringLiteral("lembretes-1366"));
        w->close();
    }
};

QTEST_MAIN(TestAgendaLembretes)
#include "tst_agenda_lembretes.moc"
