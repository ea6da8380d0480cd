// The agenda by professional: the overlap and length rules as tables, the
// day view with one column per professional (a 90-minute service drawn over
// three cells), booking with a service, the overlap refused, two
// connections booking the same professional at once, and an order made
// from a booking that starts with the booked service and its professional.
// The clock stands at 13/12/2026 10:00.

#include "data/ClientDataSet.h"
#include "data/Clock.h"
#include "data/FbConnection.h"
#include "registries/PercentualComissao.h"
#include "agenda/AgendaDiaModel.h"
#include "agenda/AgendaMarcacao.h"
#include "agenda/AgendaProfissionais.h"
#include "sales/PedidoProfissional.h"
#include "sales/ScreenLinks.h"
#include "agenda/TfrmAgendaDeHorarios.h"
#include "sales/TfrmPedidos.h"
#include "tests/support/GuiDriver.h"
#include "tests/support/TestDatabase.h"
#include "ui/MessageService.h"
#include "ui/WindowPlacement.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QtTest>
#include <memory>
#include <thread>

using namespace AgendaProfissionais;

namespace {
// Tests the rules of the agenda by professional directly, as data-driven tables: sobreposto,
// motivoDuracaoInvalida, motivoFimForaDoDia, PercentualComissao::ler and comissao. Then it drives
// TfrmAgendaDeHorarios and TfrmPedidos. Unlike the reminders test, init creates a new TestSession
// for every case, and cleanup takes down everything in reverse order. ScreenLinks callbacks answer
// the screens' requests for a customer or a service with m_cliente and m_produto. A booking
// through the screen takes three steps: click btnNovo, call marcar for a time and a professional,
// then click btnGravar. The global frmPedidos points at m_pedidos, so that the order screen opens
// for btnPedido.
const QDate kHoje(2026, 12, 13);
// 14/12/2026, the day every case books on and the day abrirAgenda selects.
const QDate kAmanha = kHoje.addDays(1);
// Parses "HH:mm"; any other form gives an invalid QTime.
QTime t(const char* hhmm)
{
    return QTime::fromString(QString::fromLatin1(hhmm), QStringLiteral("HH:mm"));
}
} // namespace

class TestAgendaProfissionais : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSession> m_session;
    std::unique_ptr<RecordingMessageService> m_msg;
    std::unique_ptr<TfrmPedidos> m_pedidos;
    std::unique_ptr<TfrmAgendaDeHorarios> m_frm;
    int m_empresa = 0;
    // Customer id that the selection callback returns; init sets it back to 1.
    int m_cliente = 1;
    // Service id that the selection callback returns; init sets it back to -1, and cases set 50 or
    // 51 before booking.
    int m_produto = -1;

    QVariant db(const QString& sql) { return scalar(m_session->connection(), sql); }
    QTableView* grade() const { return gui::child<QTableView>(m_frm.get(), "dbAgendaProfissionais"); }
    // Null if the grid's model is not an AgendaDiaModel.
    AgendaDiaModel* modelo() const { return qobject_cast<AgendaDiaModel*>(grade()->model()); }
    void click(const char* nome) { gui::click(gui::child<QPushButton>(m_frm.get(), nome)); }

    // Professionals 10.. named PROFISSIONAL 01.., attending the agenda.
    void cadastrarProfissionais(int quantos, const QString& prefixo = QStringLiteral("PROFISSIONAL"))
    {
        // With i counting from 0, the ids are 10, 11 and so on, and the names are padded to two
        // digits ("PROFISSIONAL 01"); each has LOGIN NULL and a 40 % commission.
        for (int i = 0; i < quantos; ++i)
            m_session->exec(QStringLiteral("INSERT INTO USUARIO (ID, NOME, LOGIN, VENDEDOR, ATENDE_AGENDA, INATIVO, "
                                           "COMISSAO) VALUES (%1, '%2 %3', NULL, 'T', 'T', 'F', 40)")
                                .arg(10 + i)
                                .arg(prefixo)
                                .arg(i + 1, 2, 10, QLatin1Char('0')));
    }
    void cadastrarServicos()
    {
        // CORTE lasts 30 minutes and has no commission of its own; COLORAÇÃO lasts 90 minutes and
        // carries a 30 % commission.
        m_session->exec(QStringLiteral("INSERT INTO PRODUTO (ID, DESCRICAO, VALORUNIT, TIPO, INATIVO, DURACAO) "
                                       "VALUES (50, 'CORTE', 60.00, 'SERVIÇO', 'F', 30)"));
        m_session->exec(QStringLiteral("INSERT INTO PRODUTO (ID, DESCRICAO, VALORUNIT, TIPO, INATIVO, DURACAO, COMISSAO) "
                                       "VALUES (51, 'COLORAÇÃO', 180.00, 'SERVIÇO', 'F', 90, 30)"));
    }
    void abrirAgenda()
    {
        m_frm = std::make_unique<TfrmAgendaDeHorarios>();
        m_frm->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_frm.get()));
        gui::child<QCalendarWidget>(m_frm.get(), "Calendario")->setSelectedDate(kAmanha);
    }
    // Row of the slot starting at that time in the day model, or -1 when there is none.
    int linha(const QTime& hora) const
    {
        for (int r = 0; r < modelo()->rowCount(); ++r)
            if (modelo()->horario(r)->hora == hora)
                return r;
        return -1;
    }
    // Model column of the professional with that id, or -1 when the combo has filtered it out.
    int coluna(int idProfissional) const
    {
        for (int c = 0; c < modelo()->columnCount(); ++c)
            if (modelo()->profissional(c)->id == idProfissional)
                return c;
        return -1;
    }
    void marcar(const QTime& hora, int idProfissional)
    {
        const QModelIndex i = modelo()->index(linha(hora), coluna(idProfissional));
        grade()->setCurrentIndex(i);
        // Scrolls the cell into view before the double-click, since with many professionals the
        // column may be off screen.
        grade()->scrollTo(i);
        gui::doubleClickCell(grade(), i);
    }

private Q_SLOTS:
    void overlap_data()
    {
        QTest::addColumn<QTime>("aInicio");
        QTest::addColumn<QTime>("aFim");
        QTest::addColumn<int>("aProf");
        QTest::addColumn<QTime>("bInicio");
        QTest::addColumn<QTime>("bFim");
        QTest::addColumn<int>("bProf");
        QTest::addColumn<bool>("sobrepoe");
        // Each row gives booking a (start, end, professional) and a candidate b. The touching rows
        // show that the end time is exclusive: b starting at 16:30, right when a ends, is no
        // overlap.
        QTest::newRow("same professional, same slot") << t("15:00") << t("15:30") << 1 << t("15:00") << t("15:30") << 1 << true;
        QTest::newRow("inside a 90-minute service") << t("15:00") << t("16:30") << 1 << t("15:30") << t("16:00") << 1 << true;
        QTest::newRow("adjacent after") << t("15:00") << t("16:30") << 1 << t("16:30") << t("17:00") << 1 << false;
        QTest::newRow("touching at the start") << t("15:00") << t("16:30") << 1 << t("14:30") << t("15:00") << 1 << false;
        QTest::newRow("overlapping the start") << t("15:00") << t("16:30") << 1 << t("14:30") << t("15:30") << 1 << true;
        QTest::newRow("different professionals") << t("15:00") << t("16:30") << 1 << t("15:00") << t("16:30") << 2 << false;
        QTest::newRow("across the lunch hour") << t("11:30") << t("13:00") << 1 << t("12:30") << t("13:30") << 1 << true;
        QTest::newRow("after a lunch-hour service") << t("11:30") << t("13:00") << 1 << t("13:00") << t("13:30") << 1 << false;
        QTest::newRow("the last slot") << t("17:30") << t("18:30") << 1 << t("18:00") << t("18:30") << 1 << true;
        // Professional 0, the "no professional" case, still clashes with itself at the same slot.
        QTest::newRow("no professional, same slot") << t("09:00") << t("09:30") << 0 << t("09:00") << t("09:30") << 0 << true;
    }
    void overlap()
    {
        QFETCH(QTime, aInicio);
        QFETCH(QTime, aFim);
        QFETCH(int, aProf);
        QFETCH(QTime, bInicio);
        QFETCH(QTime, bFim);
        QFETCH(int, bProf);
        QFETCH(bool, sobrepoe);
        AgendaProfissionais::Agendamento a;
        a.id = 1;
        a.idProfissional = aProf;
        a.intervalo = {aInicio, aFim};
        a.cliente = QStringLiteral("ANA");
        // With 2 as the candidate's id, booking a (id 1) is checked against it.
        QCOMPARE(sobreposto({a}, bProf, {bInicio, bFim}, 2).has_value(), sobrepoe);
        // A booking never overlaps itself (moving it within its own time).
        QVERIFY(!sobreposto({a}, aProf, {aInicio, aFim}, 1).has_value());
    }

    void lengthRules_data()
    {
        QTest::addColumn<int>("minutos");
        QTest::addColumn<QTime>("inicio");
        QTest::addColumn<bool>("duracaoAceita");
        QTest::addColumn<bool>("cabeNoDia");
        // Bookings must fit a day whose last slot starts at 18:00 and lasts 30 minutes: 90 minutes
        // at 17:00 end at 18:30 and fit; at 17:30 they end at 19:00, past the day.
        QTest::newRow("30 at 18:00") << 30 << t("18:00") << true << true;
        QTest::newRow("90 at 17:00") << 90 << t("17:00") << true << true;
        QTest::newRow("90 at 17:30 ends after the day") << 90 << t("17:30") << true << false;
        QTest::newRow("45 is no multiple of 30") << 45 << t("09:00") << false << true;
        QTest::newRow("zero") << 0 << t("09:00") << false << true;
        QTest::newRow("negative") << -30 << t("09:00") << false << true;
        // 720 minutes is more than the 690 the day holds, and from 07:00 it ends at 19:00, so both
        // checks reject it.
        QTest::newRow("longer than the day") << 720 << t("07:00") << false << false;
        QTest::newRow("the whole day") << 690 << t("07:00") << true << true;
    }
    void lengthRules()
    {
        QFETCH(int, minutos);
        QFETCH(QTime, inicio);
        QFETCH(bool, duracaoAceita);
        QFETCH(bool, cabeNoDia);
        // 23 slots of 30 minutes, 07:00 to 18:00: 690 minutes.
        QCOMPARE(motivoDuracaoInvalida(minutos, 30, 690).isEmpty(), duracaoAceita);
        // motivoFimForaDoDia is checked only for positive lengths; the zero and negative rows test
        // only the length rule.
        if (minutos > 0)
            QCOMPARE(motivoFimForaDoDia(inicio, minutos, t("18:00"), 30).isEmpty(), cabeNoDia);
    }

    void percentAndCommission_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("aceito");
        QTest::addColumn<qint64>("centesimos");
        // Values are percent in hundredths, so "12,5" gives 1250. An empty text is accepted with
        // no value (marked -1); each rejected text must come with a reason.
        QTest::newRow("empty") << "" << true << qint64(-1);
        QTest::newRow("integer") << "40" << true << qint64(4000);
        QTest::newRow("comma") << "12,5" << true << qint64(1250);
        QTest::newRow("two decimals") << "33,33" << true << qint64(3333);
        QTest::newRow("100") << "100" << true << qint64(10000);
        QTest::newRow("percent sign") << "10%" << true << qint64(1000);
        QTest::newRow("three decimals") << "12,345" << false << qint64(0);
        QTest::newRow("over 100") << "100,01" << false << qint64(0);
        QTest::newRow("negative") << "-1" << false << qint64(0);
        QTest::newRow("letters") << "DEZ" << false << qint64(0);
        QTest::newRow("quote") << "1'0" << false << qint64(0);
        // Ten thousand nines, to check that a huge number is rejected rather than read.
        QTest::newRow("huge") << QString(10000, QLatin1Char('9')) << false << qint64(0);
    }
    void percentAndCommission()
    {
        QFETCH(QString, texto);
        QFETCH(bool, aceito);
        QFETCH(qint64, centesimos);
        const auto l = PercentualComissao::ler(texto);
        QCOMPARE(l.valido, aceito);
        if (!aceito)
            QVERIFY(!l.motivo.isEmpty());
        else if (centesimos < 0)
            QVERIFY(!l.valor);
        else
            QCOMPARE(l.valor->cents(), centesimos);
    }

    void commissionRounding()
    {
        using PedidoProfissional::comissao;
        // Half up to the centavo: 0,05 × 50 % = 0,025 → 0,03.
        QCOMPARE(comissao(Decimal::fromCents(5), Decimal::fromCents(5000)).cents(), qint64(3));
        // The first argument is the value in centavos and the second the percent in hundredths:
        // 0,05 × 49,99 % = 0,0249…, which rounds to 0,02. Likewise 180,00 × 33,33 % = 59,994 →
        // 59,99, and a default Decimal percent gives 0.
        QCOMPARE(comissao(Decimal::fromCents(5), Decimal::fromCents(4999)).cents(), qint64(2));
        QCOMPARE(comissao(Decimal::fromCents(18000), Decimal::fromCents(3333)).cents(), qint64(5999));
        QCOMPARE(comissao(Decimal::fromCents(999), Decimal::fromCents(10000)).cents(), qint64(999));
        QCOMPARE(comissao(Decimal::fromCents(12345), Decimal()).cents(), qint64(0));
    }

    void init()
    {
        m_session = std::make_unique<TestSession>();
        m_empresa = m_session->addCompany();
        m_session->signIn(1, m_empresa);
        addSalonCustomers(*m_session);
        // Bookings the screen creates then start above 100, clear of the ids 1 and 2 that cases
        // insert directly.
        m_session->exec(QStringLiteral("SET GENERATOR GEN_AGENDA_ID TO 100"));
        m_msg = std::make_unique<RecordingMessageService>();
        m_cliente = 1;
        m_produto = -1;
        ScreenLinks::setSelecionarCliente([this] { return m_cliente; });
        ScreenLinks::setSelecionarProduto([this] { return m_produto; });
        m_pedidos = std::make_unique<TfrmPedidos>();
        // The global order-screen pointer is set to this form; cleanup clears it before the form
        // is destroyed.
        frmPedidos = m_pedidos.get();
    }
    void cleanup()
    {
        m_frm.reset();
        frmPedidos = nullptr;
        m_pedidos.reset();
        m_msg.reset();
        ScreenLinks::setSelecionarCliente({});
        ScreenLinks::setSelecionarProduto({});
        m_session.reset();
    }

    // With no professional registered, the old slot list is still shown, and the professional grid
    // and its combo are hidden.
    void withoutProfessionalsTheSlotListStays()
    {
        abrirAgenda();
        QVERIFY(gui::child<QTableView>(m_frm.get(), "dbAgenda")->isVisible());
        QVERIFY(!grade()->isVisible());
        QVERIFY(!gui::child<QComboBox>(m_frm.get(), "cbProfissional")->isVisible());
    }

    void threeProfessionalsSideBySide()
    {
        cadastrarProfissionais(3);
        cadastrarServicos();
        // An old booking (no HORA_INICIO) of the day goes to "Sem profissional".
        addAppointment(*m_session, m_empresa, {1, 2, kAmanha, 5, QStringLiteral("09:00")});
        abrirAgenda();
        QVERIFY(grade()->isVisible());
        QCOMPARE(modelo()->columnCount(), 4);
        QCOMPARE(modelo()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Sem profissional"));
        // Three professionals plus "Sem profissional" make 4 columns, and 23 rows of 30 minutes
        // run from 07:00 to 18:00.
        QCOMPARE(modelo()->rowCount(), 23);
        QCOMPARE(modelo()->data(modelo()->index(linha(t("09:00")), 3)).toString(), QStringLiteral("BRUNO BARBEARIA"));

        // The 90-minute service at 15:00 for each of the three.
        m_produto = 51;
        for (int p = 10; p < 13; ++p) {
            click("btnNovo");
            marcar(t("15:00"), p);
            click("btnGravar");
        }
        // On failure, the message shows whatever warnings the three bookings raised, joined by
        // '|'.
        QVERIFY2(m_msg->texts().isEmpty(), qPrintable(m_msg->texts().join(QLatin1Char('|'))));
        QCOMPARE(db("SELECT COUNT(*) FROM AGENDA WHERE HORA_INICIO = '15:00' AND HORA_FIM = '16:30' AND ID_PRODUTO = 51")
                     .toInt(),
                 3);
        QCOMPARE(db("SELECT COUNT(DISTINCT ID_USUARIO) FROM AGENDA WHERE HORA_INICIO = '15:00'").toInt(), 3);
        // Drawn as one block over three cells.
        const int r = linha(t("15:00"));
        for (int p = 10; p < 13; ++p) {
            // A 90-minute service covers 90 / 30 = 3 rows, and the 16:00 row (r + 2) returns the
            // same booking as the 15:00 row.
            QCOMPARE(grade()->rowSpan(r, coluna(p)), 3);
            QVERIFY(modelo()->data(modelo()->index(r, coluna(p))).toString().contains(QStringLiteral("COLORAÇÃO")));
            QCOMPARE(modelo()->agendamento(r + 2, coluna(p)), modelo()->agendamento(r, coluna(p)));
        }

        // 15:30 of the first is taken by the 90-minute service.
        m_produto = 50;
        click("btnNovo");
        marcar(t("15:30"), 10);
        QCOMPARE(m_msg->texts().size(), 1);
        QCOMPARE(m_msg->texts().first(),
                 QStringLiteral("Este horário já está agendado para ANA CABELOS (PROFISSIONAL 01) das 15:00 às 16:30."));
        QCOMPARE(db("SELECT COUNT(*) FROM AGENDA").toInt(), 4);

        // A service that would end after the last slot.
        m_msg->clear();
        m_produto = 51;
        click("btnNovo");
        // 17:30 plus 90 minutes ends at 19:00, after the last slot, so the booking is refused.
        marcar(t("17:30"), 11);
        QCOMPARE(m_msg->texts().size(), 1);
        QVERIFY(m_msg->texts().first().contains(QStringLiteral("depois do último horário")));
        QCOMPARE(db("SELECT COUNT(*) FROM AGENDA").toInt(), 4);

        // The combo shows one professional.
        auto* combo = gui::child<QComboBox>(m_frm.get(), "cbProfissional");
        // Picking professional 11 by item data leaves a single column; index 0 shows everyone
        // again.
        combo->setCurrentIndex(combo->findData(11));
        QCOMPARE(modelo()->columnCount(), 1);
        QCOMPARE(modelo()->profissional(0)->id, 11);
        combo->setCurrentIndex(0);
        QCOMPARE(modelo()->columnCount(), 4);

        // Saves a screenshot only when the environment variable names a directory.
        if (!qEnvironmentVariableIsEmpty("LUMERIO_GRAVAR_TELAS"))
            m_frm->grab().save(qEnvironmentVariable("LUMERIO_GRAVAR_TELAS") + QStringLiteral("/agenda-3.png"));
    }

    void orderFromABookingStartsWithItsService()
    {
        cadastrarProfissionais(2);
        cadastrarServicos();
        abrirAgenda();
        m_produto = 51;
        click("btnNovo");
        marcar(t("10:00"), 11);
        click("btnGravar");
        m_msg->answerNext(true);
        // 10:30 is a cell inside the 10:00–11:30 block, and the order is made from the booking
        // that covers it; the queued yes answers the screen's question.
        grade()->setCurrentIndex(modelo()->index(linha(t("10:30")), coluna(11)));
        click("btnPedido");
        QCOMPARE(db("SELECT COUNT(*) FROM PEDIDO").toInt(), 1);
        QCOMPARE(db("SELECT COUNT(*) FROM ITENS_PEDIDO").toInt(), 1);
        QCOMPARE(db("SELECT ID_PRODUTO FROM ITENS_PEDIDO").toInt(), 51);
        QCOMPARE(db("SELECT ID_PROFISSIONAL FROM ITENS_PEDIDO").toInt(), 11);
        // The service's own percent wins over the professional's 40 %.
        QCOMPARE(plainText(db("SELECT COMISSAO FROM ITENS_PEDIDO")), QStringLiteral("30.00"));
        // The order's value is the service's price, 180,00.
        QCOMPARE(plainText(db("SELECT VALOR FROM PEDIDO")), QStringLiteral("180.00"));
        // The booking keeps the id of the order made from it.
        QCOMPARE(db("SELECT ID_PEDIDO FROM AGENDA").toInt(), db("SELECT ID FROM PEDIDO").toInt());
        // The order screen opens on it: the service is the first item, its
        // professional shown on the item and in the item's combo.
        QVERIFY(m_pedidos->isVisible());
        auto* itens = gui::child<ClientDataSet>(m_pedidos.get(), "cdsItensPedido");
        QCOMPARE(itens->rowCount(), 1);
        QCOMPARE(itens->rowValue(0, "DESCRICAO").toString().trimmed(), QStringLiteral("COLORAÇÃO"));
        QCOMPARE(itens->rowValue(0, "PROFISSIONAL").toString().trimmed(), QStringLiteral("PROFISSIONAL 02"));
        QCOMPARE(gui::child<QComboBox>(m_pedidos.get(), "cbProfissional")->currentText(),
                 QStringLiteral("PROFISSIONAL 02"));
    }

    void twoConnectionsBookTheSameProfessional()
    {
        cadastrarProfissionais(1);
        const QString path = m_session->database().path();
        // Two connections of their own to the same database file, separate from the session's
        // connection.
        FbConnection a;
        a.setDatabase(path);
        a.open();
        FbConnection b;
        b.setDatabase(path);
        b.open();
        // Writes a booking for professional 10 on the next day inside the given transaction, with
        // HORA and HORA_INICIO both set to the start.
        auto inserir = [this](FbTransaction& tr, int id, const char* inicio, const char* fim) {
            tr.connection().execute(QStringLiteral("INSERT INTO AGENDA (ID, ID_CLIENTE, ID_EMP, DATA, HORA, ID_HORA, "
                                                   "HORA_INICIO, HORA_FIM, ID_USUARIO) VALUES (%1, 1, %2, '%3', '%4', "
                                                   "17, '%4', '%5', 10)")
                                        .arg(id)
                                        .arg(m_empresa)
                                        .arg(kAmanha.toString(QStringLiteral("dd.MM.yyyy")), QString::fromLatin1(inicio),
                                             QString::fromLatin1(fim)),
                                    {}, &tr);
        };
        auto nome = [](int) { return QStringLiteral("PROFISSIONAL 01"); };
        // A holds the professional's turn, its booking written but not yet committed.
        FbTransaction ta(a);
        AgendaMarcacao::travar(ta, 10, kAmanha);
        inserir(ta, 201, "15:00", "16:30");
        // recusaB receives gravar's refusal. erroB catches any exception inside the thread,
        // because one escaping a std::thread would call std::terminate.
        std::optional<QString> recusaB;
        QString erroB;
        std::thread outra([&] {
            try {
                recusaB = AgendaMarcacao::gravar(b, {202, 10, kAmanha, {t("15:30"), t("16:00")}}, 30, nome,
                                                 [&](FbTransaction& tb) { inserir(tb, 202, "15:30", "16:00"); });
            } catch (const std::exception& e) {
                erroB = QString::fromUtf8(e.what());
            }
        });
        QTest::qWait(300); // B is waiting for A's turn
        // The commit releases A's turn, so B goes on, sees A's booking from 15:00 to 16:30 and
        // refuses 15:30–16:00 without running its insert.
        ta.commit();
        outra.join();
        QCOMPARE(erroB, QString());
        QVERIFY(recusaB.has_value());
        QCOMPARE(*recusaB,
                 QStringLiteral("Este horário já está agendado para ANA CABELOS (PROFISSIONAL 01) das 15:00 às 16:30."));
        // Only A's booking exists, which shows B's insert never ran.
        QCOMPARE(db("SELECT COUNT(*) FROM AGENDA").toInt(), 1);
        // Another professional at the same time is fine.
        m_session->exec(QStringLiteral("INSERT INTO USUARIO (ID, NOME, VENDEDOR, ATENDE_AGENDA) VALUES (11, 'OUTRO', 'T', 'T')"));
        QVERIFY(!AgendaMarcacao::gravar(b, {203, 11, kAmanha, {t("15:30"), t("16:00")}}, 30, nome,
                                        [&](FbTransaction& tb) { inserir(tb, 203, "15:30", "16:00"); })
                     .has_value());
        QCOMPARE(db("SELECT COUNT(*) FROM AGENDA").toInt(), 2);
        a.close();
        b.close();
    }

    void manyProfessionalsScrollAndStayReadable_data()
    {
        QTest::addColumn<int>("quantos");
        QTest::newRow("6") << 6;
        QTest::newRow("12") << 12;
    }
    void manyProfessionalsScrollAndStayReadable()
    {
        QFETCH(int, quantos);
        // The long "MARIA APARECIDA" names test wrapping in the header.
        cadastrarProfissionais(quantos, QStringLiteral("MARIA APARECIDA"));
        cadastrarServicos();
        // An old booking ("Sem profissional") and a 90-minute service.
        addAppointment(*m_session, m_empresa, {1, 2, kAmanha, 5, QStringLiteral("09:00")});
        m_session->exec(QStringLiteral("INSERT INTO AGENDA (ID, ID_CLIENTE, ID_EMP, DATA, HORA, ID_HORA, HORA_INICIO, "
                                       "HORA_FIM, ID_USUARIO, ID_PRODUTO) VALUES (2, 1, %1, '%2', '15:00', 17, '15:00', "
                                       "'16:30', 10, 51)")
                            .arg(m_empresa)
                            .arg(kAmanha.toString(QStringLiteral("dd.MM.yyyy"))));
        abrirAgenda();
        // Opened from the menu on a 1366 × 768 display.
        applyScreenSizeRule(m_frm.get(), QSize(1366, 768));
        // The offscreen display is smaller than that: the window takes the
        // size a maximized window has there.
        if (m_frm->width() < 1366) {
            // Leaves the maximized state so that the resize takes effect.
            m_frm->setWindowState(Qt::WindowNoState);
            m_frm->resize(1366, 740);
        }
        // Lets pending layout and resize events run before widths are measured.
        QTest::qWait(20);
        QCOMPARE(modelo()->columnCount(), quantos + 1);
        QCOMPARE(grade()->rowSpan(linha(t("15:00")), coluna(10)), 3);
        // Every name readable: whole, or on the header's two lines.
        QFont negrito = grade()->horizontalHeader()->font();
        negrito.setBold(true);
        const QFontMetrics fm(negrito);
        // The header must be at least two bold lines tall, so wrapped names fit.
        QVERIFY(grade()->horizontalHeader()->height() >= 2 * fm.lineSpacing());
        for (int c = 0; c < modelo()->columnCount(); ++c) {
            const QString nome = modelo()->profissional(c)->nome;
            // Each name is laid out centred with word wrap in the column's width minus 8 pixels,
            // and must fit that width and two lines.
            const QRect cabe = fm.boundingRect(QRect(0, 0, grade()->columnWidth(c) - 8, 1000),
                                               Qt::AlignCenter | Qt::TextWordWrap, nome);
            QVERIFY2(cabe.width() <= grade()->columnWidth(c) - 8 && cabe.height() <= 2 * fm.lineSpacing(),
                     qPrintable(nome));
        }
        // Six and "Sem profissional" share the width of a 1366-pixel display;
        // twelve scroll.
        const int soma = [this] {
            int w = 0;
            for (int c = 0; c < modelo()->columnCount(); ++c)
                w += grade()->columnWidth(c);
            return w;
        }();
        // Six professionals plus "Sem profissional" make 7 columns that fit the viewport; twelve
        // plus one must be wider, so the grid scrolls.
        if (quantos == 6)
            QVERIFY2(soma <= grade()->viewport()->width(), qPrintable(QString::number(soma)));
        else
            QVERIFY(soma > grade()->viewport()->width());
        if (!qEnvironmentVariableIsEmpty("LUMERIO_GRAVAR_TELAS"))
        {
            // The afternoon, then the last column.
            grade()->scrollTo(modelo()->index(linha(t("16:30")), 0));
            m_frm->grab().save(qEnvironmentVariable("LUMERIO_GRAVAR_TELAS")
                               + QStringLiteral("/agenda-%1.png").arg(quantos));
            // The second screenshot scrolls to the last column, at the 09:00 row.
            grade()->scrollTo(modelo()->index(linha(t("09:00")), modelo()->columnCount() - 1));
            m_frm->grab().save(qEnvironmentVariable("LUMERIO_GRAVAR_TELAS")
                               + QStringLiteral("/agenda-%1-fim.png").arg(quantos));
        }
    }
};

QTEST_MAIN(TestAgendaProfissionais)
#include "tst_agenda_profissionais.moc"
