// Hostile input in the agenda's reminder and repetition windows: the
// template box, the customer data a reminder is built from (names, phones
// and e-mails as anyone could have typed them in the registry), and the
// repetition's count and end date. Each text is either stored exactly as
// the box shows it or refused with a clear message; every link that goes
// out is a wa.me or mailto link whose text comes back exactly as the
// message read; no other row changes and nothing crashes. One database,
// one reminders window, one agenda; each case restored.

#include "data/Clock.h"
#include "data/FbConnection.h"
#include "agenda/AgendaLembretes.h"
#include "agenda/TfrmAgendaDeHorarios.h"
#include "agenda/TfrmLembretes.h"
#include "agenda/TfrmRepetir.h"
#include "session/Tdm.h"
#include "tests/support/GuiDriver.h"
#include "tests/support/TestDatabase.h"
#include "ui/LinkOpener.h"
#include "ui/MessageService.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QTableWidget>
#include <QUrlQuery>
#include <QtTest>
#include <memory>

namespace {
// The day the seeded appointment falls on. The cases select it on the calendar, and the repetition
// case measures its end dates from it: ten years after it, and thirty days before it.
const QDate kAmanha(2026, 12, 14);

// The template texts, one data row each, named by index. They cover a quote, SQL-like text, link
// characters, a very long text, control characters with an embedded NUL, emoji and right-to-left
// scripts, and brace placeholders, both repeated and unknown.
QStringList textosHostis()
{
    // The NUL goes in as a separate QChar(0) joined between two literals, so it sits inside the
    // string rather than ending it.
    return {
        QStringLiteral("O'BRIEN"),
        QStringLiteral("'; DROP TABLE AGENDA; --"),
        QStringLiteral("100% _certo_ & ?x=1 #topo"),
        QString(10000, QLatin1Char('X')),
        QStringLiteral("tab\tnova\nlinha\x01") + QChar(0) + QStringLiteral("fim"),
        QStringLiteral("😀 salão 👩‍🔧"),
        QStringLiteral("עברית العربية"),
        QStringLiteral("{cliente}{cliente}{{hora}} {desconhecido} {"),
    };
}

// A box the user can act on: Portuguese words, not the engine's own text.
bool mensagemClara(const QString& texto)
{
    // The match is case-sensitive, so both spellings of error are listed; "truncat" catches either
    // word form built on it.
    for (const char* cru : {"SQL", "error", "Error", "exception", "violation", "overflow", "truncat"})
        if (texto.contains(QLatin1String(cru)))
            return false;
    // A box that is empty or holds only blanks also counts as unclear.
    return !texto.trimmed().isEmpty();
}

// What a message looks like after the link: control characters other than
// line breaks and tabs do not travel.
QString semControles(const QString& s)
{
    // The text is built up again from the characters that survive the filter.
    QString out;
    // Only newline, tab and code points from 0x20 upward are kept, so the NUL and \x01 are
    // dropped. For example, "A\x01\nB" becomes "A\nB".
    for (QChar c : s)
        if (c == QLatin1Char('\n') || c == QLatin1Char('\t') || c.unicode() >= 0x20)
            out += c;
    return out;
}
} // namespace

// The whole class shares one session, one agenda and one reminders window. init() resets the sent
// reminders, the templates, customer 1 and the template box before each case.
class TestHostilAgenda : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSession> m_session;
    // Records the message boxes the screens raise. The cases read them through shown() and
    // lastText(), and init() clears them.
    std::unique_ptr<RecordingMessageService> m_msg;
    // Owns the agenda. The reminders window is found as one of its children.
    std::unique_ptr<TfrmAgendaDeHorarios> m_agenda;
    // A QPointer, so it reads null if the agenda deletes the window.
    QPointer<TfrmLembretes> m_lembretes;
    // Collects every URL handed to the opener set in initTestCase, so nothing is really opened.
    QList<QUrl> m_links;
    // The company created in initTestCase. It keys the template row and supplies the company
    // fields of a reminder.
    int m_empresa = 0;

    // Returns the first value of a query, for counts and the stored template.
    QVariant db(const QString& sql) { return scalar(m_session->connection(), sql); }
    // Snapshots every AGENDA row in ID order, with columns joined by | and rows by newlines. The
    // same string before and after a case proves no agenda row changed.
    QString agendaInteira()
    {
        QStringList out;
        const ResultSet rs = m_session->connection().select(QStringLiteral("SELECT * FROM AGENDA ORDER BY ID"));
        for (const Row& r : rs.rows) {
            QStringList v;
            for (const QVariant& x : r)
                v << plainText(x);
            out << v.join(QLatin1Char('|'));
        }
        return out.join(QLatin1Char('\n'));
    }
    // An https link must go to wa.me with exactly one query item, "text". Anything else must be
    // mailto with two items, one of them "body". In both cases the decoded text must equal the
    // message with its controls stripped.
    void verificarLink(const QUrl& link, const QString& mensagem)
    {
        QVERIFY(link.isValid());
        if (link.scheme() == QLatin1String("https")) {
            QCOMPARE(link.host(), QStringLiteral("wa.me"));
            const QUrlQuery q(link);
            // A single item means a '&' or '?=' in the name or template, as in "{hora} &
            // ?text=oi", did not split into extra parameters.
            QCOMPARE(q.queryItems().size(), 1);
            QCOMPARE(q.queryItemValue(QStringLiteral("text"), QUrl::FullyDecoded), semControles(mensagem));
            // A '#' in the message must travel encoded instead of starting a fragment.
            QVERIFY(!link.hasFragment());
        } else {
            QCOMPARE(link.scheme(), QStringLiteral("mailto"));
            const QUrlQuery q(link);
            QCOMPARE(q.queryItems().size(), 2);
            QCOMPARE(q.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded), semControles(mensagem));
        }
    }

private Q_SLOTS:
    // The setup order matters: session, company and sign-in first, then customers and one
    // appointment for customer 1. The message recorder and link opener go in before the agenda
    // exists, so every box and link is caught.
    void initTestCase()
    {
        m_session = std::make_unique<TestSession>();
        m_empresa = m_session->addCompany();
        m_session->signIn(1, m_empresa);
        addSalonCustomers(*m_session);
        addAppointment(*m_session, m_empresa, {1, 1, kAmanha, 5, QStringLiteral("09:00")});
        m_msg = std::make_unique<RecordingMessageService>();
        // Returns true so the screen takes the link as opened.
        LinkOpener::setOpener([this](const QUrl& url) {
            m_links << url;
            return true;
        });
        m_agenda = std::make_unique<TfrmAgendaDeHorarios>();
        m_agenda->show();
        // This click creates the reminders window as a child of the agenda, which the next line
        // looks up.
        gui::click(gui::child<QPushButton>(m_agenda.get(), "btnLembretesAmanha"));
        m_lembretes = m_agenda->findChild<TfrmLembretes*>();
        // Without the window, every case would fail, so setup stops here.
        QVERIFY(m_lembretes);
    }
    // The windows are destroyed before the opener, the message recorder and the session they were
    // built over.
    void cleanupTestCase()
    {
        m_agenda.reset();
        LinkOpener::setOpener({});
        m_msg.reset();
        m_session.reset();
    }
    // Clearing the sends and templates makes each case start from a count of zero with no saved
    // template. Customer 1 gets back a valid name and phone and no e-mail.
    void init()
    {
        m_msg->clear();
        m_links.clear();
        m_session->exec(QStringLiteral("DELETE FROM AGENDA_LEMBRETE"));
        m_session->exec(QStringLiteral("DELETE FROM LEMBRETE_MODELO"));
        m_session->exec(QStringLiteral("UPDATE CLIENTE SET FANTASIA = 'ANA CABELOS', DDD = '11', "
                                       "TELEFONE = '99876-5432', EMAIL = NULL WHERE ID = 1"));
        // The box is reset to the default template, and carregar() rebuilds the list from the
        // restored data.
        gui::child<QPlainTextEdit>(m_lembretes, "memoModelo")->setPlainText(Lembrete::modeloPadrao());
        m_lembretes->carregar();
    }

    void modeloHostil_data()
    {
        QTest::addColumn<QString>("texto");
        const QStringList t = textosHostis();
        for (int i = 0; i < t.size(); ++i)
            QTest::addRow("%d", i) << t[i];
    }
    // Typed or pasted into the template, saved, then sent.
    void modeloHostil()
    {
        // Each template case checks the text through saving, sending and marking as sent.
        QFETCH(QString, texto);
        const QString antes = agendaInteira();
        auto* memo = gui::child<QPlainTextEdit>(m_lembretes, "memoModelo");
        memo->setFocus();
        memo->setPlainText(texto);
        // The comparisons use what the box really holds after the paste, not the input text.
        const QString mostrado = memo->toPlainText();
        gui::click(gui::child<QPushButton>(m_lembretes, "btnSalvarModelo"));
        // Any box raised by saving must read as a clear message.
        for (const auto& b : m_msg->shown())
            QVERIFY2(mensagemClara(b.text), qPrintable(b.text.left(300)));
        const QVariant guardado = db(QStringLiteral("SELECT MODELO FROM LEMBRETE_MODELO WHERE ID_EMP = %1").arg(m_empresa));
        // A template over kTamanhoModelo is not stored. It gives exactly one box with the size
        // message and stays in the memo. Any shorter text is stored exactly as shown.
        if (mostrado.size() > AgendaLembretes::kTamanhoModelo) {
            QVERIFY(guardado.isNull());
            QCOMPARE(m_msg->shown().size(), 1);
            QVERIFY(m_msg->lastText().startsWith(QStringLiteral("Erro ao salvar o modelo: O modelo pode ter no máximo")));
            QCOMPARE(memo->toPlainText(), mostrado); // what was typed stays to be cut
        } else {
            QCOMPARE(guardado.toString(), mostrado);
        }
        // Sent as the box reads, whatever it holds.
        gui::click(qobject_cast<QPushButton*>(
            gui::child<QTableWidget>(m_lembretes, "dbLembretes")->cellWidget(0, TfrmLembretes::ColEnviar)));
        // Sending row 0 must open exactly one link, even when the save was refused.
        QCOMPARE(m_links.size(), 1);
        // Marking the reminder as sent is what records it; the next line expects exactly one row.
        gui::click(gui::child<QPushButton>(m_lembretes, "btnEnviadoProximo"));
        QCOMPARE(db("SELECT COUNT(*) FROM AGENDA_LEMBRETE").toInt(), 1);
        // The expected message is rebuilt by the same fill function from the box text, the
        // appointment and the company. So the link must carry exactly that filled text.
        const auto linha = AgendaLembretes::doAgendamento(m_session->connection(), 1);
        verificarLink(m_links.first(), Lembrete::preencherModelo(mostrado, AgendaLembretes::campos(*linha, AgendaLembretes::empresa(m_session->connection(), m_empresa))));
        // Saving and sending a template leave the agenda untouched, and the window stays open.
        QCOMPARE(agendaInteira(), antes);
        QVERIFY(m_lembretes->isVisible());
    }

    // meio is either the link scheme expected or the status text the list must show for a refused
    // contact.
    void clienteHostil_data()
    {
        QTest::addColumn<QString>("fantasia");
        QTest::addColumn<QString>("ddd");
        QTest::addColumn<QString>("telefone");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("meio"); // "https", "mailto" or, when refused, what the list says
        QTest::newRow("name with fields and link characters")
            << QStringLiteral("{hora} & ?text=oi #x %20") << "11" << "99876-5432" << "" << "https";
        QTest::newRow("quote and SQL") << QStringLiteral("O'BRIEN'; DROP TABLE AGENDA; --") << "11" << "99876-5432"
                                       << "" << "https";
        QTest::newRow("emoji and right-to-left") << QStringLiteral("😀 עברית") << "11" << "99876-5432" << "" << "https";
        QTest::newRow("control characters") << QStringLiteral("A\x01\nB") << "11" << "99876-5432" << "" << "https";
        QTest::newRow("letters in the phone") << "ANA" << "11" << "9987A-5432" << "" << "Telefone inválido";
        QTest::newRow("phone of symbols") << "ANA" << "" << "+++---((()))" << "" << "Telefone inválido";
        QTest::newRow("other scripts' digits") << "ANA" << QStringLiteral("\u0661\u0661")
                                               << QStringLiteral("\u0669\u0669\u0668\u0667\u0666\u0665\u0664\u0663\u0662")
                                               << "" << "Telefone inválido";
        QTest::newRow("area code of no area") << "ANA" << "23" << "3222-1234" << "" << "Telefone inválido";
        QTest::newRow("area code 52 inside") << "ANA" << "" << "(52) 99876-5432" << "" << "Telefone inválido";
        QTest::newRow("extension") << "ANA" << "11" << "98765-4321 ramal 2" << "" << "Telefone inválido";
        QTest::newRow("foreign, with e-mail") << "ANA" << "" << "+44 20 7946 0000" << "ana@exemplo.com" << "mailto";
        QTest::newRow("e-mail adding a header") << "ANA" << "" << "" << "ana@x.com?bcc=espiao@y.com" << "E-mail inválido";
        QTest::newRow("e-mail adding a body") << "ANA" << "" << "" << "ana@x.com&body=oi" << "E-mail inválido";
        QTest::newRow("bad phone and bad e-mail") << "ANA" << "11" << "123" << "ana@" << "Sem contato válido";
        QTest::newRow("no contact at all") << "ANA" << "" << "" << "" << "Sem contato válido";
        // 190 letters plus "@x.com" make 196 characters, which must still give a mailto link.
        QTest::newRow("long e-mail") << "ANA" << "" << "" << QString(190, QLatin1Char('a')) + "@x.com" << "mailto";
        QTest::newRow("e-mail with blanks around") << "ANA" << "" << "" << "  ana@x.com  " << "mailto";
    }
    // What the registry holds for the customer, as anyone could have typed it.
    void clienteHostil()
    {
        QFETCH(QString, fantasia);
        QFETCH(QString, ddd);
        QFETCH(QString, telefone);
        QFETCH(QString, email);
        QFETCH(QString, meio);
        // Bound parameters put each hostile value into the row verbatim. An empty DDD or e-mail
        // becomes NULL.
        SqlParams p;
        p.set(QStringLiteral("F"), fantasia);
        p.set(QStringLiteral("D"), ddd.isEmpty() ? QVariant() : QVariant(ddd));
        p.set(QStringLiteral("T"), telefone);
        p.set(QStringLiteral("E"), email.isEmpty() ? QVariant() : QVariant(email));
        m_session->connection().execute(
            QStringLiteral("UPDATE CLIENTE SET FANTASIA = :F, DDD = :D, TELEFONE = :T, EMAIL = :E WHERE ID = 1"), p);
        // The snapshot is taken after the customer update, so only changes made by the reminder
        // path count.
        const QString antes = agendaInteira();
        m_lembretes->carregar();
        auto* grid = gui::child<QTableWidget>(m_lembretes, "dbLembretes");
        // The one seeded appointment gives exactly one reminder row.
        QCOMPARE(grid->rowCount(), 1);
        auto* enviar = qobject_cast<QPushButton*>(grid->cellWidget(0, TfrmLembretes::ColEnviar));
        // A refused contact shows its reason, a disabled send button and an unchecked row. Asking
        // from the agenda must then give exactly one clear box naming the reason, with no link and
        // no send recorded.
        if (meio != QLatin1String("https") && meio != QLatin1String("mailto")) {
            QCOMPARE(grid->item(0, TfrmLembretes::ColSituacao)->text(), meio);
            QVERIFY(!enviar->isEnabled());
            QCOMPARE(grid->item(0, 0)->checkState(), Qt::Unchecked);
            // From the agenda as well: said, nothing opened.
            m_agenda->findChild<QCalendarWidget*>("Calendario")->setSelectedDate(kAmanha);
            // Selects the cell at row 4, column 2 of the chosen day before asking for a reminder
            // from the agenda.
            auto* slots = gui::child<QTableView>(m_agenda.get(), "dbAgenda");
            slots->setCurrentIndex(slots->model()->index(4, 2));
            gui::click(gui::child<QPushButton>(m_agenda.get(), "btnLembrete"));
            QCOMPARE(m_msg->shown().size(), 1);
            QVERIFY2(m_msg->lastText().contains(meio), qPrintable(m_msg->lastText()));
            QVERIFY2(mensagemClara(m_msg->lastText()), qPrintable(m_msg->lastText()));
            QVERIFY(m_links.isEmpty());
            QVERIFY(db("SELECT COUNT(*) FROM AGENDA_LEMBRETE").toInt() == 0);
        } else {
            // An accepted contact must open one link without raising any box.
            gui::click(enviar);
            QVERIFY2(m_msg->shown().isEmpty(), qPrintable(m_msg->texts().join('|')));
            QCOMPARE(m_links.size(), 1);
            gui::click(gui::child<QPushButton>(m_lembretes, "btnEnviadoProximo"));
            QCOMPARE(m_links.first().scheme(), meio);
            const auto linha = AgendaLembretes::doAgendamento(m_session->connection(), 1);
            verificarLink(m_links.first(),
                          Lembrete::preencherModelo(Lembrete::modeloPadrao(),
                                                    AgendaLembretes::campos(*linha, AgendaLembretes::empresa(
                                                                                        m_session->connection(), m_empresa))));
            if (meio == QLatin1String("mailto"))
                QCOMPARE(m_links.first().path(), email.trimmed());
            else
                QCOMPARE(m_links.first().path(), QStringLiteral("/5511998765432"));
            // Marking the reminder as sent records exactly one row.
            QCOMPARE(db("SELECT COUNT(*) FROM AGENDA_LEMBRETE").toInt(), 1);
        }
        // Both branches leave the agenda as it was.
        QCOMPARE(agendaInteira(), antes);
    }

    // Letters, negatives and huge counts in the repetition; an end date ten
    // years on: never more than 52 dates, and the window says so.
    void repeticaoHostil_data()
    {
        QTest::addColumn<QString>("vezes");
        QTest::newRow("letters") << "abc";
        QTest::newRow("negative") << "-5";
        QTest::newRow("zero") << "0";
        // This count is far beyond what an int spin box can hold.
        QTest::newRow("huge") << "99999999999999999999";
        QTest::newRow("decimal") << "3,5";
        QTest::newRow("other scripts' digits") << QStringLiteral("\u0661\u0662");
    }
    void repeticaoHostil()
    {
        QFETCH(QString, vezes);
        // Selecting the day and cell gives Repetir an appointment to repeat.
        m_agenda->findChild<QCalendarWidget*>("Calendario")->setSelectedDate(kAmanha);
        auto* slots = gui::child<QTableView>(m_agenda.get(), "dbAgenda");
        slots->setCurrentIndex(slots->model()->index(4, 2));
        const QString antes = agendaInteira();
        // The first function opens the dialog; the second acts on the modal window once it is up.
        gui::withModal(
            [this] {
                gui::click(gui::child<QPushButton>(m_agenda.get(), "btnRepetir"));
                return 0;
            },
            [&](QWidget* modal) {
                auto* dlg = qobject_cast<TfrmRepetir*>(modal);
                QVERIFY(dlg);
                auto* spin = gui::child<QSpinBox>(dlg, "edtVezes");
                // The raw text goes into the spin box's own line edit, so it passes through the
                // box as typed rather than through setValue.
                auto* edit = spin->findChild<QLineEdit*>();
                spin->setFocus();
                gui::retype(edit, vezes);
                // Once focus leaves, the value must land between 2 and 52 whatever was typed, and
                // the preview must list one row per date.
                gui::focusOut(spin);
                QVERIFY(spin->value() >= 2 && spin->value() <= 52);
                QCOMPARE(gui::child<QTableWidget>(dlg, "dbPrevia")->rowCount(), spin->value());
                // In end-date mode, an end ten years on must stop at 52 preview rows, and the
                // summary must say so.
                gui::child<QRadioButton>(dlg, "rbAte")->setChecked(true);
                gui::child<QDateEdit>(dlg, "edtAte")->setDate(kAmanha.addYears(10));
                QCOMPARE(gui::child<QTableWidget>(dlg, "dbPrevia")->rowCount(), 52);
                QVERIFY(gui::child<QLabel>(dlg, "lblResumo")->text().contains(QStringLiteral("até 52 datas")));
                // Before the first date cannot be chosen.
                gui::child<QDateEdit>(dlg, "edtAte")->setDate(kAmanha.addDays(-30));
                // An end date thirty days before the first date is pulled back to the first date.
                // That leaves a single date and a disabled Agendar button.
                QCOMPARE(gui::child<QDateEdit>(dlg, "edtAte")->date(), kAmanha);
                QCOMPARE(gui::child<QTableWidget>(dlg, "dbPrevia")->rowCount(), 1);
                QVERIFY(!gui::child<QPushButton>(dlg, "btnAgendar")->isEnabled());
            });
        // The dialog is never confirmed, so the agenda must be unchanged, and any box shown must
        // be clear.
        QCOMPARE(agendaInteira(), antes);
        for (const auto& b : m_msg->shown())
            QVERIFY2(mensagemClara(b.text), qPrintable(b.text));
    }
};

// Builds the application and runs the slots. The .moc include is needed because the Q_OBJECT class
// lives in this .cpp file.
QTEST_MAIN(TestHostilAgenda)
#include "tst_hostil_agenda.moc"
