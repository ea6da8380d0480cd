// The accounts window against a real database: the two kinds, the list and
// its searches, "Novo" / "Gravar" with exact totals, generation on leaving
// "VALOR" and by recalculation, "Deletar" and its refusals, the counterpart
// and its lock, the colours, Visualizar, GerarConta and the removal of a new
// account that was never saved.

#include "tests/finance/ContaFixture.h"

#include "app/ScreenCatalog.h"
#include "data/DbError.h"
#include "registries/TfrmCliente.h"
#include "ui/Accessibility.h"
#include "ui/DataSetTableModel.h"
#include "ui/RowStyle.h"

#include <QTableView>

using gui::click;
using gui::enterTextAndLeave;

// Each test function gets a freshly started fixture with the seed rows and a new receivables
// window, both torn down in cleanup. Some tests also use a payables window, the global windows or
// direct SQL through f.
class TestConta : public QObject {
    Q_OBJECT
    ContaFixture f;
    // Owned here so cleanup can destroy the window before the fixture stops. It also lets
    // sobraRemovidaAoLiberarAJanela, visualizar and gerarConta free it early.
    std::unique_ptr<TfrmConta> m_frm;

    // Raw pointer for the gui helpers; it is null once m_frm has been reset.
    QWidget* form() const { return m_frm.get(); }
    // Reads the IDs from the list data set in row order, from the receivables window unless
    // another window is given. Searches and reloads are checked by comparing this list.
    QStringList listed(QWidget* w = nullptr)
    {
        ClientDataSet* lista = cds(w ? w : form(), "cdsListaConta");
        QStringList ids;
        for (int r = 0; r < lista->rowCount(); ++r)
            ids << lista->rowValue(r, "ID").toString();
        return ids;
    }
    // Opens the account on the record page from the list.
    void abrir(int id)
    {
        // The list page must be shown before its grid is searched; gridRowOf gives a negative row
        // when the account is not listed.
        gui::clickTab(form(), "tsConsulta");
        const int row = gui::gridRowOf(form(), "dbListaConta", id);
        QVERIFY(row >= 0);
        // Double-clicking the row moves the window to the record page, which naPagina then
        // confirms.
        gui::doubleClickRow(form(), "dbListaConta", row);
        QVERIFY(naPagina(form(), "tsCadastro"));
    }
    // 10: receivable of ANA, installments 100.00 paid, 100.00 and 100.01 open.
    // 11: receivable of order 500 (BRUNO). 20: payable of the supplier.
    void seed()
    {
        // The list, search and colour tests read conta's arguments as ID, kind, counterpart,
        // linked order (0 for none) and description. They read parcela's as ID, account, amount,
        // due date in days from today and, when given, the amount paid, which marks the
        // installment settled.
        f.conta(10, "R", 1, 0, QStringLiteral("SERVICOS DE NOVEMBRO"));
        f.parcela(101, 10, "100.00", -20, "100.00");
        f.parcela(102, 10, "100.00", 10);
        f.parcela(103, 10, "100.01", 40);
        // Linking order 500 is what locks account 11's counterpart and makes its deletion ask for
        // the order to be reversed.
        f.conta(11, "R", 2, 500, QStringLiteral("PEDIDO DE VENDA 500"));
        f.parcela(111, 11, "50.00", 30);
        f.conta(20, "P", 1, 0, QStringLiteral("COMPRA DE TINTAS"));
        f.parcela(201, 20, "80.00", 5);
    }

private Q_SLOTS:
    // The database must be running and seeded before the window is built and shown, since the list
    // is read from it right after show.
    void init()
    {
        f.start();
        seed();
        m_frm = std::make_unique<TfrmConta>();
        m_frm->show();
    }
    // The window goes first, because destroying it can delete an unsaved new account, which needs
    // the database still running.
    void cleanup()
    {
        m_frm.reset();
        f.stop();
    }

    void doisTipos()
    {
        QCOMPARE(m_frm->windowTitle(), QStringLiteral("Conta a Receber"));
        // checarTipoConta is true for the receivables window and false for the payables one below.
        QVERIFY(m_frm->checarTipoConta());
        QCOMPARE(listed(), (QStringList{"10", "11"}));
        // Column 2 is the counterpart, and its header follows the kind.
        QCOMPARE(gui::gridModel(form(), "dbListaConta")->headerData(2, Qt::Horizontal).toString(),
                 QStringLiteral("CLIENTE"));
        QCOMPARE(cds(form(), "cdsListaConta")->rowValue(0, "CLIENTE").toString(),
                 QStringLiteral("ANA CABELOS - ANA MARIA DA SILVA"));

        // A payables window built on the stack beside the receivables one lists only kind P
        // accounts.
        TfrmContaPagar pagar;
        pagar.show();
        QVERIFY(!pagar.checarTipoConta());
        QCOMPARE(pagar.windowTitle(), QStringLiteral("Conta a Pagar"));
        QCOMPARE(listed(&pagar), QStringList{"20"});
        QCOMPARE(gui::gridModel(&pagar, "dbListaConta")->headerData(2, Qt::Horizontal).toString(),
                 QStringLiteral("FORNECEDOR"));
        // The payables list keeps the field name CLIENTE but fills it with the supplier.
        QCOMPARE(cds(&pagar, "cdsListaConta")->rowValue(0, "CLIENTE").toString(),
                 QStringLiteral("DISTRIBUIDORA SOL - SOL COMERCIO LTDA"));
        auto* abas = ctl<QTabWidget>(&pagar, "pgControl");
        QCOMPARE(abas->tabText(abas->indexOf(ctl<QWidget>(&pagar, "tsReceber"))), QStringLiteral("Pagar Parcela"));
        QCOMPARE(ctl<QLabel>(&pagar, "lblTipoRecebimento")->text(), QStringLiteral("TIPO PAGAMENTO"));
        // The settle tab is renamed for payables but starts hidden.
        QVERIFY(!gui::tabVisible(&pagar, "tsReceber"));
        // Every control must have an object name, and the failure text lists those that lack one.
        QVERIFY2(unnamedControls(form()).isEmpty(), qPrintable(unnamedControls(form()).join(QLatin1Char(','))));
        // The settle button's accessible caption differs from both its object name and its tab
        // caption.
        QCOMPARE(accessibleCaption(btn(form(), "btnReceber")), QStringLiteral("Baixar"));
    }

    void listaIgualAJuncaoOriginal()
    {
        // The list's customer join, written to use the customer's key, names
        // the same customer as "the order's customer, or the counterpart of a
        // customer account" on every kind of row.
        f.exec("INSERT INTO PEDIDO (ID, ID_CLIENTE, VALOR, DATA) VALUES (600, 1, 0, '2026-12-01')");
        // Accounts 60 to 66 cover each case of the join. Each has one of these: an order customer
        // equal to the counterpart or not, origin CLI or FOR, no order, no origin, no counterpart,
        // or a counterpart with no customer row.
        f.exec("INSERT INTO CONTA (ID, ID_EMPRESA, ID_PEDIDO, TIPO, ORIGEM) VALUES (60, 1, 600, 'R', 'CLI')");
        f.exec("INSERT INTO CONTA (ID, ID_EMPRESA, ID_PEDIDO, TIPO, ORIGEM) VALUES (61, 2, 600, 'R', 'CLI')");
        f.exec("INSERT INTO CONTA (ID, ID_EMPRESA, ID_PEDIDO, TIPO, ORIGEM) VALUES (62, 1, 600, 'R', 'FOR')");
        f.exec("INSERT INTO CONTA (ID, ID_EMPRESA, TIPO, ORIGEM) VALUES (63, 2, 'R', 'FOR')");
        f.exec("INSERT INTO CONTA (ID, ID_EMPRESA, TIPO) VALUES (64, 1, 'R')");
        f.exec("INSERT INTO CONTA (ID, TIPO, ORIGEM) VALUES (65, 'R', 'CLI')");
        f.exec("INSERT INTO CONTA (ID, ID_EMPRESA, ID_PEDIDO, TIPO, ORIGEM) VALUES (66, 9, 600, 'R', 'CLI')");
        // The reference query joins the order only when its customer is the account's counterpart.
        // It takes the customer from that order, or from the counterpart when the origin is CLI,
        // and shows '-' when there is none.
        const QString original = QStringLiteral(
            "SELECT LIST(X, ' ') FROM (SELECT C.ID || ':' || COALESCE(CLI.FANTASIA ||' - '|| CLI.RAZAOSOCIAL, '-') "
            "AS X FROM CONTA C "
            "LEFT JOIN PEDIDO P ON P.ID = C.ID_PEDIDO AND P.ID_CLIENTE = C.ID_EMPRESA "
            "LEFT JOIN CLIENTE CLI ON CLI.ID = P.ID_CLIENTE OR (CLI.ID = C.ID_EMPRESA AND C.ORIGEM = 'CLI') "
            "WHERE C.TIPO = 'R' ORDER BY C.ID)");
        ClientDataSet* lista = cds(form(), "cdsListaConta");
        // Hiding and showing again reloads the list, so the rows inserted above appear.
        m_frm->hide();
        m_frm->show();
        QStringList usada;
        for (int r = 0; r < lista->rowCount(); ++r)
            usada << lista->rowValue(r, "ID").toString() + QLatin1Char(':')
                         + (lista->rowValue(r, "CLIENTE").isNull() ? QStringLiteral("-")
                                                                   : lista->rowValue(r, "CLIENTE").toString());
        // Same text in the same order means each account names the same customer. Nine rows is
        // accounts 10 and 11 plus 60 to 66, so no account was listed twice.
        QCOMPARE(usada.join(QLatin1Char(' ')), f.value(original).toString());
        QCOMPARE(usada.size(), 9); // one row per account, as before
    }

    void menu()
    {
        // Both account screens must have a catalog entry with an opening function set.
        for (const char* acao : {"acContaReceber", "acContaPagar"}) {
            const auto& entries = ScreenCatalog::entries();
            const auto it = std::find_if(entries.begin(), entries.end(),
                                         [acao](const ScreenCatalog::Entry& e) { return qstrcmp(e.action, acao) == 0; });
            QVERIFY(it != entries.end());
            QVERIFY(bool(it->open));
        }
    }

    void buscas_data()
    {
        QTest::addColumn<QString>("caixa");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QStringList>("ids");
        // The counterpart search matches the fantasy name or the legal name, ignoring case:
        // "maria" finds ANA's account and "SOUZA" finds BRUNO's.
        QTest::newRow("counterpart, any case") << "edtBuscaFantasia" << "maria" << QStringList{"10"};
        QTest::newRow("counterpart, legal name part") << "edtBuscaFantasia" << "SOUZA" << QStringList{"11"};
        // '%', '_' and a quote are expected to be matched as plain text, so each finds nothing
        // here.
        QTest::newRow("wildcard is a plain character") << "edtBuscaFantasia" << "%" << QStringList{};
        QTest::newRow("quote is data") << "edtBuscaFantasia" << "D'AVILA" << QStringList{};
        QTest::newRow("invoice contains") << "edtBuscaFatura" << "novembro" << QStringList{"10"};
        QTest::newRow("invoice, underscore") << "edtBuscaFatura" << "_" << QStringList{};
    }
    void buscas()
    {
        QFETCH(QString, caixa);
        QFETCH(QString, texto);
        QFETCH(QStringList, ids);
        // The search runs when focus leaves the box, which enterTextAndLeave does after typing.
        enterTextAndLeave(edt(form(), qPrintable(caixa)), texto);
        QCOMPARE(listed(), ids);
        // Leaving a box empty keeps the filter; "Limpar Filtros" removes it.
        enterTextAndLeave(edt(form(), "edtBuscaFatura"), QString());
        QCOMPARE(listed(), ids);
        click(btn(form(), "btnLimparFiltros"));
        QCOMPARE(listed(), (QStringList{"10", "11"}));
        // Clearing the filters also empties the box that was used.
        QVERIFY(edt(form(), qPrintable(caixa))->text().isEmpty());
        // No search, empty box or clearing shows a message.
        QVERIFY(f.msg->shown().isEmpty());
    }

    void gravarTotaisExatos()
    {
        abrir(10);
        click(btn(form(), "btnEditar"));
        enterTextAndLeave(edt(form(), "edtFatura"), QStringLiteral("servicos de dezembro"));
        // The typed open value is discarded at save, because the totals come from the
        // installments.
        enterTextAndLeave(edt(form(), "edtValorEmAberto"), QStringLiteral("7,00"));
        click(btn(form(), "btnGravar"));
        QVERIFY2(f.msg->shown().isEmpty(), qPrintable(f.msg->texts().join('|')));
        // 100.00 + 100.00 + 100.01 = 300.01 in total. Without the paid 100.00, the open amount is
        // 200.01.
        QCOMPARE(f.cents("SELECT VALOR FROM CONTA WHERE ID = 10"), 30001);
        QCOMPARE(f.cents("SELECT VALOR_EM_ABERTO FROM CONTA WHERE ID = 10"), 20001);
        // The description is stored upper-case.
        QCOMPARE(f.value("SELECT DESCRICAO FROM CONTA WHERE ID = 10").toString(),
                 QStringLiteral("SERVICOS DE DEZEMBRO"));
        // A successful save goes back to the list, with the browse buttons enabled again.
        QVERIFY(naPagina(form(), "tsConsulta"));
        QVERIFY(btn(form(), "btnNovo")->isEnabled());
        QVERIFY(!btn(form(), "btnGravar")->isEnabled());
    }

    void novoComValor()
    {
        click(btn(form(), "btnNovo"));
        // Novo writes the account row at once, dated today, so it has an ID before anything is
        // typed.
        const int id = int(cds(form(), "cdsConta")->asInteger("ID"));
        QVERIFY(id > 0);
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM CONTA WHERE ID = %1 AND DATA = '2026-12-13'").arg(id)), 1);
        QVERIFY(naPagina(form(), "tsCadastro"));
        QVERIFY(!btn(form(), "btnNovo")->isEnabled());
        QVERIFY(edt(form(), "edtFatura")->isEnabled());
        enterTextAndLeave(edt(form(), "edtFatura"), QStringLiteral("manutencao"));
        enterTextAndLeave(edt(form(), "edtCodEmpresa"), QStringLiteral("2"));
        enterTextAndLeave(edt(form(), "edtValor"), QStringLiteral("250,00"));
        // One installment of the whole value, due today, stored at once with the totals.
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM PARCELA WHERE ID_CONTA = %1 AND VALOR = 250 "
                                        "AND DATA_VENC = '2026-12-13' AND STATUS IS NULL").arg(id)), 1);
        QCOMPARE(f.cents(QStringLiteral("SELECT VALOR_EM_ABERTO FROM CONTA WHERE ID = %1").arg(id)), 25000);
        // Leaving it again with another value leaves that installment alone.
        enterTextAndLeave(edt(form(), "edtValor"), QStringLiteral("300,00"));
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM PARCELA WHERE ID_CONTA = %1").arg(id)), 1);
        // The condition behind that installment is "0", set on the new account.
        QCOMPARE(cds(form(), "cdsConta")->asString("CONDPAGTO"), QStringLiteral("0"));
        click(btn(form(), "btnGravar"));
        QVERIFY2(f.msg->shown().isEmpty(), qPrintable(f.msg->texts().join('|')));
        // Expected kind R, origin CLI and counterpart 2, with the description upper-cased.
        QCOMPARE(f.value(QStringLiteral("SELECT TIPO || ORIGEM || ID_EMPRESA || DESCRICAO FROM CONTA WHERE ID = %1")
                             .arg(id))
                     .toString(),
                 QStringLiteral("RCLI2MANUTENCAO"));
        // The installments decide the total, not what was typed.
        QCOMPARE(f.cents(QStringLiteral("SELECT VALOR FROM CONTA WHERE ID = %1").arg(id)), 25000);
        QVERIFY(listed().contains(QString::number(id)));
        // Saved: closing no longer removes it.
        m_frm->close();
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM CONTA WHERE ID = %1").arg(id)), 1);
    }

    void sobrasRemovidas_data()
    {
        QTest::addColumn<bool>("comParcela");
        QTest::addColumn<bool>("porNovo");
        QTest::newRow("Cancelar") << false << false;
        QTest::newRow("Cancelar after an installment was written") << true << false;
        QTest::newRow("a second Novo") << true << true;
    }
    void sobrasRemovidas()
    {
        QFETCH(bool, comParcela);
        QFETCH(bool, porNovo);
        // Counts taken before Novo; every path below must return to exactly these.
        const int contas = f.count("SELECT COUNT(*) FROM CONTA");
        const int parcelas = f.count("SELECT COUNT(*) FROM PARCELA");
        click(btn(form(), "btnNovo"));
        if (comParcela)
            enterTextAndLeave(edt(form(), "edtValor"), QStringLiteral("90"));
        QCOMPARE(f.count("SELECT COUNT(*) FROM PARCELA"), parcelas + (comParcela ? 1 : 0));
        if (porNovo) {
            click(btn(form(), "btnNovo"));
            // The second Novo removes the first unsaved account, so only one extra row remains.
            QCOMPARE(f.count("SELECT COUNT(*) FROM CONTA"), contas + 1);
            click(btn(form(), "btnCancelar"));
        } else {
            click(btn(form(), "btnCancelar"));
        }
        // Cancelar on a new account also hides the window.
        QVERIFY(!m_frm->isVisible());
        QCOMPARE(f.count("SELECT COUNT(*) FROM CONTA"), contas);
        QCOMPARE(f.count("SELECT COUNT(*) FROM PARCELA"), parcelas);
    }

    void sobraRemovidaAoLiberarAJanela()
    {
        click(btn(form(), "btnNovo"));
        enterTextAndLeave(edt(form(), "edtValor"), QStringLiteral("12"));
        const int id = int(cds(form(), "cdsConta")->asInteger("ID"));
        m_frm.reset(); // freed without closing, as at the end of the run
        // Both the account and its installment are gone, though neither Cancelar nor close ran.
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM CONTA WHERE ID = %1").arg(id)), 0);
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM PARCELA WHERE ID_CONTA = %1").arg(id)), 0);
    }

    // Closed while a save it refused is still being edited (by "Cancelar" or
    // the window's close box), the screen drops what was typed and the new
    // account as "Cancelar" does, and opens again as fresh as the first time.
    void fecharComGravacaoRecusada_data()
    {
        // An empty campo selects the database-refusal case: the description is typed in the
        // window, and the row is changed behind it.
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("pelaCaixa"); // the window's close box instead of "Cancelar"
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("value the box refuses, Cancelar") << "edtValor" << "dez reais" << false << "não é um valor válido";
        QTest::newRow("value the box refuses, close box") << "edtValor" << "dez reais" << true << "não é um valor válido";
        // An empty field: the account changes on another workstation meanwhile.
        QTest::newRow("save the database refuses, Cancelar") << "" << "" << false << "Erro ao gravar os dados: ";
        QTest::newRow("save the database refuses, close box") << "" << "" << true << "Erro ao gravar os dados: ";
    }
    void fecharComGravacaoRecusada()
    {
        QFETCH(QString, campo);
        QFETCH(QString, texto);
        QFETCH(bool, pelaCaixa);
        QFETCH(QString, mensagem);
        const int contas = f.count("SELECT COUNT(*) FROM CONTA");
        const int parcelas = f.count("SELECT COUNT(*) FROM PARCELA");
        click(btn(form(), "btnNovo"));
        if (campo.isEmpty()) {
            // The external UPDATE makes the window's own save of this row fail with the database
            // error text.
            enterTextAndLeave(edt(form(), "edtFatura"), QStringLiteral("DIGITADA AQUI"));
            f.exec(QStringLiteral("UPDATE CONTA SET DESCRICAO = 'OUTRA ESTACAO' WHERE ID = %1")
                       .arg(cds(form(), "cdsConta")->asInteger("ID")));
        } else {
            // Typed without leaving the box, so the value is first checked at Gravar.
            gui::enterText(edt(form(), qPrintable(campo)), texto);
        }
        click(btn(form(), "btnGravar"));
        // In every case the refusal is shown and the window stays in editing.
        QVERIFY2(f.msg->lastText().contains(mensagem), qPrintable(f.msg->lastText()));
        QVERIFY(!btn(form(), "btnNovo")->isEnabled()); // still editing, to correct it
        if (pelaCaixa)
            m_frm->close();
        else
            click(btn(form(), "btnCancelar"));
        // Both ways of closing hide the window and remove the new account and anything written for
        // it.
        QVERIFY(!m_frm->isVisible());
        QCOMPARE(f.count("SELECT COUNT(*) FROM CONTA"), contas);
        QCOMPARE(f.count("SELECT COUNT(*) FROM PARCELA"), parcelas);

        // Messages from the refusal are cleared, so the reopened window is checked on its own.
        f.msg->clear();
        m_frm->show();
        QVERIFY(naPagina(form(), "tsConsulta"));
        QVERIFY(btn(form(), "btnNovo")->isEnabled());
        QVERIFY(btn(form(), "btnEditar")->isEnabled());
        QVERIFY(!btn(form(), "btnGravar")->isEnabled());
        QVERIFY(!btn(form(), "btnDeletar")->isEnabled());
        QVERIFY(!edt(form(), "edtFatura")->isEnabled());
        QVERIFY(!cds(form(), "cdsConta")->isEditing());
        // With no edit triggers set, the installments grid is read-only again.
        QVERIFY(!ctl<QTableView>(form(), "dbGridParcelas")->editTriggers());
        // And "Novo" works as it did the first time.
        click(btn(form(), "btnNovo"));
        const int id = int(cds(form(), "cdsConta")->asInteger("ID"));
        enterTextAndLeave(edt(form(), "edtFatura"), QStringLiteral("DEPOIS DE FECHAR"));
        enterTextAndLeave(edt(form(), "edtCodEmpresa"), QStringLiteral("1"));
        enterTextAndLeave(edt(form(), "edtValor"), QStringLiteral("40,00"));
        click(btn(form(), "btnGravar"));
        QVERIFY2(f.msg->shown().isEmpty(), qPrintable(f.msg->texts().join('|')));
        QCOMPARE(f.value(QStringLiteral("SELECT DESCRICAO FROM CONTA WHERE ID = %1").arg(id)).toString(),
                 QStringLiteral("DEPOIS DE FECHAR"));
        QVERIFY(btn(form(), "btnNovo")->isEnabled());
    }

    void recalcular()
    {
        abrir(11);
        click(btn(form(), "btnEditar"));
        enterTextAndLeave(edt(form(), "edtCondPagto"), QStringLiteral("30/60"));
        enterTextAndLeave(edt(form(), "edtValor"), QStringLiteral("100,01"));
        // Answers No to the next question only.
        f.msg->answerNext(false);
        click(btn(form(), "btnRecalcular"));
        QCOMPARE(f.msg->lastText(), QStringLiteral("Deseja recalcular as parcelas?"));
        // Answering No keeps the single old installment.
        QCOMPARE(f.count("SELECT COUNT(*) FROM PARCELA WHERE ID_CONTA = 11"), 1);
        // Asked again with no answer queued, and this time the installments are replaced. 100.01
        // over 30/60 is 50.005, which rounds half to even to 50.00, and the last takes 50.01.
        click(btn(form(), "btnRecalcular"));
        // From today, not from the account's date; old installments replaced in the same write.
        QCOMPARE(f.value("SELECT LIST(VALOR || '@' || DATA_VENC, ' ') FROM (SELECT * FROM PARCELA WHERE ID_CONTA = 11 "
                         "ORDER BY DATA_VENC)")
                     .toString(),
                 QStringLiteral("50.00@2027-01-12 50.01@2027-02-11"));
        // The open amount is 50.00 + 50.01, as neither installment is paid.
        QCOMPARE(f.cents("SELECT VALOR_EM_ABERTO FROM CONTA WHERE ID = 11"), 10001);

        // An empty condition: nothing asked, nothing done.
        f.msg->clear();
        // Cleared by selecting all and pressing Backspace, then committed by moving focus out.
        QLineEdit* cond = edt(form(), "edtCondPagto");
        cond->setFocus();
        cond->selectAll();
        QTest::keyClick(cond, Qt::Key_Backspace);
        gui::focusOut(cond);
        click(btn(form(), "btnRecalcular"));
        QVERIFY2(f.msg->shown().isEmpty(), qPrintable(f.msg->texts().join(QLatin1Char('|'))));
        // The stored condition is now empty, and Recalcular leaves it that way.
        QCOMPARE(cds(form(), "cdsConta")->asString("CONDPAGTO"), QString());
    }

    void recalcularRecusado()
    {
        abrir(10);
        click(btn(form(), "btnEditar"));
        // Account 10 has installment 101 paid, so recalculation is refused without a question.
        click(btn(form(), "btnRecalcular"));
        QCOMPARE(f.msg->lastText(), QStringLiteral("Existem parcelas pagas. Para recalcular é necessário estornar."));
        // All three installments remain.
        QCOMPARE(f.value("SELECT LIST(ID) FROM (SELECT ID FROM PARCELA WHERE ID_CONTA = 10 ORDER BY ID)").toString(),
                 QStringLiteral("101,102,103"));
    }

    void condicaoRecusada_data()
    {
        QTest::addColumn<QString>("condicao");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("mensagem");
        // 99999999 days from today passes the year 9999. 99.999.999.999.999,00 passes the limit of
        // 9.999.999.999.999,99.
        QTest::newRow("due date beyond 9999") << "30/99999999" << "100" << "fora das datas aceitas";
        QTest::newRow("value beyond the ledger") << "30" << "99.999.999.999.999,00" << "fora do limite";
    }
    void condicaoRecusada()
    {
        QFETCH(QString, condicao);
        QFETCH(QString, valor);
        QFETCH(QString, mensagem);
        abrir(11);
        click(btn(form(), "btnEditar"));
        enterTextAndLeave(edt(form(), "edtCondPagto"), condicao);
        enterTextAndLeave(edt(form(), "edtValor"), valor);
        click(btn(form(), "btnRecalcular"));
        QVERIFY2(f.msg->lastText().contains(mensagem), qPrintable(f.msg->lastText()));
        // Installment 111 is untouched by either refusal.
        QCOMPARE(f.value("SELECT LIST(ID) FROM PARCELA WHERE ID_CONTA = 11").toString(), QStringLiteral("111"));
        QCOMPARE(edt(form(), "edtCondPagto")->text(), condicao); // what was typed stays
    }

    void valorInvalido()
    {
        click(btn(form(), "btnNovo"));
        const int id = int(cds(form(), "cdsConta")->asInteger("ID"));
        // Leaving the box with text that is no number refuses it at once, before any split.
        enterTextAndLeave(edt(form(), "edtValor"), QStringLiteral("dez reais"));
        QVERIFY2(f.msg->lastText().contains(QStringLiteral("não é um valor válido")), qPrintable(f.msg->lastText()));
        // No installment is generated from the refused value.
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM PARCELA WHERE ID_CONTA = %1").arg(id)), 0);
    }

    void deletar_data()
    {
        QTest::addColumn<int>("conta");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("paid installment") << 10 << "Não é possível excluir pois exitem parcelas Pagas.";
        QTest::newRow("order account") << 11 << "Para excluir este Financeiro é necessário ESTORNAR o Pedido";
    }
    void deletar()
    {
        QFETCH(int, conta);
        QFETCH(QString, mensagem);
        abrir(conta);
        click(btn(form(), "btnEditar"));
        click(btn(form(), "btnDeletar"));
        // Each refusal is the only message shown, so no confirmation is asked first. The text must
        // match exactly.
        QCOMPARE(f.msg->texts(), QStringList{mensagem});
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM CONTA WHERE ID = %1").arg(conta)), 1);
        // The account is kept and the window stays open.
        QVERIFY(m_frm->isVisible());
    }

    void deletarNaoESim()
    {
        // Account 12 has no order and no paid installment, so nothing blocks its deletion.
        f.conta(12, "R", 1, 0, QStringLiteral("AVULSA"));
        f.parcela(121, 12, "10.00", 3);
        gui::clickTab(form(), "tsConsulta");
        // Reloads the list so account 12 appears.
        m_frm->hide();
        m_frm->show();
        abrir(12);
        click(btn(form(), "btnEditar"));
        enterTextAndLeave(edt(form(), "edtFatura"), QStringLiteral("AVULSA ALTERADA"));
        // Answers No to the deletion question.
        f.msg->answerNext(false);
        click(btn(form(), "btnDeletar"));
        QCOMPARE(f.msg->lastText(), QStringLiteral("Deseja realmente excluir Este Financeiro?"));
        // No: nothing written, the window as it was.
        QVERIFY(m_frm->isVisible());
        QVERIFY(naPagina(form(), "tsCadastro"));
        // The unsaved edit is still in the box and has not reached the database.
        QCOMPARE(edt(form(), "edtFatura")->text(), QStringLiteral("AVULSA ALTERADA"));
        QCOMPARE(f.value("SELECT DESCRICAO FROM CONTA WHERE ID = 12").toString(), QStringLiteral("AVULSA"));
        QVERIFY(btn(form(), "btnGravar")->isEnabled());
        // The fixture's refreshes counter stays at 0 after No and becomes 1 after the deletion
        // below.
        QCOMPARE(f.refreshes, 0);

        // Asked again with no answer queued, and this time it deletes.
        click(btn(form(), "btnDeletar"));
        // The installments go with the account. The window then hides and returns to browsing
        // buttons.
        QCOMPARE(f.count("SELECT COUNT(*) FROM CONTA WHERE ID = 12"), 0);
        QCOMPARE(f.count("SELECT COUNT(*) FROM PARCELA WHERE ID_CONTA = 12"), 0);
        QVERIFY(!m_frm->isVisible());
        QCOMPARE(f.refreshes, 1);
        QVERIFY(btn(form(), "btnNovo")->isEnabled());
        QVERIFY(!btn(form(), "btnDeletar")->isEnabled());
    }

    void contraparteTravada_data()
    {
        QTest::addColumn<QString>("como");
        QTest::newRow("typed") << "typed";
        QTest::newRow("picked") << "picked";
        QTest::newRow("Delete key") << "delete";
    }
    void contraparteTravada()
    {
        QFETCH(QString, como);
        abrir(11);
        click(btn(form(), "btnEditar"));
        if (como == QLatin1String("typed")) {
            // Customer 1 differs from the order's customer 2.
            enterTextAndLeave(edt(form(), "edtCodEmpresa"), QStringLiteral("1"));
        } else if (como == QLatin1String("picked")) {
            // The first lambda opens the picker; the second acts on the modal dialog, here
            // double-clicking the first customer.
            gui::withModal([this] { click(btn(form(), "btnSelecionar")); return 0; },
                           [](QWidget* pick) { gui::doubleClickRow(pick, "dbGrid", 0); });
        } else {
            edt(form(), "edtCodEmpresa")->setFocus();
            // Delete in the box would clear the counterpart.
            QTest::keyClick(edt(form(), "edtCodEmpresa"), Qt::Key_Delete);
        }
        // Each of the three ways gives the same single refusal.
        QCOMPARE(f.msg->texts(), QStringList{QStringLiteral("Não é possível alterar o cliente de uma Conta com Pedido Vinculado!")});
        QCOMPARE(cds(form(), "cdsConta")->asInteger("ID_EMPRESA"), 2);
        // Both the data set and the box are put back to 2, and the save that follows keeps 2.
        QCOMPARE(edt(form(), "edtCodEmpresa")->text(), QStringLiteral("2"));
        click(btn(form(), "btnGravar"));
        QCOMPARE(f.value("SELECT ID_EMPRESA FROM CONTA WHERE ID = 11").toInt(), 2);
    }

    void contraparteDeContaNova()
    {
        click(btn(form(), "btnNovo"));
        // Cancelled pick: nothing changes.
        gui::withModal([this] { click(btn(form(), "btnSelecionar")); return 0; }, [](QWidget*) {});
        QVERIFY(cds(form(), "cdsConta")->isNull("ID_EMPRESA"));
        // Picked: the second customer of the list.
        gui::withModal([this] { click(btn(form(), "btnSelecionar")); return 0; },
                       [](QWidget* pick) { gui::doubleClickRow(pick, "dbGrid", 1); });
        QCOMPARE(cds(form(), "cdsConta")->asInteger("ID_EMPRESA"), 2);
        QVERIFY(f.msg->shown().isEmpty());
        click(btn(form(), "btnGravar"));
        // The new account is taken as the one with the highest ID.
        const int id = int(f.value("SELECT MAX(ID) FROM CONTA").toInt());
        QCOMPARE(f.value(QStringLiteral("SELECT ID_EMPRESA FROM CONTA WHERE ID = %1").arg(id)).toInt(), 2);
        gui::clickTab(form(), "tsConsulta");
        abrir(id);
        // The name box shows the fantasy name and the legal name joined by " - ".
        QCOMPARE(edt(form(), "edtEmpresa")->text(), QStringLiteral("BRUNO BARBEARIA - BRUNO SOUZA ME"));
    }

    void cores()
    {
        // The four installments are due today, one day overdue, paid two days after due, and due
        // in five days.
        f.conta(13, "R", 1, 0, QStringLiteral("CORES"));
        f.parcela(131, 13, "1.00", 0);
        f.parcela(132, 13, "1.00", -1);
        f.parcela(133, 13, "1.00", -2, "1.00");
        f.parcela(134, 13, "1.00", 5);
        m_frm->hide();
        m_frm->show();
        abrir(13);
        ClientDataSet* p = cds(form(), "cdsParcela");
        DataSetTableModel* model = gui::gridModel(form(), "dbGridParcelas");
        // Finds the style by installment ID, since the grid's order need not follow the seed. An
        // ID not found gives a default RowStyle, which fails the compare.
        auto estado = [&](int id) {
            for (int r = 0; r < p->rowCount(); ++r)
                if (p->rowValue(r, "ID").toInt() == id)
                    return model->styleAt(r, 0);
            return RowStyle();
        };
        QCOMPARE(estado(131), rowStyle(RowState::DueToday));
        QCOMPARE(estado(132), rowStyle(RowState::Overdue));
        // Paid wins over overdue: 133 was due two days ago.
        QCOMPARE(estado(133), rowStyle(RowState::Settled));
        QCOMPARE(estado(134), rowStyle(RowState::Normal));
        // Column 1 of the installments grid is the due date.
        QCOMPARE(gui::gridModel(form(), "dbGridParcelas")->headerData(1, Qt::Horizontal).toString(),
                 QStringLiteral("DATA VENC."));
    }

    // "Baixar" waits for an open installment: not on a window just opened
    // (receivables or payables), nor on an account without installments, nor
    // on a settled installment; an open one enables it.
    void baixarSoComParcelaAberta()
    {
        // No installment is selected on a window just opened.
        QVERIFY(!btn(form(), "btnReceber")->isEnabled());
        TfrmContaPagar pagar;
        pagar.show();
        QVERIFY(!btn(&pagar, "btnReceber")->isEnabled());

        // An account without installments; the reload makes it listed.
        f.conta(14, "R", 1, 0, QStringLiteral("SEM PARCELAS"));
        m_frm->hide();
        m_frm->show();
        QVERIFY(!btn(form(), "btnReceber")->isEnabled());
        abrir(14);
        QVERIFY(!btn(form(), "btnReceber")->isEnabled());

        abrir(10); // 101 settled comes first, then 102 open
        QTableView* grade = ctl<QTableView>(form(), "dbGridParcelas");
        // Selecting the paid 101 keeps Baixar disabled, and selecting the open 102 enables it.
        grade->selectRow(gui::gridRowOf(form(), "dbGridParcelas", 101));
        QVERIFY(!btn(form(), "btnReceber")->isEnabled());
        grade->selectRow(gui::gridRowOf(form(), "dbGridParcelas", 102));
        QVERIFY(btn(form(), "btnReceber")->isEnabled());
    }

    void gradeDeleteKey()
    {
        abrir(10);
        click(btn(form(), "btnEditar"));
        auto* grid = ctl<QTableView>(form(), "dbGridParcelas");
        ClientDataSet* p = cds(form(), "cdsParcela");
        // locate makes 101 the current row, which the Delete key acts on.
        p->locate("ID", 101);
        QTest::keyClick(grid, Qt::Key_Delete);
        // Paid installments cannot be removed from the grid.
        QCOMPARE(f.msg->lastText(), QStringLiteral("Não é possível excluir uma parcela Paga!"));
        p->locate("ID", 103);
        QTest::keyClick(grid, Qt::Key_Delete);
        // 103 is open, so it asks, and with no answer queued the row is removed from the data set,
        // leaving 2.
        QCOMPARE(f.msg->lastText(), QStringLiteral("Deseja realmente excluir o item selecionado?"));
        QCOMPARE(p->rowCount(), 2);
        click(btn(form(), "btnGravar"));
        QCOMPARE(f.count("SELECT COUNT(*) FROM PARCELA WHERE ID_CONTA = 10"), 2);
        // Without 103, the total is 100.00 + 100.00 = 200.00, with 100.00 open.
        QCOMPARE(f.cents("SELECT VALOR FROM CONTA WHERE ID = 10"), 20000);
        QCOMPARE(f.cents("SELECT VALOR_EM_ABERTO FROM CONTA WHERE ID = 10"), 10000);
    }

    void gradeEditavel()
    {
        abrir(11);
        auto* grid = ctl<QTableView>(form(), "dbGridParcelas");
        QAbstractItemModel* model = grid->model();
        // Column 2, the amount, is read-only while browsing and editable after Editar.
        QVERIFY(!(model->flags(model->index(0, 2)) & Qt::ItemIsEditable));
        click(btn(form(), "btnEditar"));
        QVERIFY(model->flags(model->index(0, 2)) & Qt::ItemIsEditable);
        // Insert adds an empty installment row, which becomes the current row.
        QTest::keyClick(grid, Qt::Key_Insert);
        ClientDataSet* p = cds(form(), "cdsParcela");
        QCOMPARE(p->rowCount(), 2);
        // recNo of the new row is used as its model row below.
        const int row = p->recNo();
        // Saved without an amount: refused, nothing stored, the row stays.
        click(btn(form(), "btnGravar"));
        QCOMPARE(f.msg->lastText(), QStringLiteral("Erro ao gravar os dados: Informe o valor e o vencimento de cada "
                                                   "parcela."));
        QCOMPARE(f.count("SELECT COUNT(*) FROM PARCELA WHERE ID_CONTA = 11"), 1);
        QCOMPARE(p->rowCount(), 2);
        QVERIFY(model->setData(model->index(row, 2), QStringLiteral("25,50")));
        // 31/02 is not a date, so setData returns false and shows the invalid-value message.
        QVERIFY(!model->setData(model->index(row, 1), QStringLiteral("31/02/2027")));
        QVERIFY2(f.msg->lastText().contains(QStringLiteral("não é um valor válido")), qPrintable(f.msg->lastText()));
        QVERIFY(model->setData(model->index(row, 1), QStringLiteral("20/01/2027")));
        // Earlier messages are cleared, so the check below sees only this save.
        f.msg->clear();
        click(btn(form(), "btnGravar"));
        QVERIFY2(f.msg->shown().isEmpty(), qPrintable(f.msg->texts().join('|')));
        QCOMPARE(f.count("SELECT COUNT(*) FROM PARCELA WHERE ID_CONTA = 11 AND VALOR = 25.50 AND DATA_VENC = "
                         "'2027-01-20' AND STATUS IS NULL"),
                 1);
        // 50.00 + 25.50 = 75.50, stored as 7550 cents.
        QCOMPARE(f.cents("SELECT VALOR FROM CONTA WHERE ID = 11"), 7550);
        // Saved: browsing again, the grid read-only until the next "Editar".
        QVERIFY(!(model->flags(model->index(0, 2)) & Qt::ItemIsEditable));
        // Insert while browsing adds nothing.
        QTest::keyClick(grid, Qt::Key_Insert);
        QCOMPARE(cds(form(), "cdsParcela")->rowCount(), 2);
        click(btn(form(), "btnEditar"));
        QVERIFY(model->flags(model->index(0, 2)) & Qt::ItemIsEditable);
    }

    void visualizar()
    {
        // This test's window is freed, and the global frmConta is the one opened.
        m_frm.reset();
        f.conta(14, "R", 2, 500, QStringLiteral("SEGUNDA CONTA DO PEDIDO"));
        // Order 500 now has accounts 11 and 14.
        frmConta->Visualizar(QStringLiteral("500"), QString(), QStringLiteral("R"));
        QVERIFY(frmConta->isVisible());
        QVERIFY(naPagina(frmConta, "tsCadastro"));
        QCOMPARE(cds(frmConta, "cdsConta")->asInteger("ID"), 11); // the lower ID of the two
        QCOMPARE(cds(frmConta, "cdsParcela")->rowCount(), 1);

        // Kind P opens the payables window instead.
        frmConta->Visualizar(QString(), QStringLiteral("20"), QStringLiteral("P"));
        QVERIFY(frmContaPagar->isVisible());
        QCOMPARE(cds(frmContaPagar, "cdsConta")->asInteger("ID"), 20);
        // Text that is no number shows no account.
        frmConta->Visualizar(QString(), QStringLiteral("20 OR 1=1"), QStringLiteral("R"));
        // No account is found and no message is shown.
        QVERIFY(cds(frmConta, "cdsConta")->isEmpty());
        QVERIFY(f.msg->shown().isEmpty());
    }

    void gerarConta()
    {
        m_frm.reset();
        f.exec("INSERT INTO PEDIDO (ID, ID_CLIENTE, VALOR, DATA) VALUES (57, 1, 300, '2026-12-13')");
        // 300 over 30/60 gives 150.00 each, due 30 and 60 days from today. The account is dated
        // today and fully open.
        frmConta->GerarConta(57, 1, f.empresa, Decimal::fromInt(300), QStringLiteral("30/60"));
        QCOMPARE(f.value("SELECT TIPO || ORIGEM || ID_EMPRESA || '|' || DESCRICAO || '|' || DATA || '|' || VALOR || "
                         "'|' || VALOR_EM_ABERTO || '|' || CONDPAGTO FROM CONTA WHERE ID_PEDIDO = 57")
                     .toString(),
                 QStringLiteral("RCLI1|PEDIDO DE VENDA 57|2026-12-13|300.00|300.00|30/60"));
        QCOMPARE(f.value("SELECT LIST(VALOR || '@' || DATA_VENC, ' ') FROM (SELECT P.* FROM PARCELA P JOIN CONTA C ON "
                         "C.ID = P.ID_CONTA WHERE C.ID_PEDIDO = 57 AND P.STATUS IS NULL ORDER BY P.DATA_VENC)")
                     .toString(),
                 QStringLiteral("150.00@2027-01-12 150.00@2027-02-11"));
    }

    void gerarContaNaTransacaoDoChamador()
    {
        m_frm.reset();
        f.exec("INSERT INTO PEDIDO (ID, ID_CLIENTE, VALOR, DATA) VALUES (58, 2, 90, '2026-12-13')");
        {
            FbTransaction t(f.db());
            // With the caller's transaction, the writes wait for that transaction's commit.
            frmConta->GerarConta(58, 2, f.empresa, Decimal::fromCents(9001), QStringLiteral("0/30/60"), &t);
            QCOMPARE(f.count("SELECT COUNT(*) FROM CONTA WHERE ID_PEDIDO = 58"), 0); // not committed
            // Rolling back leaves no account for order 58.
            t.rollback();
        }
        QCOMPARE(f.count("SELECT COUNT(*) FROM CONTA WHERE ID_PEDIDO = 58"), 0);
        {
            FbTransaction t(f.db());
            frmConta->GerarConta(58, 2, f.empresa, Decimal::fromCents(9001), QStringLiteral("0/30/60"), &t);
            t.commit();
        }
        // 0/30/60 gives three installments.
        QCOMPARE(f.count("SELECT COUNT(*) FROM PARCELA P JOIN CONTA C ON C.ID = P.ID_CONTA WHERE C.ID_PEDIDO = 58"), 3);
        frmConta->Visualizar(QStringLiteral("58"), QString(), QStringLiteral("R"));
        QCOMPARE(cds(frmConta, "cdsParcela")->rowCount(), 3);
        // 9001 cents over three is 3000.33, which rounds to 3000. The last takes 3001, and all of
        // 90.01 is open; the box shows it with a leading space.
        QCOMPARE(edt(frmConta, "edtValorEmAberto")->text(), QStringLiteral(" R$ 90,01"));

        // A refused condition writes nothing.
        FbTransaction t(f.db());
        // GerarConta throws DbError both for an empty condition and for a piece beyond the date
        // range.
        QVERIFY_THROWS_EXCEPTION(DbError, frmConta->GerarConta(59, 2, f.empresa, Decimal::fromInt(1), QString(), &t));
        QVERIFY_THROWS_EXCEPTION(DbError, frmConta->GerarConta(59, 2, f.empresa, Decimal::fromInt(1),
                                                               QStringLiteral("30/4000000"), &t));
    }
};

QTEST_MAIN(TestConta)
#include "tst_conta.moc"
