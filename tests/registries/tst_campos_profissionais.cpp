// The fields of professionals and services as a person types them: the
// service's "DURAÇÃO (min)" and "COMISSÃO (%)" and the professional's
// "COMISSÃO (%)". A refused text says why and stores nothing; an accepted
// one is stored as shown. One database serves every case; each case opens
// the screen again.

#include "tests/registries/RegistryFixtures.h"
#include "tests/support/TestDatabase.h"

#include "registries/TfrmProduto.h"
#include "registries/TfrmUsuario.h"
#include "ui/MessageService.h"

#include <memory>

using namespace reg;

class TestCamposProfissionais : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSession> m_session;
    std::unique_ptr<RecordingMessageService> m_msg;

    // Reads one value through the shared session connection, the same database the screens write
    // to.
    QVariant cell(const QString& sql) { return scalar(m_session->connection(), sql); }

    // Opens record `id` of a fresh screen, types `texto` into `campo` and
    // saves; the texts of the boxes shown.
    template <typename Tela>
    QStringList gravar(int id, const char* campo, const QString& texto)
    {
        // Cleared first, so the returned list holds only the boxes shown by this one save.
        m_msg->clear();
        Tela tela;
        tela.show();
        openRecord(&tela, id);
        click(button(&tela, "btnEditar"));
        retype(edit(&tela, campo), texto);
        click(button(&tela, "btnGravar"));
        // The texts are taken before Cancelar is clicked, so anything that click shows is left
        // out.
        const QStringList textos = m_msg->texts();
        click(button(&tela, "btnCancelar"));
        return textos;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Set before the session and the screens exist, so no lookup a screen starts can reach the
        // network.
        keepLookupsLocal();
        m_session = std::make_unique<TestSession>();
        // Service 1 starts at 30 minutes and 15%, professional 10 at 40%. These are the values a
        // refused text must leave in place.
        m_session->exec(QStringLiteral("INSERT INTO PRODUTO (ID, DESCRICAO, VALORUNIT, TIPO, INATIVO, DURACAO, COMISSAO) "
                                       "VALUES (1, 'CORTE', 60.00, 'SERVIÇO', 'F', 30, 15)"));
        m_session->exec(QStringLiteral("INSERT INTO USUARIO (ID, NOME, VENDEDOR, ATENDE_AGENDA, INATIVO, COMISSAO) "
                                       "VALUES (10, 'ANA PRO', 'T', 'T', 'F', 40)"));
        m_msg = std::make_unique<RecordingMessageService>();
    }
    void cleanupTestCase()
    {
        m_msg.reset();
        m_session.reset();
    }

    // The agenda's slots are 30 minutes from 07:00 to 18:00 (690 minutes).
    void duration_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("guardado"); // empty: refused, the 30 stays
        QTest::addColumn<QString>("motivo");
        QTest::newRow("90") << "90" << "90" << "";
        QTest::newRow("the whole day") << "690" << "690" << "";
        // Zero, negative, letters, a quote and an oversized number all get the multiple-of-30
        // reason. Only 720 gets the length reason, while 690 (23 slots) is accepted.
        QTest::newRow("not a multiple of the slot") << "45" << "" << "múltiplo de 30 minutos";
        QTest::newRow("zero") << "0" << "" << "múltiplo de 30 minutos";
        QTest::newRow("negative") << "-30" << "" << "múltiplo de 30 minutos";
        QTest::newRow("longer than the day") << "720" << "" << "não pode passar de 690 minutos";
        QTest::newRow("letters") << "UMA HORA" << "" << "múltiplo de 30 minutos";
        QTest::newRow("quote") << "3'0" << "" << "múltiplo de 30 minutos";
        QTest::newRow("huge") << "99999999999999" << "" << "múltiplo de 30 minutos";
    }
    void duration()
    {
        QFETCH(QString, texto);
        QFETCH(QString, guardado);
        QFETCH(QString, motivo);
        // Reset on every row, so an accepted 90 or 690 from an earlier row cannot stand in for the
        // expected 30.
        m_session->exec(QStringLiteral("UPDATE PRODUTO SET DURACAO = 30 WHERE ID = 1"));
        const QStringList textos = gravar<TfrmProduto>(1, "edtDuracao", texto);
        // An empty reason expects no box at all. Otherwise it expects exactly one box containing
        // the reason, and the failure message joins all texts with '|'.
        if (motivo.isEmpty())
            QVERIFY2(textos.isEmpty(), qPrintable(textos.join(QLatin1Char('|'))));
        else
            QVERIFY2(textos.size() == 1 && textos.first().contains(motivo), qPrintable(textos.join(QLatin1Char('|'))));
        QCOMPARE(cell("SELECT DURACAO FROM PRODUTO WHERE ID = 1").toString(),
                 guardado.isEmpty() ? QStringLiteral("30") : guardado);
    }

    // The same percent rules on the service and on the professional.
    void percent_data()
    {
        QTest::addColumn<bool>("servico");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("guardado"); // empty: refused, the old one stays
        // Each row is added twice, for TfrmProduto record 1 and TfrmUsuario record 10, under names
        // such as "service, 33,33".
        for (const bool servico : {true, false}) {
            const char* onde = servico ? "service" : "professional";
            // The comma is the decimal separator typed; the stored value reads back through
            // plainText with two decimals, so 100 becomes "100.00".
            QTest::addRow("%s, 33,33", onde) << servico << "33,33" << "33.33";
            QTest::addRow("%s, 100", onde) << servico << "100" << "100.00";
            QTest::addRow("%s, letters", onde) << servico << "DEZ" << "";
            QTest::addRow("%s, negative", onde) << servico << "-5" << "";
            QTest::addRow("%s, over 100", onde) << servico << "100,5" << "";
            QTest::addRow("%s, three decimals", onde) << servico << "12,345" << "";
        }
    }
    void percent()
    {
        QFETCH(bool, servico);
        QFETCH(QString, texto);
        QFETCH(QString, guardado);
        // Both are reset on every row, because an accepted row changes only one of the two tables.
        m_session->exec(QStringLiteral("UPDATE PRODUTO SET COMISSAO = 15 WHERE ID = 1"));
        m_session->exec(QStringLiteral("UPDATE USUARIO SET COMISSAO = 40 WHERE ID = 10"));
        const QStringList textos = servico ? gravar<TfrmProduto>(1, "edtComissao", texto)
                                           : gravar<TfrmUsuario>(10, "edtComissao", texto);
        // Only the number of boxes is checked here: one for a refusal, none for an acceptance.
        QCOMPARE(textos.size(), guardado.isEmpty() ? 1 : 0);
        // The starting values in the same two-decimal text form as plainText gives for the stored
        // column.
        const QString antes = servico ? QStringLiteral("15.00") : QStringLiteral("40.00");
        QCOMPARE(plainText(cell(servico ? QStringLiteral("SELECT COMISSAO FROM PRODUTO WHERE ID = 1")
                                        : QStringLiteral("SELECT COMISSAO FROM USUARIO WHERE ID = 10"))),
                 guardado.isEmpty() ? antes : guardado);
    }
};

QTEST_MAIN(TestCamposProfissionais)
#include "tst_campos_profissionais.moc"
