// The product screen driven through its widgets against a fresh database:
// list and inactive rows, the five searches and the EAN Enter key, the
// margin, saving and deleting with their messages, and picking.

#include "tests/registries/RegistryFixtures.h"
#include "tests/support/TestDatabase.h"

#include "session/Tdm.h"
#include "registries/TfrmProduto.h"
#include "ui/Accessibility.h"
#include "ui/MessageService.h"

#include <QCheckBox>
#include <QComboBox>
#include <QTimer>
#include <functional>
#include <memory>

using namespace reg;

namespace {

} // namespace

// Each test gets a fresh TestSession database holding five products and a shown TfrmProduto. The
// form reads and writes that database and reports through the RecordingMessageService. Cleanup
// tears these down in the reverse of init's order: form, then message recorder, then session.
class TestProduto : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSession> m_session;
    // Collects every message the form shows, so tests compare texts() and shown(). Answers to
    // questions are queued with answerNext before the click that asks.
    std::unique_ptr<RecordingMessageService> m_msg;
    std::unique_ptr<TfrmProduto> m_frm;

    // cell runs a single-value query on the session's connection and is how each test checks what
    // actually reached the database, independent of what the form displays.
    FbConnection& db() { return m_session->connection(); }
    QVariant cell(const QString& sql) { return scalar(db(), sql); }
    QWidget* form() { return m_frm.get(); }
    void clickButton(const char* name) { click(button(form(), name)); }
    QLineEdit* box(const char* name) { return edit(form(), name); }

    // Inserts one product directly, bypassing the form. Custo and valor must be valid decimal text
    // because the parse result is dereferenced without a check. Flag goes to INATIVO, 'F' unless
    // given.
    int addProduct(const QString& descricao, const QString& marca, const QString& grupo, const QString& ean,
                   const QString& custo, const QString& valor, const QString& flag = QStringLiteral("F"))
    {
        // Ids come from GEN_PRODUTO_ID, the generator the form also draws on. That is why
        // newProductSaved can expect the next new product to get inativo + 1.
        const int id = dm->GerarNovoID(QStringLiteral("GEN_PRODUTO_ID"));
        SqlParams p;
        p.set("ID", id);
        p.set("D", descricao);
        p.set("M", marca);
        p.set("G", grupo);
        // An empty EAN is bound as NULL, not as an empty string, so corte has no EAN and no EAN
        // search in these tests ever returns it.
        p.set("E", ean.isEmpty() ? QVariant() : QVariant(ean));
        p.set("C", QVariant::fromValue(*Decimal::parse(custo)));
        p.set("V", QVariant::fromValue(*Decimal::parse(valor)));
        p.set("I", flag);
        db().execute(QStringLiteral("INSERT INTO PRODUTO (ID, DESCRICAO, MARCA, GRUPO, EAN, CUSTO, VALORUNIT, INATIVO, "
                                    "TIPO, UNIDMED) VALUES (:ID, :D, :M, :G, :E, :C, :V, :I, 'PRODUTO', 'UN')"),
                     p);
        return id;
    }

    // Ids of the seeded products, in insertion order. Inativo is the only one with INATIVO = 'T',
    // so the default list shows the other four.
    int shampoo = 0, condicionador = 0, corte = 0, esmalte = 0, inativo = 0;

private Q_SLOTS:
    void init()
    {
        m_session = std::make_unique<TestSession>();
        m_msg = std::make_unique<RecordingMessageService>();
        // Three BELLA/CABELO products (one inactive), one service-like item without EAN, and a
        // description with a quote. The searches rely on these texts.
        shampoo = addProduct("SHAMPOO NEUTRO", "BELLA", "CABELO", "7891111222333", "10", "20");
        condicionador = addProduct("CONDICIONADOR", "BELLA", "CABELO", "7894444555666", "12", "30");
        corte = addProduct("CORTE MASCULINO", "SALAO", "SERVICOS", "", "0", "45");
        esmalte = addProduct("ESMALTE D'AGUA", "COLORAMA", "UNHAS", "7897777888999", "3", "9");
        inativo = addProduct("TINTURA ANTIGA", "BELLA", "CABELO", "7891111999000", "5", "15", "T");
        m_frm = std::make_unique<TfrmProduto>();
        m_frm->show();
        // Waits for activation because several tests assert on QApplication::focusWidget, which
        // only tracks an active window.
        QVERIFY(QTest::qWaitForWindowActive(m_frm.get()));
    }
    void cleanup()
    {
        m_frm.reset();
        m_msg.reset();
        m_session.reset();
    }

    void startsOnList()
    {
        // The window has a fixed size, since minimum equals maximum, and it has a minimize button
        // but no maximize button.
        QCOMPARE(m_frm->windowTitle(), QStringLiteral("Produtos"));
        QCOMPARE(m_frm->size(), QSize(824, 597));
        QCOMPARE(m_frm->minimumSize(), m_frm->maximumSize());
        QVERIFY(!(m_frm->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(m_frm->windowFlags() & Qt::WindowMinimizeButtonHint);
        QVERIFY(m_frm->windowFlags() & Qt::WindowSystemMenuHint);
        QCOMPARE(currentPage(form())->objectName(), QStringLiteral("pgConsulta"));
        // The list starts without the inactive product, in id order.
        QCOMPARE(gridIds(form()), QList<int>({shampoo, condicionador, corte, esmalte}));
        QVERIFY(!child<QWidget>(form(), "btnGravar")->isEnabled());
        QVERIFY(!child<QWidget>(form(), "btnDeletar")->isEnabled());
        for (const char* name : {"edtDescricao", "edtUn", "cbInativo", "edtComplemento", "edtEan", "edtGrupo",
                                 "cbTipoProduto", "edtMarca", "edtCusto", "edtLucro", "edtValorUnit", "edtCodigo"})
            QVERIFY2(!child<QWidget>(form(), name)->isEnabled(), name);
        // memoObs is the one field expected to stay enabled while browsing the list.
        QVERIFY(child<QWidget>(form(), "memoObs")->isEnabled());
        QCOMPARE(unnamedControls(form()), QStringList());
    }

    // "EXIBIR INATIVOS" reloads the list with and without inactive products,
    // which are drawn in bold.
    void inactiveProducts()
    {
        // The first click ticks the box and the list gains inativo at the end. The second click
        // unticks it and restores the four active rows.
        auto* exibir = child<QCheckBox>(form(), "cbExibirInativo");
        click(exibir);
        QCOMPARE(gridIds(form()), QList<int>({shampoo, condicionador, corte, esmalte, inativo}));
        DataSetTableModel* model = gridModel(form(), "dbGrid");
        // Reads the font the grid model gives column 1 of a row. Only the inactive product's row
        // is expected bold.
        const auto bold = [model](int row) { return model->data(model->index(row, 1), Qt::FontRole).value<QFont>().bold(); };
        QVERIFY(bold(gridRowOf(form(), "dbGrid", inativo)));
        QVERIFY(!bold(gridRowOf(form(), "dbGrid", shampoo)));
        click(exibir);
        QCOMPARE(gridIds(form()), QList<int>({shampoo, condicionador, corte, esmalte}));
    }

    void searches_data()
    {
        QTest::addColumn<QString>("caixa");
        QTest::addColumn<QString>("texto");
        // Ids exist only after init, so each row lists positions in {shampoo, condicionador,
        // corte, esmalte}. For example, code "2" expects position 1, condicionador, which is its
        // id in the fresh database.
        QTest::addColumn<QList<int>>("esperado"); // indexes into the fixture list
        QTest::newRow("code") << "edtBuscaCod" << "2" << QList<int>{1};
        // Surrounding blanks are ignored: " 3 " finds corte. Non-numeric input such as "ABC" or "1
        // OR 1=1" yields an empty list and no message.
        QTest::newRow("code with blanks") << "edtBuscaCod" << " 3 " << QList<int>{2};
        QTest::newRow("code, not a number") << "edtBuscaCod" << "ABC" << QList<int>{};
        QTest::newRow("code, an expression") << "edtBuscaCod" << "1 OR 1=1" << QList<int>{};
        // The EAN matches in the middle: "4455" falls inside 7894444555666.
        QTest::newRow("ean anywhere") << "edtBuscaEAN" << "4455" << QList<int>{1};
        // Case does not matter: "masc" finds CORTE MASCULINO, and "bel" finds the BELLA products.
        // A quote inside the text is searched literally. The inactive BELLA product stays out.
        QTest::newRow("description, lower case typed") << "edtBuscaDescricao" << "masc" << QList<int>{2};
        QTest::newRow("description with a quote") << "edtBuscaDescricao" << "D'AG" << QList<int>{3};
        QTest::newRow("group") << "edtBuscaGrupo" << "CAB" << QList<int>{0, 1};
        QTest::newRow("brand") << "edtBuscaMarca" << "bel" << QList<int>{0, 1};
        QTest::newRow("brand, no match") << "edtBuscaMarca" << "XYZ" << QList<int>{};
    }
    void searches()
    {
        QFETCH(QString, caixa);
        QFETCH(QString, texto);
        QFETCH(QList<int>, esperado);
        const QList<int> fixture{shampoo, condicionador, corte, esmalte};
        QList<int> ids;
        for (int i : esperado)
            ids << fixture[i];
        // box takes a const char*, hence the Latin-1 conversion of the row's widget name.
        typeAndLeave(box(caixa.toLatin1().constData()), texto);
        QCOMPARE(gridIds(form()), ids);
        // No search shows a message, not even one with malformed input.
        QCOMPARE(m_msg->texts(), QStringList());
    }

    // One filter at a time; empty boxes keep or drop it as each box does.
    void searchesReplaceEachOther()
    {
        typeAndLeave(box("edtBuscaDescricao"), "SHAMPOO");
        // The brand search replaces the description filter rather than combining with it. That is
        // why SALAO yields corte, not an empty list.
        QCOMPARE(gridIds(form()), QList<int>{shampoo});
        typeAndLeave(box("edtBuscaMarca"), "SALAO");
        QCOMPARE(gridIds(form()), QList<int>{corte});
        // Empty code, description, group or brand box: the filter stays.
        for (const char* name : {"edtBuscaCod", "edtBuscaDescricao", "edtBuscaGrupo", "edtBuscaMarca"}) {
            typeAndLeave(box(name), "  ");
            QCOMPARE(gridIds(form()), QList<int>{corte});
        }
        // Empty EAN box: filtering off.
        typeAndLeave(box("edtBuscaEAN"), "");
        // Leaving the EAN box empty, unlike the other four boxes, drops filtering and brings back
        // all four rows.
        QCOMPARE(gridIds(form()).size(), 4);
    }

    void clearFiltersKeepsEanAndGroup()
    {
        // setText alone does not search. Only the EAN box is typed and left, giving shampoo:
        // 7891111 is also a prefix of the inactive product, which stays hidden.
        box("edtBuscaCod")->setText("1");
        box("edtBuscaDescricao")->setText("X");
        box("edtBuscaMarca")->setText("Y");
        box("edtBuscaGrupo")->setText("CABELO");
        typeAndLeave(box("edtBuscaEAN"), "7891111");
        QCOMPARE(gridIds(form()), QList<int>{shampoo});
        // Clearing empties code, description and brand but keeps the EAN and group texts. The list
        // still shows all four rows.
        clickButton("btnLimparFiltros");
        QCOMPARE(gridIds(form()).size(), 4);
        QCOMPARE(box("edtBuscaEAN")->text(), QStringLiteral("7891111"));
        QCOMPARE(box("edtBuscaGrupo")->text(), QStringLiteral("CABELO"));
        QCOMPARE(box("edtBuscaCod")->text(), QString());
        QCOMPARE(box("edtBuscaDescricao")->text(), QString());
        QCOMPARE(box("edtBuscaMarca")->text(), QString());
    }

    // Enter in the EAN box: a match moves on as Tab does; none says so and
    // empties the box, and the empty list stays until the box is left.
    void eanEnter()
    {
        QLineEdit* ean = box("edtBuscaEAN");
        ean->setFocus();
        retype(ean, "7894444555666");
        // A unique match filters the grid to condicionador and moves focus to edtBuscaDescricao,
        // as Tab would.
        QTest::keyClick(ean, Qt::Key_Return);
        QCOMPARE(gridIds(form()), QList<int>{condicionador});
        QCOMPARE(QApplication::focusWidget(), box("edtBuscaDescricao"));
        QCOMPARE(m_msg->texts(), QStringList());

        ean->setFocus();
        retype(ean, "000");
        // The keypad Enter is handled like Return. The unknown EAN gives an Information message,
        // empties the box, leaves the grid empty and keeps focus in the box.
        QTest::keyClick(ean, Qt::Key_Enter);
        QCOMPARE(m_msg->texts(), QStringList{"Produto não encontrado"});
        QCOMPARE(m_msg->shown().first().kind, MessageService::Kind::Information);
        QCOMPARE(ean->text(), QString());
        QCOMPARE(gridIds(form()), QList<int>());
        QCOMPARE(QApplication::focusWidget(), ean);
        // Moving focus away restores the full list.
        box("edtBuscaDescricao")->setFocus();
        QCOMPARE(gridIds(form()).size(), 4);

        // Enter in the empty box: filtering off, nothing else.
        typeAndLeave(box("edtBuscaMarca"), "SALAO");
        ean->setFocus();
        // Return in the empty box clears the SALAO brand filter and leaves focus in place. The
        // message count stays at the one from before.
        QTest::keyClick(ean, Qt::Key_Return);
        QCOMPARE(gridIds(form()).size(), 4);
        QCOMPARE(QApplication::focusWidget(), ean);
        QCOMPARE(m_msg->texts().size(), 1);
    }

    // Several matches also move on; the window never takes the Enter.
    void eanEnterSeveralMatches()
    {
        QLineEdit* ean = box("edtBuscaEAN");
        ean->setFocus();
        // "789" matches the three active products that have an EAN. Focus still moves on, and the
        // form stays visible, so Return did not reach a window default.
        retype(ean, "789");
        QTest::keyClick(ean, Qt::Key_Return);
        QCOMPARE(gridIds(form()), QList<int>({shampoo, condicionador, esmalte}));
        QVERIFY(m_frm->isVisible());
        QCOMPARE(QApplication::focusWidget(), box("edtBuscaDescricao"));
    }

    // The margin follows cost and price as typed; a zero or empty price
    // leaves it alone and says why.
    void margin_data()
    {
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("custo");
        // Margin is (price − cost) / price × 100, rounded to two places. For example 3 and 1 give
        // 66.666… and so 66.67, shown as "66,67%", while whole values show without decimals. An
        // empty cost counts as 0.
        QTest::addColumn<QString>("lucro");      // LUCRO after both were typed ("" = empty)
        QTest::addColumn<QString>("mostrado");
        QTest::addColumn<int>("avisos");
        QTest::newRow("75 on 100") << "100" << "75" << "25.00" << "25%" << 0;
        QTest::newRow("100 on 80") << "80" << "100" << "-25.00" << "-25%" << 0;
        QTest::newRow("empty cost") << "100" << "" << "100.00" << "100%" << 0;
        QTest::newRow("rounded") << "3" << "1" << "66.67" << "66,67%" << 0;
        // A zero price leaves LUCRO null. Both typeAndLeave calls recompute, so each of them shows
        // the notice, which makes 2.
        QTest::newRow("zero price") << "0" << "75" << "" << "" << 2;
    }
    void margin()
    {
        QFETCH(QString, valor);
        QFETCH(QString, custo);
        QFETCH(QString, lucro);
        QFETCH(QString, mostrado);
        QFETCH(int, avisos);
        clickTab(form(), "pgCadastro");
        clickButton("btnNovo");
        typeAndLeave(box("edtValorUnit"), valor);
        typeAndLeave(box("edtCusto"), custo);
        // The dataset is read directly to compare the stored LUCRO with the text edtLucro
        // displays.
        ClientDataSet* ds = m_frm->cdsProduto;
        QCOMPARE(ds->isNull("LUCRO") ? QString() : ds->asDecimal("LUCRO").toPlainString(), lucro);
        QCOMPARE(box("edtLucro")->text(), mostrado);
        QCOMPARE(m_msg->texts().size(), avisos);
        for (const auto& s : m_msg->shown()) {
            QCOMPARE(s.kind, MessageService::Kind::Information);
            QCOMPARE(s.text, QStringLiteral("Lucro não calculado: informe um valor unitário diferente de zero."));
        }
    }

    // A margin typed by hand stays until cost or price change; a price
    // cleared later keeps the margin it had.
    void marginKeptWithoutPrice()
    {
        openRecord(form(), shampoo);
        clickButton("btnEditar");
        // Shampoo has cost 10 and price 20. The typed 40 replaces any computed margin until cost
        // or price change.
        typeAndLeave(box("edtLucro"), "40");
        QCOMPARE(m_frm->cdsProduto->asDecimal("LUCRO").toPlainString(), QStringLiteral("40.00"));
        // Clearing the price shows the notice once and keeps 40.00.
        typeAndLeave(box("edtValorUnit"), "");
        QCOMPARE(m_frm->cdsProduto->asDecimal("LUCRO").toPlainString(), QStringLiteral("40.00"));
        QCOMPARE(m_msg->texts().size(), 1);
        // With price 25 and cost 10, (25 − 10) / 25 × 100 gives 60.00.
        typeAndLeave(box("edtValorUnit"), "25");
        QCOMPARE(m_frm->cdsProduto->asDecimal("LUCRO").toPlainString(), QStringLiteral("60.00"));
    }

    void newProductSaved()
    {
        clickTab(form(), "pgCadastro");
        clickButton("btnNovo");
        const int id = box("edtCodigo")->text().toInt();
        // btnNovo fills the code with the next generator value, which follows the five seeded
        // products.
        QCOMPARE(id, inativo + 1);
        QVERIFY(!child<QWidget>(form(), "btnNovo")->isEnabled());
        QVERIFY(child<QWidget>(form(), "btnGravar")->isEnabled());
        typeAndLeave(box("edtDescricao"), "escova de cabelo");
        typeAndLeave(box("edtEan"), "7890000000017");
        child<QComboBox>(form(), "cbTipoProduto")->setFocus();
        // Two Down presses move cbTipoProduto to the entry saved as SERVIÇO.
        QTest::keyClick(child<QComboBox>(form(), "cbTipoProduto"), Qt::Key_Down);
        QTest::keyClick(child<QComboBox>(form(), "cbTipoProduto"), Qt::Key_Down);
        typeAndLeave(box("edtValorUnit"), "40");
        typeAndLeave(box("edtCusto"), "30");
        clickButton("btnGravar");
        QCOMPARE(m_msg->texts(), QStringList());
        // One concatenation checks all columns at once. In SQL a NULL in any column would make the
        // whole string NULL, so the compare also proves none is missing. The description is
        // expected saved in upper case. LUCRO 25.00 comes from (40 − 30) / 40.
        QCOMPARE(cell(QStringLiteral("SELECT DESCRICAO || '|' || EAN || '|' || TIPO || '|' || CUSTO || '|' || VALORUNIT "
                                     "|| '|' || LUCRO || '|' || INATIVO FROM PRODUTO WHERE ID = %1").arg(id))
                     .toString(),
                 QStringLiteral("ESCOVA DE CABELO|7890000000017|SERVIÇO|30.00|40.00|25.00|F"));
        // After saving, the form stays on the record page in browsing state, and the grid already
        // contains the new id.
        QCOMPARE(currentPage(form())->objectName(), QStringLiteral("pgCadastro"));
        QVERIFY(child<QWidget>(form(), "btnNovo")->isEnabled());
        QVERIFY(!child<QWidget>(form(), "btnGravar")->isEnabled());
        QVERIFY(!child<QWidget>(form(), "edtDescricao")->isEnabled());
        QVERIFY(gridIds(form()).contains(id));
    }

    // "Editar" shows the record's flag; ticking it makes the product inactive.
    void editInactiveFlag()
    {
        // Inactive rows are shown first so openRecord can find inativo in the grid.
        click(child<QCheckBox>(form(), "cbExibirInativo"));
        openRecord(form(), inativo);
        clickButton("btnEditar");
        auto* flag = child<QCheckBox>(form(), "cbInativo");
        QVERIFY(flag->isChecked());
        // The flag starts checked, and this click clears it, so the saved INATIVO is 'F'.
        click(flag);
        clickButton("btnGravar");
        QCOMPARE(cell(QStringLiteral("SELECT INATIVO FROM PRODUTO WHERE ID = %1").arg(inativo)).toString(),
                 QStringLiteral("F"));
    }

    // A save the database refuses: the message, and the typed product kept
    // for another try.
    void refusedSaveKeepsTyping()
    {
        openRecord(form(), shampoo);
        clickButton("btnEditar");
        typeAndLeave(box("edtDescricao"), "SHAMPOO SUAVE");
        // Another change to the same row after editing began makes the save fail.
        m_session->exec(QStringLiteral("UPDATE PRODUTO SET MARCA = 'OUTRA' WHERE ID = %1").arg(shampoo));
        clickButton("btnGravar");
        QCOMPARE(m_msg->texts().size(), 1);
        QVERIFY2(m_msg->lastText().startsWith(QStringLiteral("Erro ao gravar: ")), qPrintable(m_msg->lastText()));
        // The failure shows one Plain message. The dataset stays in edit with the typed
        // description, and the database keeps the old one.
        QCOMPARE(m_msg->shown().first().kind, MessageService::Kind::Plain);
        QCOMPARE(box("edtDescricao")->text(), QStringLiteral("SHAMPOO SUAVE"));
        QVERIFY(m_frm->cdsProduto->isEditing());
        QVERIFY(child<QWidget>(form(), "btnGravar")->isEnabled());
        QCOMPARE(cell(QStringLiteral("SELECT DESCRICAO FROM PRODUTO WHERE ID = %1").arg(shampoo)).toString(),
                 QStringLiteral("SHAMPOO NEUTRO"));
        // Closed now, it drops what was typed and opens again browsing.
        m_frm->close();
        // Closing cancels the edit, and showing again starts in browsing state without writing
        // anything.
        QVERIFY(!m_frm->cdsProduto->isEditing());
        m_frm->show();
        QVERIFY(child<QWidget>(form(), "btnNovo")->isEnabled());
        QVERIFY(!child<QWidget>(form(), "btnGravar")->isEnabled());
        QVERIFY(!box("edtDescricao")->isEnabled());
        QCOMPARE(cell(QStringLiteral("SELECT DESCRICAO FROM PRODUTO WHERE ID = %1").arg(shampoo)).toString(),
                 QStringLiteral("SHAMPOO NEUTRO"));
    }

    void deleteProduct()
    {
        openRecord(form(), esmalte);
        clickButton("btnEditar");
        // Answering no leaves the row. Only the second, confirmed delete removes it.
        m_msg->answerNext(false);
        clickButton("btnDeletar");
        QCOMPARE(m_msg->texts(), QStringList{"Confirma a exclusão do produto?"});
        QCOMPARE(cell(QStringLiteral("SELECT COUNT(*) FROM PRODUTO WHERE ID = %1").arg(esmalte)).toInt(), 1);
        m_msg->answerNext(true);
        clickButton("btnDeletar");
        QCOMPARE(cell(QStringLiteral("SELECT COUNT(*) FROM PRODUTO WHERE ID = %1").arg(esmalte)).toInt(), 0);
        QVERIFY(!gridIds(form()).contains(esmalte));
        QCOMPARE(currentPage(form())->objectName(), QStringLiteral("pgCadastro"));
        // Buttons as they were: "Gravar" only resets them.
        QVERIFY(child<QWidget>(form(), "btnGravar")->isEnabled());
        clickButton("btnGravar");
        QVERIFY(!child<QWidget>(form(), "btnGravar")->isEnabled());
        QVERIFY(child<QWidget>(form(), "btnNovo")->isEnabled());
    }

    // A product on an order cannot go: the reason, and the product shown again.
    void refusedDeletion()
    {
        // An order item referencing shampoo is what makes the database refuse the delete.
        m_session->exec("INSERT INTO PEDIDO (ID, DATA) VALUES (1, '13.12.2026')");
        m_session->exec(QStringLiteral("INSERT INTO ITENS_PEDIDO (ID, ID_PEDIDO, ID_PRODUTO, QTDE) VALUES (1, 1, %1, 1)")
                            .arg(shampoo));
        openRecord(form(), shampoo);
        clickButton("btnEditar");
        clickButton("btnDeletar");
        // Two messages, the confirmation and then the error, and the record stays shown with its
        // description.
        QCOMPARE(m_msg->texts().size(), 2);
        QVERIFY2(m_msg->lastText().startsWith(QStringLiteral("Erro ao excluir: ")), qPrintable(m_msg->lastText()));
        QCOMPARE(cell(QStringLiteral("SELECT COUNT(*) FROM PRODUTO WHERE ID = %1").arg(shampoo)).toInt(), 1);
        QCOMPARE(box("edtDescricao")->text(), QStringLiteral("SHAMPOO NEUTRO"));
    }

    // Picking through the shared instance opens another screen; a double-click
    // picks, closing without one gives -1, an empty list picks nothing.
    void picking()
    {
        // Selecionar is called on the global frmProduto. It opens a separate modal TfrmProduto
        // with TSelecionar set, while m_frm stays hidden and keeps TSelecionar false.
        frmProduto = m_frm.get();
        m_frm->hide();
        int id = withModal([] { return frmProduto->Selecionar(); }, [this](QWidget* modal) {
            QVERIFY(modal != m_frm.get());
            QVERIFY(qobject_cast<TfrmProduto*>(modal)->TSelecionar);
            doubleClickRow(modal, "dbGrid", gridRowOf(modal, "dbGrid", corte));
        });
        QCOMPARE(id, corte);
        QVERIFY(!m_frm->TSelecionar);

        // Cancelling the picker returns -1.
        id = withModal([] { return frmProduto->Selecionar(); },
                       [](QWidget* modal) { click(button(modal, "btnCancelar")); });
        QCOMPARE(id, -1);

        id = withModal([] { return frmProduto->Selecionar(); }, [](QWidget* modal) {
            typeAndLeave(edit(modal, "edtBuscaCod"), "999");
            QCOMPARE(gridIds(modal), QList<int>());
            // Double-clicking row 0 of an empty grid picks nothing and leaves the picker open, so
            // the result is still -1.
            doubleClickRow(modal, "dbGrid", 0);
            QVERIFY(modal->isVisible());
        });
        QCOMPARE(id, -1);
        // Cleared before cleanup destroys m_frm, so the global never points at a deleted form in
        // later tests.
        frmProduto = nullptr;
    }

    // Outside picking, a double-click opens the record.
    void doubleClickOpensRecord()
    {
        openRecord(form(), condicionador);
        QCOMPARE(currentPage(form())->objectName(), QStringLiteral("pgCadastro"));
        QCOMPARE(box("edtDescricao")->text(), QStringLiteral("CONDICIONADOR"));
        // The seeded products have no LUCRO, since addProduct never sets it, so the margin box
        // shows empty.
        QCOMPARE(box("edtLucro")->text(), QString());
        QVERIFY(m_frm->isVisible());
    }
};

// Qt Test creates the application and runs each private slot, and each data row, between init and
// cleanup.
QTEST_MAIN(TestProduto)
#include "tst_produto.moc"
