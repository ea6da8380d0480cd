// Two workstations on one database: a second connection, attached to the
// same file, writes while the first is in the middle of a user action.
// - "Deletar" of an account keeps it when an installment was settled while
//   the question was open; the reversal's deletion of an order's accounts
//   keeps them when one was settled after its check.
// - The cash totals kept by triggers stay equal to the ledger whatever the
//   order in which two transactions (READ COMMITTED, waiting, as the
//   application writes) change an installment and its account's kind; the
//   start-up replaces an older trigger and counts the totals again. The same
//   for the ledger counted by day.
// - A save that waited for the other workstation's change of the same
//   account or installment is refused in Portuguese, nothing of it stored.

#include "tests/finance/ContaFixture.h"
#include "tests/finance/CaixaDiaRecontagem.h"

#include "data/DbError.h"
#include "data/SqlQuery.h"
#include "db/DatabaseScripts.h"
#include "finance/ContaGravacao.h"
#include "finance/FluxoCaixaFiguras.h"
#include "session/VerificaEstruturaBD.h"

#include <QComboBox>

#include <chrono>
#include <future>

using gui::click;

namespace {

// The other workstation: its own attachment to the same database file.
struct OutraEstacao {
    FbConnection conexao;
    explicit OutraEstacao(const QString& banco)
    {
        conexao.setDatabase(banco);
        conexao.open();
    }
    void executar(const QString& sql)
    {
        FbTransaction t(conexao);
        conexao.execute(sql, {}, &t);
        t.commit();
    }
};

const QString kBaixa102 = QStringLiteral("UPDATE PARCELA SET STATUS = 'PG', DATA_PAGTO = CURRENT_DATE, "
                                         "VALOR_PAGO = 50, TIPO_RECEBIMENTO = 'PIX' WHERE ID = 102");

// Every account and installment, as `c` sees them in `t`.
QString contasEParcelas(FbConnection& c, FbTransaction* t = nullptr)
{
    QStringList out;
    for (const char* sql : {"SELECT ID, DESCRICAO, VALOR, VALOR_EM_ABERTO, TIPO FROM CONTA ORDER BY ID",
                            "SELECT ID, ID_CONTA, VALOR, VALOR_PAGO, STATUS, TIPO_RECEBIMENTO, DATA_PAGTO, DATA_VENC "
                            "FROM PARCELA ORDER BY ID"})
        for (const Row& r : c.select(QString::fromLatin1(sql), {}, t).rows) {
            QStringList valores;
            for (const QVariant& v : r)
                valores << valueToText(v);
            out << valores.join(QLatin1Char('/'));
        }
    return out.join(QLatin1Char(' '));
}

// Commits `transacao` (of another attachment) once the attachment
// `esperando` is held in a statement: it is waiting for that transaction's
// lock. Seen on two looks in a row, so a statement that merely runs is not
// taken for one that waits.
std::future<void> commitQuandoEsperar(const QString& banco, qint64 esperando, FbTransaction& transacao)
{
    return std::async(std::launch::async, [banco, esperando, &transacao] {
        FbConnection observador;
        observador.setDatabase(banco);
        observador.open();
        const QString ativo = QStringLiteral("SELECT COUNT(*) FROM MON$STATEMENTS WHERE MON$ATTACHMENT_ID = %1 "
                                             "AND MON$STATE = 1")
                                  .arg(esperando);
        const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        int vistas = 0;
        while (vistas < 2 && std::chrono::steady_clock::now() < limite)
            vistas = scalar(observador, ativo).toInt() > 0 ? vistas + 1 : 0;
        transacao.commit();
    });
}

} // namespace

class TestDuasEstacoes : public QObject {
    Q_OBJECT
    ContaFixture f;

    // 10: receivable of ANA, 101 settled (100.00, PIX), 102 open (50.00).
    // 11: receivable of ANA without installments. 30: receivable of order
    // 300 with 301 and 302 open.
    void seed()
    {
        f.conta(10, "R", 1, 0, QStringLiteral("SERVICOS"));
        f.parcela(101, 10, "100.00", -5, "100.00", "PIX");
        f.parcela(102, 10, "50.00", 5);
        f.conta(11, "R", 1, 0, QStringLiteral("OUTRA"));
        f.conta(30, "R", 2, 300, QStringLiteral("PEDIDO DE VENDA 300"));
        f.parcela(301, 30, "70.00", 30);
        f.parcela(302, 30, "70.00", 60);
    }

    // The balance the totals give equals the ledger's, overall and by type.
    void totaisIguaisAoRazao()
    {
        FbConnection& c = f.db();
        QCOMPARE(FluxoCaixaFiguras::ler(c).saldo, FluxoCaixaFiguras::lerDoRazao(c).saldo);
        for (const QString& tipo : {QStringLiteral("PIX"), QStringLiteral("DINHEIRO")})
            QCOMPARE(FluxoCaixaFiguras::ler(c, tipo).saldo, FluxoCaixaFiguras::lerDoRazao(c, tipo).saldo);
        // And the ledger counted by day, which the list reads, equals a recount.
        QCOMPARE(caixaDiaMantido(c), caixaDiaRecontado(c));
    }

private Q_SLOTS:
    // One database for the program; each case starts from the same rows.
    void initTestCase() { f.start(); }
    void cleanupTestCase() { f.stop(); }
    void init()
    {
        f.exec(QStringLiteral("DELETE FROM PARCELA"));
        f.exec(QStringLiteral("DELETE FROM CONTA"));
        seed();
        DatabaseScripts::fillCashTotals(f.db());
        f.msg->clear();
        f.refreshes = 0;
    }

    void deletarComParcelaBaixadaDuranteAPergunta()
    {
        f.exec(QStringLiteral("DELETE FROM PARCELA WHERE ID = 101")); // only open installments now
        TfrmConta conta;
        conta.show();
        const int linha = gui::gridRowOf(&conta, "dbListaConta", 10);
        QVERIFY(linha >= 0);
        gui::doubleClickRow(&conta, "dbListaConta", linha);
        click(btn(&conta, "btnEditar"));
        OutraEstacao outra(f.session->database().path());
        f.msg->onShow = [&](const RecordingMessageService::Shown& box) {
            if (box.text == QLatin1String("Deseja realmente excluir Este Financeiro?"))
                outra.executar(kBaixa102);
        };
        click(btn(&conta, "btnDeletar"));
        f.msg->onShow = nullptr;
        QCOMPARE(f.msg->texts(), (QStringList{QStringLiteral("Deseja realmente excluir Este Financeiro?"),
                                              QStringLiteral("Não é possível excluir pois exitem parcelas Pagas.")}));
        QCOMPARE(f.count("SELECT COUNT(*) FROM CONTA WHERE ID = 10"), 1);
        QCOMPARE(f.count("SELECT COUNT(*) FROM PARCELA WHERE ID_CONTA = 10"), 1);
        QCOMPARE(f.value("SELECT STATUS FROM PARCELA WHERE ID = 102").toString(), QStringLiteral("PG"));
        QVERIFY(conta.isVisible());
        QCOMPARE(f.refreshes, 0);
        totaisIguaisAoRazao();
    }

    // The reversal checks, another workstation settles and commits, the
    // reversal deletes: in one transaction the deletion sees the settlement.
    void estornoComParcelaBaixadaDepoisDaVerificacao()
    {
        OutraEstacao outra(f.session->database().path());
        {
            FbTransaction estorno(f.db());
            QVERIFY(!ContaGravacao::pedidoTemParcelaPaga(estorno, 300));
            outra.executar(QStringLiteral("UPDATE PARCELA SET STATUS = 'PG', DATA_PAGTO = CURRENT_DATE, "
                                          "VALOR_PAGO = 70, TIPO_RECEBIMENTO = 'PIX' WHERE ID = 302"));
            QVERIFY(!ContaGravacao::excluirContasDoPedido(estorno, 300));
        } // rolled back
        QCOMPARE(f.count("SELECT COUNT(*) FROM CONTA WHERE ID_PEDIDO = 300"), 1);
        QCOMPARE(f.count("SELECT COUNT(*) FROM PARCELA WHERE ID_CONTA = 30"), 2);
        totaisIguaisAoRazao();

        // Through the accounts window the same: refused with its message.
        QVERIFY(!frmConta->Pagos(QStringLiteral("300")));
        QCOMPARE(f.msg->lastText(), QStringLiteral("Existem Parcelas pagas, não é possível estornar o Pedido."));
        QCOMPARE(f.count("SELECT COUNT(*) FROM PARCELA WHERE ID_CONTA = 30"), 2);

        // An account without paid installments still goes, with its installments.
        FbTransaction exclusao(f.db());
        QVERIFY(ContaGravacao::excluirConta(exclusao, 11));
        exclusao.commit();
        QCOMPARE(f.count("SELECT COUNT(*) FROM CONTA WHERE ID = 11"), 0);
    }

    // The other workstation writes the same account or installment and
    // commits while this one's save waits for it: the save is refused in
    // Portuguese, as any change made meanwhile by another user, and nothing
    // of it is stored.
    void conflitoComOutraEstacaoEmPortugues_data()
    {
        QTest::addColumn<QString>("escritaDaOutra");
        QTest::addColumn<bool>("baixar"); // here: settle 102 ("Baixar"), or edit account 10
        QTest::newRow("both settle the same installment") << kBaixa102 << true;
        // The lock the totals' trigger takes waits for the other; once it
        // has committed, the account's row no longer matches what was read.
        QTest::newRow("the account changed while settling")
            << QStringLiteral("UPDATE CONTA SET DESCRICAO = 'ALTERADA NA OUTRA' WHERE ID = 10") << true;
        QTest::newRow("an installment settled while the account is edited") << kBaixa102 << false;
    }
    void conflitoComOutraEstacaoEmPortugues()
    {
        QFETCH(QString, escritaDaOutra);
        QFETCH(bool, baixar);
        const QString banco = f.session->database().path();
        const qint64 estaEstacao = scalar(f.db(), QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE")).toLongLong();
        if (baixar) {
            frmConta->Baixar(QStringLiteral("10"), QStringLiteral("102"), QStringLiteral("R"));
            gui::enterText(edt(frmConta, "edtValorPago"), QStringLiteral("50,00"));
            auto* meio = ctl<QComboBox>(frmConta, "cbTipoRecebimento");
            meio->setCurrentIndex(meio->findText(QStringLiteral("DINHEIRO")));
        } else {
            frmConta->Visualizar({}, QStringLiteral("10"), QStringLiteral("R"));
            click(btn(frmConta, "btnEditar"));
            gui::enterTextAndLeave(edt(frmConta, "edtFatura"), QStringLiteral("EDITADA AQUI"));
        }
        QVERIFY2(f.msg->shown().isEmpty(), qPrintable(f.msg->texts().join('|')));

        OutraEstacao outra(banco);
        FbTransaction transacaoDaOutra(outra.conexao);
        outra.conexao.execute(escritaDaOutra, {}, &transacaoDaOutra);
        // What the other's write alone leaves.
        const QString soDaOutra = contasEParcelas(outra.conexao, &transacaoDaOutra);
        std::future<void> commitDaOutra = commitQuandoEsperar(banco, estaEstacao, transacaoDaOutra);
        click(btn(frmConta, baixar ? "btnGravarReceber" : "btnGravar"));
        commitDaOutra.get();

        QCOMPARE(f.msg->texts(), QStringList{QStringLiteral("Erro ao gravar os dados: ") + DbError::changedByAnotherUser()});
        QCOMPARE(contasEParcelas(f.db()), soDaOutra);
        totaisIguaisAoRazao();
        // Still there to look at again; closing drops it.
        QVERIFY(frmConta->isVisible());
        click(btn(frmConta, baixar ? "btnCancelarReceber" : "btnCancelar"));
        QCOMPARE(contasEParcelas(f.db()), soDaOutra);
    }

    // Workstation A writes and has not committed; B writes and commits (or
    // waits for A, as the lock makes it); A commits. The totals then equal
    // the ledger, whichever of the two the database let through.
    void totaisComDuasEscritasAoMesmoTempo_data()
    {
        QTest::addColumn<QString>("escritaA");
        QTest::addColumn<QString>("escritaB");
        const QString tipoConta10 = QStringLiteral("UPDATE CONTA SET TIPO = 'P' WHERE ID = 10");
        const QString tipoConta11 = QStringLiteral("UPDATE CONTA SET TIPO = 'P' WHERE ID = 11");
        const QString move101 = QStringLiteral("UPDATE PARCELA SET ID_CONTA = 11 WHERE ID = 101");
        const QString nova = QStringLiteral("INSERT INTO PARCELA (ID, ID_CONTA, VALOR, VALOR_PAGO, DATA_VENC, DATA_PAGTO, "
                                            "STATUS, TIPO_RECEBIMENTO) VALUES (900, 10, 30, 30, CURRENT_DATE, "
                                            "CURRENT_DATE, 'PG', 'DINHEIRO')");
        QTest::newRow("tipo da conta, depois a baixa") << tipoConta10 << kBaixa102;
        QTest::newRow("baixa, depois o tipo da conta") << kBaixa102 << tipoConta10;
        QTest::newRow("parcela movida, depois o tipo da conta") << move101 << tipoConta11;
        QTest::newRow("tipo da conta, depois a parcela movida") << tipoConta11 << move101;
        QTest::newRow("tipo da conta, depois uma parcela paga nova") << tipoConta10 << nova;
        // The one-second tick of each folds the day rows while the other writes.
        const QString compactar = QStringLiteral("EXECUTE PROCEDURE CAIXA_DIA_COMPACTAR");
        QTest::newRow("baixa, depois os totais por dia compactados") << kBaixa102 << compactar;
        QTest::newRow("totais por dia compactados, depois a baixa") << compactar << kBaixa102;
        QTest::newRow("tipo da conta, depois os totais por dia compactados") << tipoConta10 << compactar;
        QTest::newRow("duas compactações ao mesmo tempo") << compactar << compactar;
    }
    void totaisComDuasEscritasAoMesmoTempo()
    {
        QFETCH(QString, escritaA);
        QFETCH(QString, escritaB);
        totaisIguaisAoRazao();
        FbConnection& a = f.db();
        OutraEstacao b(f.session->database().path());
        FbTransaction transacaoA(a);
        a.execute(escritaA, {}, &transacaoA);
        // B runs on its own thread, since it may have to wait for A.
        std::future<QString> resultadoB = std::async(std::launch::async, [&] {
            try {
                b.executar(escritaB);
                return QString();
            } catch (const DbError& e) {
                return e.message();
            }
        });
        // Before the fix B went through at once; now it waits for A, and A
        // commits once B has had the time to reach the lock.
        resultadoB.wait_for(std::chrono::milliseconds(300));
        transacaoA.commit();
        const QString erroB = resultadoB.get();
        qInfo("B: %s", erroB.isEmpty() ? "gravou" : qPrintable(erroB));
        totaisIguaisAoRazao();
        QCOMPARE(scalar(a, QStringLiteral("SELECT COALESCE(SUM(SALDO), 0) FROM CAIXA_TOTAL")).value<Decimal>(),
                 scalar(a, QStringLiteral("SELECT COALESCE(SUM(CASE C.TIPO WHEN 'R' THEN COALESCE(P.VALOR_PAGO, P.VALOR) "
                                          "WHEN 'P' THEN -COALESCE(P.VALOR_PAGO, P.VALOR) ELSE 0 END), 0) FROM PARCELA P "
                                          "LEFT JOIN CONTA C ON C.ID = P.ID_CONTA WHERE P.DATA_PAGTO IS NOT NULL"))
                     .value<Decimal>());
    }

    // A database whose trigger is of the older version, with totals already
    // off: the start-up installs the current trigger and counts again.
    void atualizacaoTrocaOGatilhoAntigoERecontaOsTotais()
    {
        QString antigo;
        for (const auto& o : DatabaseScripts::cashTotalObjects())
            if (o.name == QLatin1String("PARCELA_CAIXA_TOTAL"))
                antigo = QString(o.statement).replace(QStringLiteral(" WITH LOCK INTO"), QStringLiteral(" INTO"));
        QVERIFY(!antigo.isEmpty());
        f.exec(antigo);
        f.exec(QStringLiteral("INSERT INTO CAIXA_TOTAL (TIPO_RECEBIMENTO, SALDO, IRREGULARES) VALUES ('PIX', -200, 0)"));
        QVERIFY(!VerificaEstruturaBD::GatilhoContem(QStringLiteral("PARCELA_CAIXA_TOTAL"),
                                                    QStringLiteral("WITH LOCK INTO :TIPO_CONTA")));
        VerificaEstruturaBD::AtualizarFluxoCaixa();
        QVERIFY(VerificaEstruturaBD::GatilhoContem(QStringLiteral("PARCELA_CAIXA_TOTAL"),
                                                   QStringLiteral("WITH LOCK INTO :TIPO_CONTA")));
        QVERIFY(f.msg->texts().isEmpty());
        totaisIguaisAoRazao();
        // Once current, the start-up leaves the totals alone.
        const int linhas = f.count("SELECT COUNT(*) FROM CAIXA_TOTAL");
        f.exec(kBaixa102);
        VerificaEstruturaBD::AtualizarFluxoCaixa();
        QCOMPARE(f.count("SELECT COUNT(*) FROM CAIXA_TOTAL"), linhas + 1);
        totaisIguaisAoRazao();
    }
};

QTEST_MAIN(TestDuasEstacoes)
#include "tst_duas_estacoes.moc"
