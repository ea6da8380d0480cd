// The appointment agenda against a real database: the day's slots with
// their colours and struck-out past times, booking, moving and deleting an
// appointment, turning it into an order, and several agendas side by side.
// The clock stands at 13/12/2026 10:00 unless a test moves it.

#include "data/ClientDataSet.h"
#include "data/Clock.h"
#include "data/FbConnection.h"
#include "sales/ScreenLinks.h"
#include "agenda/TfrmAgendaDeHorarios.h"
#include "sales/TfrmPedidos.h"
#include "tests/support/GuiDriver.h"
#include "tests/support/TestDatabase.h"
#include "ui/Accessibility.h"
#include "ui/MessageService.h"

#include <QCalendarWidget>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>
#include <memory>

namespace {
const QDate kHoje(2026, 12, 13);
const QDate kAmanha = kHoje.addDays(1);
constexpr int kColHora = 1;
constexpr int kColNome = 2;
} // namespace

class TestAgenda : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSession> m_session;
    std::unique_ptr<RecordingMessageService> m_msg;
    std::unique_ptr<TfrmPedidos> m_pedidos;
    std::unique_ptr<TfrmAgendaDeHorarios> m_frm;
    int m_empresa = 0;
    int m_picks = 0;
    int m_pickAnswer = 1;

    template <typename T>
    T* w(const char* name, QWidget* in = nullptr) const
    {
        return gui::child<T>(in ? in : m_frm.get(), name);
    }
    QPushButton* button(const char* name) const { return w<QPushButton>(name); }
    ClientDataSet* horarios() const { return w<ClientDataSet>("cdsHorario"); }
    QTableView* grid() const { return w<QTableView>("dbAgenda"); }
    void click(const char* name) { gui::click(button(name)); }
    QVariant db(const QString& sql) { return scalar(m_session->connection(), sql); }
    int agendamentos() { return db(QStringLiteral("SELECT COUNT(*) FROM AGENDA")).toInt(); }

    void abrirAgenda()
    {
        m_frm = std::make_unique<TfrmAgendaDeHorarios>();
        m_frm->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_frm.get()));
    }
    void selecionarDia(const QDate& day) { w<QCalendarWidget>("Calendario")->setSelectedDate(day); }
    int linha(const QTime& hora) const
    {
        for (int r = 0; r < horarios()->rowCount(); ++r)
            if (horarios()->rowValue(r, "HORA").toTime() == hora)
                return r;
        qFatal("no slot at %s", qPrintable(hora.toString()));
    }
    void selecionarHorario(const QTime& hora)
    {
        grid()->setCurrentIndex(grid()->model()->index(linha(hora), kColNome));
    }
    void duploClique(const QTime& hora, int column = kColNome)
    {
        const QModelIndex index = grid()->model()->index(linha(hora), column);
        grid()->scrollTo(index);
        gui::doubleClickCell(grid(), index);
    }
    QVariant celula(const QTime& hora, int column, int role = Qt::DisplayRole) const
    {
        return grid()->model()->index(linha(hora), column).data(role);
    }
    void agendar(int id, int cliente, const QDate& dia, int idHora, const QString& hora)
    {
        addAppointment(*m_session, m_empresa, {id, cliente, dia, idHora, hora});
    }

private Q_SLOTS:
    void init()
    {
        m_session = std::make_unique<TestSession>();
        m_empresa = m_session->addCompany();
        m_session->signIn(1, m_empresa);
        addSalonCustomers(*m_session);
        m_session->exec(QStringLiteral("SET GENERATOR GEN_AGENDA_ID TO 100"));
        m_msg = std::make_unique<RecordingMessageService>();
        m_picks = 0;
        m_pickAnswer = 1;
        ScreenLinks::setSelecionarCliente([this] {
            ++m_picks;
            return m_pickAnswer;
        });
        m_pedidos = std::make_unique<TfrmPedidos>();
        frmPedidos = m_pedidos.get();
    }

    void cleanup()
    {
        m_frm.reset();
        frmPedidos = nullptr;
        m_pedidos.reset();
        m_msg.reset();
        ScreenLinks::setSelecionarCliente({});
        m_session.reset();
    }

    void opensOnTodayWithColoursAndPastTimes()
    {
        agendar(1, 1, kHoje, 9, QStringLiteral("11:00"));
        agendar(2, 2, kAmanha, 1, QStringLiteral("07:00"));
        abrirAgenda();
        QCOMPARE(m_frm->windowTitle(), QStringLiteral("Agenda de Horários"));
        QCOMPARE(m_frm->size(), QSize(1055, 675));
        QVERIFY(!m_frm->isModal());
                QCOMPARE(unnamedControls(m_frm.get()), QStringList());
        QCOMPARE(w<QCalendarWidget>("Calendario")->selectedDate(), kHoje);
        QVERIFY(!button("btnGravar")->isEnabled());
        QVERIFY(!button("btnDeletar")->isEnabled());
        QVERIFY(!button("btnPedido")->isHidden());
        QVERIFY(button("btnVisPedido")->isHidden());
        {
            // The two share one place: whichever shows takes it.
            const QRect pedido = button("btnPedido")->geometry();
            button("btnPedido")->hide();
            button("btnVisPedido")->show();
            m_frm->layout()->activate();
            QCOMPARE(button("btnVisPedido")->geometry(), pedido);
            button("btnVisPedido")->hide();
            button("btnPedido")->show();
            m_frm->layout()->activate();
        }

        QCOMPARE(horarios()->rowCount(), 23);
        QCOMPARE(celula(QTime(7, 0), kColHora).toString(), QStringLiteral("07:00:00"));
        for (int r = 1; r < 23; ++r)
            QVERIFY(horarios()->rowValue(r - 1, "HORA").toTime() < horarios()->rowValue(r, "HORA").toTime());
        QCOMPARE(horarios()->rowValue(22, "HORA").toTime(), QTime(18, 0));

        QCOMPARE(celula(QTime(11, 0), kColNome).toString(), QStringLiteral("ANA CABELOS"));
        QCOMPARE(celula(QTime(11, 0), 3).toString(), QStringLiteral("11 - 99876-5432"));
        QCOMPARE(celula(QTime(11, 0), 0).toString(), QStringLiteral("1"));
        const auto background = [this](const QTime& t, int col) {
            return celula(t, col, Qt::BackgroundRole).value<QBrush>().color();
        };
        const auto font = [this](const QTime& t, int col) { return celula(t, col, Qt::FontRole).value<QFont>(); };
        QCOMPARE(background(QTime(11, 0), kColNome), QColor(0xF08080));
        QCOMPARE(background(QTime(11, 30), kColNome), QColor(0xF0FFF0));
        QCOMPARE(background(QTime(7, 0), kColHora), QColor(0xF0FFF0));
        QVERIFY(font(QTime(11, 30), kColNome).bold());
        // Past times (before 10:00) struck out, in the time column only.
        QVERIFY(font(QTime(7, 0), kColHora).strikeOut());
        QVERIFY(font(QTime(9, 30), kColHora).strikeOut());
        QVERIFY(font(QTime(9, 30), kColHora).bold());
        QVERIFY(!font(QTime(10, 0), kColHora).strikeOut());
        QVERIFY(!font(QTime(17, 0), kColHora).strikeOut());
        QVERIFY(!font(QTime(9, 30), kColNome).strikeOut());

        // Another day: its own bookings, and no time of a later day is past.
        selecionarDia(kAmanha);
        QCOMPARE(horarios()->rowCount(), 23);
        QCOMPARE(celula(QTime(7, 0), kColNome).toString(), QStringLiteral("BRUNO BARBEARIA"));
        QVERIFY(celula(QTime(11, 0), kColNome).toString().isEmpty());
        QVERIFY(!font(QTime(7, 0), kColHora).strikeOut());
        // Every time of an earlier day is gone.
        selecionarDia(kHoje.addDays(-1));
        QVERIFY(font(QTime(17, 0), kColHora).strikeOut());
    }

    void bookingAFutureSlot()
    {
        abrirAgenda();
        selecionarDia(kAmanha);
        click("btnNovo");
        QVERIFY(button("btnGravar")->isEnabled());
        QVERIFY(!button("btnDeletar")->isEnabled());
        QVERIFY(!button("btnNovo")->isEnabled());
        m_pickAnswer = 2;
        duploClique(QTime(7, 0));
        QVERIFY(m_msg->shown().isEmpty());
        QCOMPARE(m_picks, 1);
        QCOMPARE(agendamentos(), 1);
        QCOMPARE(db("SELECT ID FROM AGENDA").toInt(), 101);
        QCOMPARE(db("SELECT ID_CLIENTE FROM AGENDA").toInt(), 2);
        QCOMPARE(db("SELECT ID_HORA FROM AGENDA").toInt(), 1);
        QCOMPARE(db("SELECT DATA FROM AGENDA").toDate(), kAmanha);
        QCOMPARE(db("SELECT HORA FROM AGENDA").toTime(), QTime(7, 0));
        QCOMPARE(db("SELECT ID_EMP FROM AGENDA").toInt(), m_empresa);
        QCOMPARE(db("SELECT ID_USUARIO FROM AGENDA").toInt(), 1);
        QVERIFY(db("SELECT ID_PEDIDO FROM AGENDA").isNull());
        QVERIFY(db("SELECT ENCERRADO FROM AGENDA").isNull());
        QCOMPARE(celula(QTime(7, 0), kColNome).toString(), QStringLiteral("BRUNO BARBEARIA"));
        QCOMPARE(horarios()->rowValue(horarios()->recNo(), "ID_AGENDA").toInt(), 101);
        QCOMPARE(grid()->currentIndex().row(), linha(QTime(7, 0)));

        click("btnGravar");
        QVERIFY(!button("btnGravar")->isEnabled());
        QVERIFY(button("btnNovo")->isEnabled());
        QCOMPARE(agendamentos(), 1);
        QVERIFY(m_msg->shown().isEmpty());
    }

    void pastSlotsRefused_data()
    {
        QTest::addColumn<QTime>("now");
        QTest::addColumn<QTime>("slot");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("half an hour ago") << QTime(10, 0, 30) << QTime(9, 30) << false;
        QTest::newRow("current minute") << QTime(10, 0, 59) << QTime(10, 0) << true;
        QTest::newRow("a minute later") << QTime(10, 1) << QTime(10, 0) << false;
        QTest::newRow("later today") << QTime(10, 0) << QTime(10, 30) << true;
    }
    void pastSlotsRefused()
    {
        QFETCH(QTime, now);
        QFETCH(QTime, slot);
        QFETCH(bool, allowed);
        Clock::setFixed(QDateTime(kHoje, now));
        abrirAgenda();
        click("btnNovo");
        duploClique(slot);
        if (allowed) {
            QVERIFY(m_msg->shown().isEmpty());
            QCOMPARE(m_picks, 1);
            QCOMPARE(agendamentos(), 1);
        } else {
            QCOMPARE(m_msg->texts(), QStringList{QStringLiteral("Não é possível Agendar. Horário inferior a hora atual")});
            // One button, Yes ("Sim").
            QCOMPARE(m_msg->shown().first().kind, MessageService::Kind::InformationYes);
            QCOMPARE(m_picks, 0);
            QCOMPARE(agendamentos(), 0);
        }
        QCOMPARE(celula(slot, kColHora, Qt::FontRole).value<QFont>().strikeOut(), !allowed);
    }

    void doubleClickActsOnlyOnTheNameWhileEditing()
    {
        abrirAgenda();
        selecionarDia(kAmanha);
        duploClique(QTime(8, 0));
        QCOMPARE(m_picks, 0);
        click("btnNovo");
        duploClique(QTime(8, 0), kColHora);
        duploClique(QTime(8, 0), 3);
        QCOMPARE(m_picks, 0);
        QCOMPARE(agendamentos(), 0);

        // A cancelled pick changes nothing; the new appointment stays pending
        // and, never booked, is not written by "Gravar".
        m_pickAnswer = -1;
        duploClique(QTime(8, 0));
        QCOMPARE(m_picks, 1);
        QCOMPARE(agendamentos(), 0);
        QVERIFY(w<ClientDataSet>("cdsAgenda")->isEditing());
        click("btnGravar");
        QCOMPARE(agendamentos(), 0);
        QVERIFY(m_msg->shown().isEmpty());
    }

    void bookingAgainMovesTheSameAppointment()
    {
        abrirAgenda();
        selecionarDia(kAmanha);
        click("btnNovo");
        duploClique(QTime(8, 0));
        m_pickAnswer = 2;
        duploClique(QTime(9, 0));
        QCOMPARE(agendamentos(), 1);
        QCOMPARE(db("SELECT ID_HORA FROM AGENDA").toInt(), 5);
        QCOMPARE(db("SELECT HORA FROM AGENDA").toTime(), QTime(9, 0));
        QCOMPARE(db("SELECT ID_CLIENTE FROM AGENDA").toInt(), 2);
        QVERIFY(celula(QTime(8, 0), kColNome).toString().isEmpty());
        QCOMPARE(celula(QTime(9, 0), kColNome).toString(), QStringLiteral("BRUNO BARBEARIA"));

        // To another day as well.
        selecionarDia(kAmanha.addDays(1));
        duploClique(QTime(7, 30));
        QCOMPARE(agendamentos(), 1);
        QCOMPARE(db("SELECT DATA FROM AGENDA").toDate(), kAmanha.addDays(1));
        QCOMPARE(db("SELECT ID_HORA FROM AGENDA").toInt(), 2);
        click("btnGravar");

        // "Editar" on a booked slot, then a booking moves it.
        selecionarHorario(QTime(7, 30));
        click("btnEditar");
        QVERIFY(button("btnDeletar")->isEnabled());
        m_pickAnswer = 1;
        duploClique(QTime(16, 0));
        click("btnGravar");
        QCOMPARE(agendamentos(), 1);
        QCOMPARE(db("SELECT HORA FROM AGENDA").toTime(), QTime(16, 0));
        QCOMPARE(db("SELECT ID_CLIENTE FROM AGENDA").toInt(), 1);
        QVERIFY(m_msg->shown().isEmpty());
    }

    void deleteOnlyABookedSlot()
    {
        agendar(1, 1, kAmanha, 3, QStringLiteral("08:00"));
        abrirAgenda();
        selecionarDia(kAmanha);

        selecionarHorario(QTime(9, 0));
        click("btnEditar");
        click("btnDeletar");
        QCOMPARE(m_msg->texts(), QStringList{QStringLiteral("Deseja realmente excluir o registro selecionado?")});
        QCOMPARE(agendamentos(), 1);

        selecionarHorario(QTime(8, 0));
        click("btnEditar");
        m_msg->answerNext(false);
        click("btnDeletar");
        QCOMPARE(agendamentos(), 1);
        m_msg->answerNext(true);
        click("btnDeletar");
        QCOMPARE(agendamentos(), 0);
        QVERIFY(celula(QTime(8, 0), kColNome).toString().isEmpty());
        QVERIFY(!button("btnDeletar")->isEnabled());
        QVERIFY(button("btnNovo")->isEnabled());
    }

    void emitirPedidoCreatesOneOrder()
    {
        agendar(1, 1, kAmanha, 3, QStringLiteral("08:00"));
        abrirAgenda();
        selecionarDia(kAmanha);
        selecionarHorario(QTime(8, 0));

        m_msg->answerNext(false);
        click("btnPedido");
        QCOMPARE(m_msg->texts(), QStringList{QStringLiteral("Deseja Emitir o Pedido Agora?")});
        QCOMPARE(db("SELECT COUNT(*) FROM PEDIDO").toInt(), 0);

        click("btnPedido");
        QCOMPARE(m_msg->shown().size(), 2);
        QCOMPARE(db("SELECT COUNT(*) FROM PEDIDO").toInt(), 1);
        const int pedido = db("SELECT ID FROM PEDIDO").toInt();
        QCOMPARE(db("SELECT ID_CLIENTE FROM PEDIDO").toInt(), 1);
        QCOMPARE(db("SELECT ID_PEDIDO FROM AGENDA").toInt(), pedido);
        QCOMPARE(db("SELECT ENCERRADO FROM AGENDA").toString(), QStringLiteral("T"));
        ClientDataSet* agenda = w<ClientDataSet>("cdsAgenda");
        QVERIFY(!agenda->isFiltered());
        QVERIFY(!agenda->isEditing());
        QCOMPARE(agenda->rowCount(), 1);
        // The new order is brought up for its items.
        QVERIFY(m_pedidos->isVisible());
        QCOMPARE(w<QLineEdit>("edtNumPedido", m_pedidos.get())->text(), QString::number(pedido));

        // Again for the same appointment: no second order, and a word why.
        click("btnPedido");
        QCOMPARE(m_msg->shown().size(), 3);
        QCOMPARE(m_msg->lastText(), QStringLiteral("O pedido deste agendamento já foi emitido."));
        QCOMPARE(db("SELECT COUNT(*) FROM PEDIDO").toInt(), 1);

        // After a reload the slot offers "Vis. Pedido" instead.
        m_pedidos->hide();
        selecionarDia(kHoje);
        selecionarDia(kAmanha);
        selecionarHorario(QTime(8, 0));
        QVERIFY(button("btnPedido")->isHidden());
        QVERIFY(!button("btnVisPedido")->isHidden());
        QCOMPARE(celula(QTime(8, 0), 4).toString(), QStringLiteral("T"));
        click("btnVisPedido");
        QVERIFY(m_pedidos->isVisible());
        QCOMPARE(w<QLineEdit>("edtNumPedido", m_pedidos.get())->text(), QString::number(pedido));
        selecionarHorario(QTime(9, 0));
        QVERIFY(!button("btnPedido")->isHidden());
        QVERIFY(button("btnVisPedido")->isHidden());

        // A free slot has nothing to emit.
        click("btnPedido");
        QCOMPARE(m_msg->shown().size(), 3);
    }

    // The order cannot be saved (the session company does not exist): the
    // appointment keeps no order and stays open.
    void emitirPedidoThatFailsLeavesTheAppointment()
    {
        agendar(1, 1, kAmanha, 3, QStringLiteral("08:00"));
        m_session->signIn(1, 999);
        abrirAgenda();
        selecionarDia(kAmanha);
        selecionarHorario(QTime(8, 0));
        click("btnPedido");
        QCOMPARE(m_msg->shown().size(), 2);
        QVERIFY(m_msg->lastText().startsWith(QStringLiteral("Erro ao gravar os dados: ")));
        QCOMPARE(db("SELECT COUNT(*) FROM PEDIDO").toInt(), 0);
        QVERIFY(db("SELECT ID_PEDIDO FROM AGENDA").isNull());
        QVERIFY(db("SELECT ENCERRADO FROM AGENDA").isNull());
        ClientDataSet* agenda = w<ClientDataSet>("cdsAgenda");
        QVERIFY(!agenda->isFiltered());
        QVERIFY(!agenda->hasChanges());
        QVERIFY(!m_pedidos->isVisible());
    }

    void severalAgendasSideBySide()
    {
        abrirAgenda();
        TfrmAgendaDeHorarios other;
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        QVERIFY(m_frm->isVisible() && other.isVisible());
        QCOMPARE(m_frm->windowModality(), Qt::NonModal);
        QCOMPARE(other.windowModality(), Qt::NonModal);

        selecionarDia(kAmanha);
        click("btnNovo");
        duploClique(QTime(7, 0));
        click("btnGravar");
        QCOMPARE(agendamentos(), 1);
        // The other window reads the booking at its next reload.
        w<QCalendarWidget>("Calendario", &other)->setSelectedDate(kAmanha);
        auto* slots = w<ClientDataSet>("cdsHorario", &other);
        QCOMPARE(slots->rowValue(0, "NOME").toString(), QStringLiteral("ANA CABELOS"));

        click("btnCancelar");
        QVERIFY(!m_frm->isVisible());
        QVERIFY(other.isVisible());
    }

    // Booking into a slot that holds an appointment asks first; No leaves
    // everything as it was.
    void doubleBookingAsksFirst()
    {
        agendar(1, 1, kAmanha, 3, QStringLiteral("08:00"));
        abrirAgenda();
        selecionarDia(kAmanha);
        click("btnNovo");
        m_msg->answerNext(false);
        duploClique(QTime(8, 0));
        const QString pergunta =
            QStringLiteral("Este horário já está agendado para ANA CABELOS. Deseja agendar mesmo assim?");
        QCOMPARE(m_msg->texts(), QStringList{pergunta});
        QCOMPARE(m_msg->shown().first().kind, MessageService::Kind::Confirmation);
        QCOMPARE(m_picks, 0);
        QCOMPARE(agendamentos(), 1);
        m_pickAnswer = 2;
        m_msg->answerNext(true);
        duploClique(QTime(8, 0));
        QCOMPARE(m_picks, 1);
        QCOMPARE(agendamentos(), 2);
        QCOMPARE(db("SELECT COUNT(*) FROM AGENDA WHERE ID_HORA = 3 AND ID_CLIENTE = 2").toInt(), 1);
        // A free slot asks nothing.
        m_msg->clear();
        click("btnGravar");
        click("btnNovo");
        duploClique(QTime(9, 0));
        QVERIFY(m_msg->shown().isEmpty());
        QCOMPARE(agendamentos(), 3);
    }

    // Another window emitted the booking's order while this one asked: the
    // new order and the link are refused together, the window says so and
    // shows the day as stored, and keeps working.
    void staleWindowCreatesNoStrayOrder()
    {
        agendar(1, 1, kAmanha, 3, QStringLiteral("08:00"));
        abrirAgenda();
        selecionarDia(kAmanha);
        selecionarHorario(QTime(8, 0));
        m_msg->onShow = [this](const RecordingMessageService::Shown& box) {
            if (box.text != QLatin1String("Deseja Emitir o Pedido Agora?"))
                return;
            m_session->exec(QStringLiteral("INSERT INTO PEDIDO (ID, ID_CLIENTE, DATA) VALUES (99, 1, CURRENT_DATE)"));
            m_session->exec(QStringLiteral("UPDATE AGENDA SET ID_PEDIDO = 99, ENCERRADO = 'T' WHERE ID = 1"));
        };
        click("btnPedido");
        m_msg->onShow = nullptr;
        QCOMPARE(db("SELECT COUNT(*) FROM PEDIDO").toInt(), 1);
        QCOMPARE(db("SELECT ID_PEDIDO FROM AGENDA WHERE ID = 1").toInt(), 99);
        QCOMPARE(m_msg->shown().size(), 2);
        QVERIFY2(m_msg->lastText().contains(QStringLiteral("alterado ou excluído por outro usuário")),
                 qPrintable(m_msg->lastText()));
        ClientDataSet* agenda = w<ClientDataSet>("cdsAgenda");
        QVERIFY(!agenda->hasChanges());
        QVERIFY(!agenda->isFiltered());

        // A booking made in another window is deleted from this one.
        agendar(2, 2, kAmanha, 5, QStringLiteral("09:00"));
        selecionarDia(kHoje);
        selecionarDia(kAmanha);
        selecionarHorario(QTime(9, 0));
        m_msg->clear();
        click("btnEditar");
        QVERIFY(w<ClientDataSet>("cdsAgenda")->isEditing());
        click("btnDeletar");
        QCOMPARE(m_msg->texts(), QStringList{QStringLiteral("Deseja realmente excluir o registro selecionado?")});
        QCOMPARE(db("SELECT COUNT(*) FROM AGENDA WHERE ID = 2").toInt(), 0);

        // A booking removed in another window: said, and the day reloaded.
        agendar(3, 2, kAmanha, 5, QStringLiteral("09:00"));
        selecionarDia(kHoje);
        selecionarDia(kAmanha);
        selecionarHorario(QTime(9, 0));
        m_session->exec(QStringLiteral("DELETE FROM AGENDA WHERE ID = 3"));
        m_msg->clear();
        click("btnPedido");
        QCOMPARE(m_msg->lastText(), QStringLiteral("Este agendamento foi alterado ou excluído em outra janela. "
                                                   "A agenda foi recarregada."));
        QCOMPARE(db("SELECT COUNT(*) FROM PEDIDO").toInt(), 1);
        QVERIFY(celula(QTime(9, 0), kColNome).toString().isEmpty());
    }

};

QTEST_MAIN(TestAgenda)
#include "tst_agenda.moc"
