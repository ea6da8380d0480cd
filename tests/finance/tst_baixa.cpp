// Settlement and reversal against a real database: the receive tab (cash
// with change, PIX, payables, a shortfall answered Yes or No, an empty
// amount paid), reversal, Baixar on open and settled installments, Pagos,
// the customer's "Crediário" page, a write failing halfway, two windows on
// one installment, and the cash-flow figures afterwards.

#include "tests/finance/ContaFixture.h"

#include "finance/CondicaoPagamento.h"
#include "registries/TfrmCliente.h"
#include "ui/DisplayFormat.h"

#include <QTableView>

using gui::click;
using gui::enterText;
using gui::enterTextAndLeave;

class TestBaixa : public QObject {
    Q_OBJECT
    ContaFixture f;

    // 10: receivable of ANA with installments 101 (100.00, due in 5 days) and
    // 102 (50.00, settled). 20: payable with 201 (100.00). 30: receivable of
    // order 300 with 301 open.
    void seed()
    {
        f.conta(10, "R", 1, 0, QStringLiteral("SERVICOS"));
        f.parcela(101, 10, "100.00", 5);
        f.parcela(102, 10, "50.00", -3, "50.00", "DINHEIRO");
        f.conta(20, "P", 1, 0, QStringLiteral("COMPRA"));
        f.parcela(201, 20, "100.00", 2);
        f.conta(30, "R", 2, 300, QStringLiteral("PEDIDO DE VENDA 300"));
        f.parcela(301, 30, "70.00", 30);
        f.exec("UPDATE CONTA SET VALOR = 150, VALOR_EM_ABERTO = 100 WHERE ID = 10");
    }
    QWidget* janela(const char* tipo) { return *tipo == 'R' ? static_cast<QWidget*>(frmConta) : frmContaPagar; }
    void receber(QWidget* w, const QString& pago, const QString& tipo)
    {
        enterText(edt(w, "edtValorPago"), pago);
        escolher(w, tipo);
    }
    // Picks an item of the payment-type box as a click on the list does.
    void escolher(QWidget* w, const QString& tipo)
    {
        auto* cb = ctl<QComboBox>(w, "cbTipoRecebimento");
        cb->setFocus();
        const int i = cb->findText(tipo);
        QVERIFY(i >= 0);
        cb->setCurrentIndex(i);
        Q_EMIT cb->activated(i);
    }
    QString parcelas(int conta)
    {
        return f.value(QStringLiteral("SELECT LIST(R, ' ') FROM (SELECT VALOR || '/' || COALESCE(CAST(VALOR_PAGO AS VARCHAR(30)), '-') "
                                      "|| '/' || TRIM(COALESCE(STATUS, '-')) || '/' || COALESCE(TIPO_RECEBIMENTO, '-') || '/' || "
                                      "COALESCE(CAST(DATA_PAGTO AS VARCHAR(10)), '-') || '/' || DATA_VENC AS R FROM PARCELA "
                                      "WHERE ID_CONTA = %1 ORDER BY ID)")
                           .arg(conta))
            .toString();
    }
    QString totais(int conta)
    {
        return f.value(QStringLiteral("SELECT VALOR || '/' || VALOR_EM_ABERTO FROM CONTA WHERE ID = %1").arg(conta))
            .toString();
    }

private Q_SLOTS:
    void init()
    {
        f.start();
        seed();
    }
    void cleanup() { f.stop(); }

    void liquidar_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<int>("conta");
        QTest::addColumn<int>("parcela");
        QTest::addColumn<QString>("pago");
        QTest::addColumn<QString>("meio");
        QTest::addColumn<int>("resposta"); // -1 no question expected, 0 No, 1 Yes
        QTest::addColumn<QString>("parcelasDepois");
        QTest::addColumn<QString>("totaisDepois");

        QTest::newRow("PIX, in full") << "R" << 10 << 101 << "100,00" << "PIX" << -1
                                      << "100.00/100.00/PG/PIX/2026-12-13/2026-12-18 "
                                         "50.00/50.00/PG/DINHEIRO/2026-12-10/2026-12-10"
                                      << "150.00/0.00";
        QTest::newRow("cash with change") << "R" << 10 << 101 << "120,00" << "DINHEIRO" << -1
                                          << "100.00/120.00/PG/DINHEIRO/2026-12-13/2026-12-18 "
                                             "50.00/50.00/PG/DINHEIRO/2026-12-10/2026-12-10"
                                          << "150.00/0.00";
        QTest::newRow("payables") << "P" << 20 << 201 << "100,00" << "CARTÃO DÉBITO" << -1
                                  << "100.00/100.00/PG/CARTÃO DÉBITO/2026-12-13/2026-12-15" << "100.00/0.00";
        QTest::newRow("shortfall, No") << "R" << 10 << 101 << "60,00" << "PIX" << 0
                                       << "100.00/60.00/PG/PIX/2026-12-13/2026-12-18 "
                                          "50.00/50.00/PG/DINHEIRO/2026-12-10/2026-12-10"
                                       << "150.00/0.00";
        QTest::newRow("shortfall, Yes") << "R" << 10 << 101 << "60,00" << "PIX" << 1
                                        << "60.00/60.00/PG/PIX/2026-12-13/2026-12-18 "
                                           "50.00/50.00/PG/DINHEIRO/2026-12-10/2026-12-10 "
                                           "40.00/-/-/-/-/2026-12-18"
                                        << "150.00/40.00";
        QTest::newRow("nothing paid, No") << "R" << 10 << 101 << "" << "PIX" << 0
                                          << "100.00/-/PG/PIX/2026-12-13/2026-12-18 "
                                             "50.00/50.00/PG/DINHEIRO/2026-12-10/2026-12-10"
                                          << "150.00/100.00";
        QTest::newRow("nothing paid, Yes") << "R" << 10 << 101 << "" << "PIX" << 1
                                           << "0.00/0.00/PG/PIX/2026-12-13/2026-12-18 "
                                              "50.00/50.00/PG/DINHEIRO/2026-12-10/2026-12-10 "
                                              "100.00/-/-/-/-/2026-12-18"
                                           << "150.00/100.00";
    }
    void liquidar()
    {
        QFETCH(QString, tipo);
        QFETCH(int, conta);
        QFETCH(int, parcela);
        QFETCH(QString, pago);
        QFETCH(QString, meio);
        QFETCH(int, resposta);
        QFETCH(QString, parcelasDepois);
        QFETCH(QString, totaisDepois);
        frmConta->Baixar(QString::number(conta), QString::number(parcela), tipo);
        QWidget* w = janela(qPrintable(tipo));
        QVERIFY(w->isVisible());
        QVERIFY(naPagina(w, "tsReceber"));
        QCOMPARE(ctl<QDateEdit>(w, "dtpPagamento")->date(), QDate(2026, 12, 13));
        QCOMPARE(edt(w, "edtValorParcela")->text(), QStringLiteral(" R$ 100,00"));
        receber(w, pago, meio);
        if (resposta >= 0)
            f.msg->answerNext(resposta == 1);
        click(btn(w, "btnGravarReceber"));
        if (resposta >= 0) {
            QCOMPARE(f.msg->texts().size(), 1);
            const QString falta = pago.isEmpty() ? QStringLiteral("100,00") : QStringLiteral("40,00");
            QCOMPARE(f.msg->lastText(), QStringLiteral("Existe uma diferença no valor de R$%1.\nDeseja gerar uma "
                                                       "parcela da diferença?")
                                            .arg(falta));
        } else {
            QVERIFY2(f.msg->shown().isEmpty(), qPrintable(f.msg->texts().join('|')));
        }
        QCOMPARE(parcelas(conta), parcelasDepois);
        QCOMPARE(totais(conta), totaisDepois);
        QVERIFY(!w->isVisible());
        QCOMPARE(f.refreshes, 1);
        QVERIFY(!gui::tabVisible(w, "tsReceber"));
    }

    void troco_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("pago");
        QTest::addColumn<QString>("meio");
        QTest::addColumn<QString>("texto");
        QTest::newRow("cash over the amount") << "R" << "120,00" << "DINHEIRO" << "TROCO R$20,00";
        QTest::newRow("large change") << "R" << "1.334,56" << "DINHEIRO" << "TROCO R$1.234,56";
        QTest::newRow("PIX shows none") << "R" << "120,00" << "PIX" << "";
        QTest::newRow("exact cash shows none") << "R" << "100,00" << "DINHEIRO" << "";
        QTest::newRow("payables show none") << "P" << "120,00" << "DINHEIRO" << "TROCO R$";
    }
    void troco()
    {
        QFETCH(QString, tipo);
        QFETCH(QString, pago);
        QFETCH(QString, meio);
        QFETCH(QString, texto);
        frmConta->Baixar(tipo == QLatin1String("R") ? QStringLiteral("10") : QStringLiteral("20"),
                         tipo == QLatin1String("R") ? QStringLiteral("101") : QStringLiteral("201"), tipo);
        QWidget* w = janela(qPrintable(tipo));
        auto* troco = ctl<QLabel>(w, "lblTroco");
        receber(w, pago, meio);
        QCOMPARE(troco->text(), texto);
        if (tipo == QLatin1String("R") && !texto.isEmpty()) {
            QVERIFY(troco->isVisible());
            QVERIFY(troco->styleSheet().contains(QStringLiteral("#FF0000")));
        }
        if (tipo == QLatin1String("P"))
            QVERIFY(!troco->isVisible());
    }

    void trocoSegueODigitado()
    {
        frmConta->Baixar(QStringLiteral("10"), QStringLiteral("101"), QStringLiteral("R"));
        auto* troco = ctl<QLabel>(frmConta, "lblTroco");
        receber(frmConta, QStringLiteral("150,00"), QStringLiteral("DINHEIRO"));
        QCOMPARE(troco->text(), QStringLiteral("TROCO R$50,00"));
        // Typing another amount after choosing the type updates it.
        enterText(edt(frmConta, "edtValorPago"), QStringLiteral("130"));
        QCOMPARE(troco->text(), QStringLiteral("TROCO R$30,00"));
        escolher(frmConta, QStringLiteral("PIX"));
        QVERIFY(troco->text().isEmpty());
    }

    void semTipo()
    {
        frmConta->Baixar(QStringLiteral("10"), QStringLiteral("101"), QStringLiteral("R"));
        enterTextAndLeave(edt(frmConta, "edtValorPago"), QStringLiteral("100"));
        click(btn(frmConta, "btnGravarReceber"));
        QCOMPARE(f.msg->texts(), QStringList{QStringLiteral("É necessário preencher o TIPO RECEBIMENTO/PAGAMENTO")});
        QCOMPARE(frmConta->focusWidget(), ctl<QComboBox>(frmConta, "cbTipoRecebimento"));
        QVERIFY(f.value("SELECT STATUS FROM PARCELA WHERE ID = 101").isNull());
        QVERIFY(frmConta->isVisible());
    }

    void baixarParcelaBaixadaEEstornar()
    {
        frmConta->Baixar(QStringLiteral("10"), QStringLiteral("102"), QStringLiteral("R"));
        QVERIFY(naPagina(frmConta, "tsReceber"));
        QVERIFY(btn(frmConta, "btnEstornar")->isVisible());
        QVERIFY(btn(frmConta, "btnEstornar")->isEnabled());
        QVERIFY(!ctl<QDateEdit>(frmConta, "dtpPagamento")->isEnabled());
        QVERIFY(!edt(frmConta, "edtValorPago")->isEnabled());
        QVERIFY(!ctl<QComboBox>(frmConta, "cbTipoRecebimento")->isEnabled());

        // Gravar on a settled installment stores nothing new.
        click(btn(frmConta, "btnGravarReceber"));
        QCOMPARE(f.count("SELECT COUNT(*) FROM PARCELA WHERE ID_CONTA = 10"), 2);
        QCOMPARE(parcelas(10).section(' ', 1, 1), QStringLiteral("50.00/50.00/PG/DINHEIRO/2026-12-10/2026-12-10"));

        click(btn(frmConta, "btnEstornar"));
        QCOMPARE(parcelas(10).section(' ', 1, 1), QStringLiteral("50.00/-/-/-/-/2026-12-10"));
        QCOMPARE(totais(10), QStringLiteral("150.00/150.00"));
        QVERIFY(!frmConta->isVisible());
        QCOMPARE(f.refreshes, 1);
    }

    // Closed without acting (Cancelar) and shown again by another screen, the
    // window opens without the receive tab and "Estornar" of the settlement
    // or reversal it was opened for.
    void fechadaEReaberta_data()
    {
        QTest::addColumn<QString>("parcela");
        QTest::newRow("baixa deixada") << "101";
        QTest::newRow("estorno deixado") << "102";
    }
    void fechadaEReaberta()
    {
        QFETCH(QString, parcela);
        frmConta->Baixar(QStringLiteral("10"), parcela, QStringLiteral("R"));
        QVERIFY(gui::tabVisible(frmConta, "tsReceber"));
        click(btn(frmConta, "btnCancelarReceber"));
        QVERIFY(!frmConta->isVisible());
        frmConta->Visualizar(QString(), QStringLiteral("10"), QStringLiteral("R"));
        QVERIFY(naPagina(frmConta, "tsCadastro"));
        QVERIFY(!gui::tabVisible(frmConta, "tsReceber"));
        QVERIFY(!btn(frmConta, "btnEstornar")->isVisible());
        QVERIFY(!ctl<QLabel>(frmConta, "lblTroco")->isVisible());
        // Browsing: nothing typed into the installments until "Editar".
        auto* grid = ctl<QTableView>(frmConta, "dbGridParcelas");
        QVERIFY(!(grid->model()->flags(grid->model()->index(0, 2)) & Qt::ItemIsEditable));
        QVERIFY(!btn(frmConta, "btnGravar")->isEnabled());
        frmConta->close();
        QCOMPARE(parcelas(10).section(' ', 1, 1), QStringLiteral("50.00/50.00/PG/DINHEIRO/2026-12-10/2026-12-10"));
    }

    void estornoDeDiferenca()
    {
        frmConta->Baixar(QStringLiteral("10"), QStringLiteral("101"), QStringLiteral("R"));
        receber(frmConta, QStringLiteral("60,00"), QStringLiteral("PIX"));
        click(btn(frmConta, "btnGravarReceber"));
        frmConta->Baixar(QStringLiteral("10"), QStringLiteral("101"), QStringLiteral("R"));
        click(btn(frmConta, "btnEstornar"));
        // The account still owes exactly what it owed: 60 reopened plus the 40 left.
        QCOMPARE(totais(10), QStringLiteral("150.00/100.00"));
        QCOMPARE(f.count("SELECT COUNT(*) FROM PARCELA WHERE ID_CONTA = 10 AND STATUS IS NULL"), 2);
    }

    void pagos_data()
    {
        QTest::addColumn<QString>("pedido");
        QTest::addColumn<bool>("esperado");
        QTest::addColumn<int>("contasDepois");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("open installments") << "300" << true << 0 << "";
        QTest::newRow("settled installment") << "400" << false << 1
                                             << "Existem Parcelas pagas, não é possível estornar o Pedido.";
        QTest::newRow("no account") << "999" << true << 0 << "";
    }
    void pagos()
    {
        QFETCH(QString, pedido);
        QFETCH(bool, esperado);
        QFETCH(int, contasDepois);
        QFETCH(QString, mensagem);
        f.conta(40, "R", 1, 400, QStringLiteral("PEDIDO DE VENDA 400"));
        f.parcela(401, 40, "10.00", 3);
        f.parcela(402, 40, "10.00", 33, "10.00");
        QCOMPARE(frmConta->Pagos(pedido), esperado);
        QCOMPARE(f.msg->texts(), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM CONTA WHERE ID_PEDIDO = %1").arg(pedido)), contasDepois);
        QCOMPARE(f.count("SELECT COUNT(*) FROM PARCELA WHERE ID_CONTA NOT IN (SELECT ID FROM CONTA)"), 0);
        QVERIFY(!frmConta->isVisible());
    }

    // A negative amount paid is refused with its reason, on the receive tab
    // and when typed into the installments grid; nothing is stored.
    void valorPagoNegativo_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<int>("conta");
        QTest::addColumn<int>("parcela");
        QTest::addColumn<QString>("pago");
        QTest::newRow("receivable, -5") << "R" << 10 << 101 << "-5";
        QTest::newRow("receivable, -0,01") << "R" << 10 << 101 << "-0,01";
        QTest::newRow("payable, -100,00") << "P" << 20 << 201 << "-100,00";
    }
    void valorPagoNegativo()
    {
        QFETCH(QString, tipo);
        QFETCH(int, conta);
        QFETCH(int, parcela);
        QFETCH(QString, pago);
        const QString antes = parcelas(conta);
        const QString totaisAntes = totais(conta);
        frmConta->Baixar(QString::number(conta), QString::number(parcela), tipo);
        QWidget* w = janela(qPrintable(tipo));
        receber(w, pago, QStringLiteral("PIX"));
        f.msg->clear();
        f.msg->setDefaultAnswer(true); // a difference question would be answered Yes
        click(btn(w, "btnGravarReceber"));
        QCOMPARE(f.msg->texts(), QStringList{CondicaoPagamento::mensagemValorPagoNegativo()});
        QCOMPARE(f.msg->shown().first().kind, MessageService::Kind::Information);
        QCOMPARE(w->focusWidget(), static_cast<QWidget*>(edt(w, "edtValorPago")));
        QVERIFY(w->isVisible());
        QVERIFY(naPagina(w, "tsReceber"));
        QCOMPARE(parcelas(conta), antes);
        QCOMPARE(totais(conta), totaisAntes);
        QCOMPARE(f.refreshes, 0);

        // The same amount typed into the grid of the account is refused too.
        click(btn(w, "btnCancelarReceber"));
        frmConta->Visualizar(QString(), QString::number(conta), tipo);
        click(btn(w, "btnEditar"));
        ClientDataSet* p = cds(w, "cdsParcela");
        QVERIFY(p->locate(QStringLiteral("ID"), parcela));
        p->edit();
        p->setValue(QStringLiteral("VALOR_PAGO"), QVariant::fromValue(*parseMoneyText(pago)));
        p->post();
        f.msg->clear();
        click(btn(w, "btnGravar"));
        QCOMPARE(f.msg->texts(),
                 QStringList{QStringLiteral("Erro ao gravar os dados: ") + CondicaoPagamento::mensagemValorPagoNegativo()});
        QCOMPARE(parcelas(conta), antes);
    }

    void pagosNaTransacaoDoChamador()
    {
        {
            FbTransaction t(f.db());
            QVERIFY(frmConta->Pagos(QStringLiteral("300"), &t));
            t.rollback(); // the reversal failed elsewhere: the account stays
        }
        QCOMPARE(f.count("SELECT COUNT(*) FROM CONTA WHERE ID_PEDIDO = 300"), 1);
        QCOMPARE(f.count("SELECT COUNT(*) FROM PARCELA WHERE ID_CONTA = 30"), 1);
        FbTransaction t(f.db());
        QVERIFY(frmConta->Pagos(QStringLiteral("300"), &t));
        t.commit();
        QCOMPARE(f.count("SELECT COUNT(*) FROM CONTA WHERE ID_PEDIDO = 300"), 0);
    }

    void crediarioDoCliente()
    {
        f.conta(50, "P", 1, 0, QStringLiteral("PAGAR AO CLIENTE"));
        f.exec("UPDATE CONTA SET ORIGEM = 'CLI' WHERE ID = 50"); // a payable that names a customer
        f.parcela(501, 50, "5.00", -10);
        TfrmCliente cliente;
        cliente.show();
        gui::doubleClickRow(&cliente, "dbGrid", 0);
        gui::clickTab(&cliente, "pgCrediario");
        ClientDataSet* abertas = cliente.cdsParcelasAberto;
        QCOMPARE(gui::gridIds(&cliente, "dbCliente"), (QList<int>{501, 101}));
        // Of another kind: nothing happens.
        abertas->locate("ID", 501);
        click(btn(&cliente, "btnReceber"));
        QVERIFY(!frmConta->isVisible());
        QVERIFY(!frmContaPagar->isVisible());
        abertas->locate("ID", 101);
        click(btn(&cliente, "btnReceber"));
        QVERIFY(frmConta->isVisible());
        QVERIFY(naPagina(frmConta, "tsReceber"));
        QCOMPARE(cds(frmConta, "cdsParcela")->asInteger("ID"), 101);
        QCOMPARE(cds(frmConta, "cdsParcela")->rowCount(), 1);
        QVERIFY(f.msg->shown().isEmpty());
    }

    void falhaNoMeioNadaGravado()
    {
        frmConta->Baixar(QStringLiteral("10"), QStringLiteral("101"), QStringLiteral("R"));
        receber(frmConta, QStringLiteral("60,00"), QStringLiteral("PIX"));
        // Another workstation changes the account meanwhile: its row is the
        // last statement of the settlement's transaction and is refused.
        f.exec("UPDATE CONTA SET DESCRICAO = 'ALTERADA EM OUTRA ESTACAO' WHERE ID = 10");
        const QString antes = parcelas(10);
        f.msg->answerNext(true);
        click(btn(frmConta, "btnGravarReceber"));
        QVERIFY2(f.msg->lastText().startsWith(QStringLiteral("Erro ao gravar os dados: ")), qPrintable(f.msg->lastText()));
        QCOMPARE(parcelas(10), antes); // neither the settlement nor the difference installment
        QCOMPARE(totais(10), QStringLiteral("150.00/100.00"));
        QCOMPARE(f.refreshes, 0);
        // What was typed is still there to retry.
        QVERIFY(frmConta->isVisible());
        QVERIFY(naPagina(frmConta, "tsReceber"));
        QCOMPARE(cds(frmConta, "cdsParcela")->asDecimal("VALOR_PAGO"), Decimal::fromInt(60));
        QCOMPARE(ctl<QComboBox>(frmConta, "cbTipoRecebimento")->currentText(), QStringLiteral("PIX"));
        QCOMPARE(cds(frmConta, "cdsParcela")->asDecimal("VALOR"), Decimal::fromInt(100));
    }

    void duasEstacoes()
    {
        TfrmConta outra;
        frmConta->Baixar(QStringLiteral("10"), QStringLiteral("101"), QStringLiteral("R"));
        outra.Baixar(QStringLiteral("10"), QStringLiteral("101"), QStringLiteral("R"));
        receber(frmConta, QStringLiteral("100,00"), QStringLiteral("PIX"));
        click(btn(frmConta, "btnGravarReceber"));
        QVERIFY(f.msg->shown().isEmpty());
        receber(&outra, QStringLiteral("100,00"), QStringLiteral("DINHEIRO"));
        click(btn(&outra, "btnGravarReceber"));
        QVERIFY2(f.msg->lastText().contains(QStringLiteral("alterado ou excluído por outro usuário")),
                 qPrintable(f.msg->lastText()));
        QCOMPARE(parcelas(10).section(' ', 0, 0), QStringLiteral("100.00/100.00/PG/PIX/2026-12-13/2026-12-18"));
        QCOMPARE(f.count("SELECT COUNT(*) FROM PARCELA WHERE ID_CONTA = 10"), 2);
    }

    void valorPagoForaDoLimite()
    {
        frmConta->Baixar(QStringLiteral("10"), QStringLiteral("101"), QStringLiteral("R"));
        receber(frmConta, QStringLiteral("90.000.000.000.000,00"), QStringLiteral("PIX"));
        click(btn(frmConta, "btnGravarReceber"));
        QVERIFY2(f.msg->lastText().contains(QStringLiteral("fora do limite")), qPrintable(f.msg->lastText()));
        QVERIFY(f.value("SELECT STATUS FROM PARCELA WHERE ID = 101").isNull());
    }

    // A refused amount is reported and the installment stays open, also when
    // Gravar is reached without leaving the box (Enter, a shortcut).
    void valorPagoRecusadoNaoBaixa()
    {
        frmConta->Baixar(QStringLiteral("10"), QStringLiteral("101"), QStringLiteral("R"));
        escolher(frmConta, QStringLiteral("PIX"));
        enterTextAndLeave(edt(frmConta, "edtValorPago"), QStringLiteral("80,00"));
        enterText(edt(frmConta, "edtValorPago"), QStringLiteral("8O,00")); // a letter O
        btn(frmConta, "btnGravarReceber")->click();
        QVERIFY2(f.msg->lastText().contains(QStringLiteral("não é um valor válido")), qPrintable(f.msg->lastText()));
        QVERIFY(f.value("SELECT STATUS FROM PARCELA WHERE ID = 101").isNull());
        QVERIFY(frmConta->isVisible());
        // The box shows again the amount the installment would be settled with.
        QCOMPARE(edt(frmConta, "edtValorPago")->text(), QStringLiteral("80,00"));
    }

    void fluxoDeCaixaAposDiferenca()
    {
        // Only this account in the ledger.
        f.exec("DELETE FROM CONTA WHERE ID <> 10");
        frmConta->Baixar(QStringLiteral("10"), QStringLiteral("101"), QStringLiteral("R"));
        receber(frmConta, QStringLiteral("60,00"), QStringLiteral("PIX"));
        click(btn(frmConta, "btnGravarReceber"));
        const ResultSet rs = f.db().select(QStringLiteral(
            "SELECT ID, VALOR, SALDO_ACUMULADO, POSICAO, STATUS FROM CAIXA ORDER BY POSICAO"));
        QStringList linhas;
        for (const Row& r : rs.rows)
            linhas << QStringLiteral("%1:%2:%3:%4").arg(r[0].toString(), r[1].value<Decimal>().toPlainString(),
                                                         r[2].value<Decimal>().toPlainString(),
                                                         r[4].toString().trimmed());
        // Settled 50 (10/12) and 60 (13/12) first, then the open 40: the
        // balance counts what was paid and projects what is still owed.
        const int nova = f.value("SELECT ID FROM PARCELA WHERE ID_CONTA = 10 AND STATUS IS NULL").toInt();
        QCOMPARE(linhas, (QStringList{QStringLiteral("102:50.00:50.00:PG"), QStringLiteral("101:60.00:110.00:PG"),
                                      QStringLiteral("%1:40.00:150.00:").arg(nova)}));
        QCOMPARE(f.cents("SELECT FIRST 1 COALESCE(C.SALDO_ACUMULADO,0) AS VALOR FROM CAIXA C WHERE C.STATUS = 'PG' "
                         "ORDER BY C.POSICAO DESC"),
                 11000);
    }
};

QTEST_MAIN(TestBaixa)
#include "tst_baixa.moc"
