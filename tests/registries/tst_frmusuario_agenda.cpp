// A professional who leaves the agenda (deactivated, no longer attending, or
// deleted) while holding bookings from today on: the question names how
// many; on "Sem profissional" the bookings move in the same transaction as
// the user's row, counted again at write time (a booking another
// workstation makes while the question is open moves too); a write refused
// after the move leaves the user and the bookings as they were.
// The clock stands at 13/12/2026 10:00.

#include "tests/registries/RegistryFixtures.h"
#include "tests/support/TestDatabase.h"

#include "data/FbConnection.h"
#include "registries/TfrmUsuario.h"
#include "ui/MessageService.h"

#include <QCheckBox>
#include <memory>

using namespace reg;

namespace {
const QDate kOntem(2026, 12, 12);
const QDate kAmanha(2026, 12, 14);
const QDate kDepois(2026, 12, 15);
constexpr int kMaria = 10;
} // namespace

class TestFrmUsuarioAgenda : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSession> m_session;
    std::unique_ptr<RecordingMessageService> m_msg;
    std::unique_ptr<TfrmUsuario> m_frm;
    std::unique_ptr<FbConnection> m_outra;
    int m_empresa = 0;

    QVariant cell(const QString& sql) { return scalar(m_session->connection(), sql); }
    QWidget* form() { return m_frm.get(); }

    // A booking of the agenda by professional, written by `c` (committed).
    void agendar(FbConnection& c, int id, const QDate& dia, const char* inicio, const char* fim, int profissional)
    {
        c.execute(QStringLiteral("INSERT INTO AGENDA (ID, ID_CLIENTE, ID_EMP, DATA, HORA, ID_HORA, HORA_INICIO, HORA_FIM, "
                                 "ID_USUARIO) VALUES (%1, 1, %2, '%3', '%4', 17, '%4', '%5', %6)")
                      .arg(id)
                      .arg(m_empresa)
                      .arg(dia.toString(QStringLiteral("dd.MM.yyyy")), QString::fromLatin1(inicio),
                           QString::fromLatin1(fim))
                      .arg(profissional));
    }
    // Another workstation books the professional while the box is open.
    void outraEstacaoAgendaDuranteAPergunta()
    {
        m_msg->onShow = [this](const RecordingMessageService::Shown&) {
            m_msg->onShow = {};
            agendar(*m_outra, 102, kDepois, "09:00", "09:30", kMaria);
        };
    }
    QString profissionaisDosAgendamentos()
    {
        QStringList out;
        const ResultSet rs =
            m_session->connection().select(QStringLiteral("SELECT ID, ID_USUARIO FROM AGENDA ORDER BY ID"));
        for (const Row& r : rs.rows)
            out << QStringLiteral("%1:%2").arg(r.value(0).toInt()).arg(plainText(r.value(1), QStringLiteral("-")));
        return out.join(QLatin1Char(' '));
    }
    void editar()
    {
        openRecord(form(), kMaria);
        click(button(form(), "btnEditar"));
    }

private Q_SLOTS:
    void initTestCase() { keepLookupsLocal(); }
    void init()
    {
        m_session = std::make_unique<TestSession>();
        m_empresa = m_session->addCompany();
        m_session->signIn(1, m_empresa);
        addSalonCustomers(*m_session);
        m_session->exec(QStringLiteral("INSERT INTO USUARIO (ID, NOME, VENDEDOR, ATENDE_AGENDA, INATIVO, COMISSAO) "
                                       "VALUES (10, 'MARIA SOUZA', 'T', 'T', 'F', 40)"));
        agendar(m_session->connection(), 101, kAmanha, "15:00", "16:30", kMaria);
        m_outra = std::make_unique<FbConnection>();
        m_outra->setDatabase(m_session->database().path());
        m_outra->open();
        m_msg = std::make_unique<RecordingMessageService>();
        m_frm = std::make_unique<TfrmUsuario>();
        m_frm->show();
    }
    void cleanup()
    {
        m_frm.reset();
        m_msg.reset();
        m_outra->close();
        m_outra.reset();
        m_session.reset();
    }

    // Deactivated or no longer attending: the answer decides, and the
    // booking made while the question was open follows it.
    void leavingTheAgendaAsks_data()
    {
        QTest::addColumn<QString>("caixa");
        QTest::addColumn<int>("resposta");
        QTest::addColumn<QString>("inativo");
        QTest::addColumn<QString>("atende");
        QTest::addColumn<QString>("agendamentos");
        QTest::newRow("inativo, Sem profissional") << "cbInativo" << 0 << "T" << "T" << "101:- 102:-";
        QTest::newRow("inativo, manter") << "cbInativo" << 1 << "T" << "T" << "101:10 102:10";
        QTest::newRow("inativo, cancelado") << "cbInativo" << -1 << "F" << "T" << "101:10 102:10";
        QTest::newRow("deixa de atender, Sem profissional") << "cbAtendeAgenda" << 0 << "F" << "F" << "101:- 102:-";
    }
    void leavingTheAgendaAsks()
    {
        QFETCH(QString, caixa);
        QFETCH(int, resposta);
        QFETCH(QString, inativo);
        QFETCH(QString, atende);
        QFETCH(QString, agendamentos);
        editar();
        click(child<QCheckBox>(form(), qPrintable(caixa)));
        m_msg->chooseNext(resposta);
        outraEstacaoAgendaDuranteAPergunta();
        click(button(form(), "btnGravar"));
        QCOMPARE(m_msg->texts(), QStringList{QStringLiteral("MARIA SOUZA tem 1 agendamento(s) a partir de hoje. "
                                                            "O que fazer com eles?")});
        QCOMPARE(cell("SELECT INATIVO FROM USUARIO WHERE ID = 10").toString(), inativo);
        QCOMPARE(cell("SELECT ATENDE_AGENDA FROM USUARIO WHERE ID = 10").toString(), atende);
        QCOMPARE(profissionaisDosAgendamentos(), agendamentos);
    }

    // A write refused after the bookings moved: the trigger refuses the
    // move itself, or another workstation changed the user's row meanwhile.
    // Either way the user stays active and the bookings with them.
    void refusedWriteMovesNothing_data()
    {
        QTest::addColumn<bool>("falhaNaMudanca");
        QTest::newRow("the move refused") << true;
        QTest::newRow("the user's row changed elsewhere") << false;
    }
    void refusedWriteMovesNothing()
    {
        QFETCH(bool, falhaNaMudanca);
        if (falhaNaMudanca) {
            m_session->exec(QStringLiteral("CREATE EXCEPTION E_TESTE_AGENDA 'mudança recusada'"));
            m_session->exec(QStringLiteral("CREATE TRIGGER TESTE_AGENDA_SEM_PROFISSIONAL FOR AGENDA BEFORE UPDATE AS "
                                           "BEGIN IF (NEW.ID_USUARIO IS NULL) THEN EXCEPTION E_TESTE_AGENDA; END"));
        }
        editar();
        click(child<QCheckBox>(form(), "cbInativo"));
        m_msg->chooseNext(0);
        m_msg->onShow = [this, falhaNaMudanca](const RecordingMessageService::Shown&) {
            m_msg->onShow = {};
            if (!falhaNaMudanca)
                m_outra->execute(QStringLiteral("UPDATE USUARIO SET EMAIL = 'maria@salao.com.br' WHERE ID = 10"));
        };
        click(button(form(), "btnGravar"));
        QCOMPARE(m_msg->shown().size(), 2);
        QVERIFY2(m_msg->lastText().startsWith(QStringLiteral("Erro ao gravar os dados: ")), qPrintable(m_msg->lastText()));
        QCOMPARE(cell("SELECT INATIVO FROM USUARIO WHERE ID = 10").toString(), QStringLiteral("F"));
        QCOMPARE(profissionaisDosAgendamentos(), QStringLiteral("101:10"));
    }

    // Deleting asks with the count; yes moves the bookings (also the one
    // booked meanwhile) and deletes the user in one transaction, no keeps both.
    void deletingAsks_data()
    {
        QTest::addColumn<bool>("sim");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }
    void deletingAsks()
    {
        QFETCH(bool, sim);
        editar();
        m_msg->answerNext(sim);
        outraEstacaoAgendaDuranteAPergunta();
        click(button(form(), "btnDeletar"));
        QCOMPARE(m_msg->texts().first(), QStringLiteral("MARIA SOUZA tem 1 agendamento(s) a partir de hoje. Excluir o "
                                                        "cadastro e passar esses agendamentos para \"Sem profissional\"?"));
        QCOMPARE(m_msg->texts().size(), 1);
        QCOMPARE(cell("SELECT COUNT(*) FROM USUARIO WHERE ID = 10").toInt(), sim ? 0 : 1);
        QCOMPARE(profissionaisDosAgendamentos(), sim ? QStringLiteral("101:- 102:-") : QStringLiteral("101:10 102:10"));
    }

    // A past booking keeps its professional: the deletion is refused after
    // the future bookings moved, and they stay where they were.
    void deletionRefusedAfterTheMove()
    {
        agendar(m_session->connection(), 90, kOntem, "09:00", "09:30", kMaria);
        editar();
        m_msg->answerNext(true);
        click(button(form(), "btnDeletar"));
        QCOMPARE(m_msg->texts().size(), 2);
        QVERIFY2(m_msg->lastText().startsWith(QStringLiteral("Erro ao excluir o registro: O registro não pode ser "
                                                             "excluído")),
                 qPrintable(m_msg->lastText()));
        QCOMPARE(cell("SELECT COUNT(*) FROM USUARIO WHERE ID = 10").toInt(), 1);
        QCOMPARE(profissionaisDosAgendamentos(), QStringLiteral("90:10 101:10"));
    }

    // Nothing to ask when the question came, a booking by the time of the
    // write: the write is refused with the count, nothing changes, and the
    // next "Gravar" asks.
    void bookedAfterAnEmptyCheck()
    {
        m_session->exec(QStringLiteral("DELETE FROM AGENDA"));
        editar();
        click(child<QCheckBox>(form(), "cbInativo"));
        // No question box opens: another workstation's booking, committed
        // while the user's row is being written (a trigger stands in for it).
        m_session->exec(QStringLiteral("CREATE TRIGGER TESTE_USUARIO_AGENDA FOR USUARIO BEFORE UPDATE AS BEGIN "
                                       "IN AUTONOMOUS TRANSACTION DO INSERT INTO AGENDA (ID, ID_CLIENTE, DATA, HORA, "
                                       "ID_HORA, HORA_INICIO, HORA_FIM, ID_USUARIO) SELECT 103, 1, '15.12.2026', "
                                       "'09:00', 17, '09:00', '09:30', 10 FROM RDB$DATABASE WHERE NOT EXISTS "
                                       "(SELECT 1 FROM AGENDA WHERE ID = 103); END"));
        click(button(form(), "btnGravar"));
        QCOMPARE(m_msg->texts().size(), 1);
        QVERIFY2(m_msg->lastText().contains(QStringLiteral("1 agendamento(s) a partir de hoje foram marcados")),
                 qPrintable(m_msg->lastText()));
        QCOMPARE(cell("SELECT INATIVO FROM USUARIO WHERE ID = 10").toString(), QStringLiteral("F"));
        QCOMPARE(profissionaisDosAgendamentos(), QStringLiteral("103:10"));
        // Saved again: now the question, and the booking moves.
        m_msg->clear();
        m_msg->chooseNext(0);
        click(button(form(), "btnGravar"));
        QCOMPARE(m_msg->texts().size(), 1);
        QCOMPARE(cell("SELECT INATIVO FROM USUARIO WHERE ID = 10").toString(), QStringLiteral("T"));
        QCOMPARE(profissionaisDosAgendamentos(), QStringLiteral("103:-"));
    }
};

QTEST_MAIN(TestFrmUsuarioAgenda)
#include "tst_frmusuario_agenda.moc"
