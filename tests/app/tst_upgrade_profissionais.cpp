// An older database (without the agenda by professional and the
// commissions) with bookings, orders and users: the start-up upgrade adds
// what is missing, an interrupted upgrade is finished at the next start,
// and the old bookings and orders are still listed (the bookings under
// "Sem profissional", the items without commission).

#include "data/FbConnection.h"
#include "reports/ComissoesConsulta.h"
#include "agenda/AgendaProfissionais.h"
#include "session/AppExit.h"
#include "session/Tdm.h"
#include "session/VerificaEstruturaBD.h"
#include "tests/support/TestDatabase.h"
#include "ui/MessageService.h"

#include <QTest>

using namespace VerificaEstruturaBD;

namespace {
// The new objects, as an older version lacks them.
void toOlderStructure(TestSession& s)
{
    s.exec(QStringLiteral("ALTER TABLE ITENS_PEDIDO DROP CONSTRAINT FK_ITENS_PEDIDO_3"));
    s.exec(QStringLiteral("ALTER TABLE AGENDA DROP CONSTRAINT FK_AGENDA_6"));
    for (const char* campo : {"USUARIO.COMISSAO", "USUARIO.ATENDE_AGENDA", "PRODUTO.DURACAO", "PRODUTO.COMISSAO",
                              "ITENS_PEDIDO.ID_PROFISSIONAL", "ITENS_PEDIDO.COMISSAO", "AGENDA.ID_PRODUTO"}) {
        const QStringList partes = QString::fromLatin1(campo).split(QLatin1Char('.'));
        s.exec(QStringLiteral("ALTER TABLE %1 DROP %2").arg(partes[0], partes[1]));
    }
    s.exec(QStringLiteral("DROP TABLE AGENDA_TRAVA"));
    s.dm().Reconectar();
}

bool upgraded()
{
    return CampoTabelaExiste(QStringLiteral("USUARIO"), QStringLiteral("COMISSAO"))
           && CampoTabelaExiste(QStringLiteral("USUARIO"), QStringLiteral("ATENDE_AGENDA"))
           && CampoTabelaExiste(QStringLiteral("PRODUTO"), QStringLiteral("DURACAO"))
           && CampoTabelaExiste(QStringLiteral("PRODUTO"), QStringLiteral("COMISSAO"))
           && CampoTabelaExiste(QStringLiteral("ITENS_PEDIDO"), QStringLiteral("ID_PROFISSIONAL"))
           && CampoTabelaExiste(QStringLiteral("ITENS_PEDIDO"), QStringLiteral("COMISSAO"))
           && CampoTabelaExiste(QStringLiteral("AGENDA"), QStringLiteral("ID_PRODUTO"))
           && ChaveEstrangeiraExiste(QStringLiteral("ITENS_PEDIDO"), QStringLiteral("FK_ITENS_PEDIDO_3"))
           && ChaveEstrangeiraExiste(QStringLiteral("AGENDA"), QStringLiteral("FK_AGENDA_6"))
           && TabelaExiste(QStringLiteral("AGENDA_TRAVA"));
}
} // namespace

class TestUpgradeProfissionais : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void olderDatabaseUpgradedAndStillListed()
    {
        RecordingMessageService boxes;
        TestSession s;
        toOlderStructure(s);
        QVERIFY(!upgraded());
        const int empresa = s.addCompany();
        addSalonCustomers(s);
        // A booking made by user 1 before professionals, and an emitted order.
        addAppointment(s, empresa, {1, 1, QDate(2026, 12, 14), 17, QStringLiteral("15:00")});
        s.exec(QStringLiteral("INSERT INTO PRODUTO (ID, DESCRICAO, VALORUNIT) VALUES (1, 'CORTE', 50)"));
        s.exec(QStringLiteral("INSERT INTO PEDIDO (ID, ID_CLIENTE, VALOR, DATA, DATA_EMISS, EMITIDO) "
                              "VALUES (1, 1, 50, '01.12.2026', '01.12.2026', 'T')"));
        s.exec(QStringLiteral("INSERT INTO ITENS_PEDIDO (ID, ID_PEDIDO, ID_PRODUTO, DESCRICAO, VALORUNIT, QTDE, "
                              "VALORTOTAL, DATA_EMISS, EMITIDO) VALUES (1, 1, 1, 'CORTE', 50, 1, 50, '01.12.2026', 'T')"));

        ScriptBD();
        QVERIFY(upgraded());
        QVERIFY(boxes.shown().isEmpty());
        QVERIFY(!AppExit::requested());

        // The old booking belongs to nobody; its slot is still taken.
        const auto dia = AgendaProfissionais::agendamentosDoDia(s.connection(), QDate(2026, 12, 14), 30);
        QCOMPARE(dia.size(), 1);
        QCOMPARE(dia.first().idProfissional, AgendaProfissionais::kSemProfissional);
        QCOMPARE(dia.first().cliente, QStringLiteral("ANA CABELOS"));
        QCOMPARE(dia.first().intervalo.inicio, QTime(15, 0));
        QCOMPARE(dia.first().intervalo.fim, QTime(15, 30));
        // The old order has no professional: no commission row.
        SqlParams p;
        p.set(QStringLiteral("MES"), 12);
        p.set(QStringLiteral("ANO"), 2026);
        QCOMPARE(s.connection().select(ComissoesConsulta::sql(), p).rows.size(), 0);
        QCOMPARE(scalar(s.connection(), QStringLiteral("SELECT COUNT(*) FROM USUARIO")).toInt(), 1);
    }

    void interruptedStepIsFinishedNextStart()
    {
        RecordingMessageService boxes;
        TestSession s;
        toOlderStructure(s);
        // Stopped after the first two columns.
        s.exec(QStringLiteral("ALTER TABLE USUARIO ADD COMISSAO NUMERIC(5,2)"));
        s.exec(QStringLiteral("ALTER TABLE USUARIO ADD ATENDE_AGENDA CHAR(1) DEFAULT 'F'"));
        s.dm().Reconectar();
        ScriptBD();
        QVERIFY(upgraded());
        ScriptBD(); // and again: nothing more to do
        QVERIFY(upgraded());
        QVERIFY(boxes.shown().isEmpty());
    }
};

QTEST_MAIN(TestUpgradeProfissionais)
#include "tst_upgrade_profissionais.moc"
