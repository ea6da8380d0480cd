// The registry form base over CLIENTE, driven through its widgets against a
// fresh database: modes of the record page, saving and deleting, refused
// writes, searches, the person-type rule, and the customer's credit and
// purchase-history pages.

#include "tests/registries/RegistryFixtures.h"
#include "tests/support/TestDatabase.h"

#include "session/Tdm.h"
#include "ui/Bind.h"
#include "ui/MaskBinding.h"
#include "ui/MessageService.h"
#include "ui/RowStyle.h"

#include <QCheckBox>
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <memory>

using namespace reg;

namespace {

// The record-page controls whose enabled state must equal the mode's campos flag. edtCodigo is
// left out because checkMode expects it disabled in every mode.
const char* const RecordControls[] = {"edtFantasia", "edtRazaoSocial", "edtCnpj",   "cbInativo",  "edtObs",
                                      "edtDDD",      "edtTelefone",    "edtEmail",  "edtEndereco", "edtNumero",
                                      "edtCidade",   "edtBairro",      "edtEstado", "edtCEP",      "cbTipo"};

} // namespace

// Each test builds its own session, message recorder and customer form through start(), and
// cleanup() tears them down, so nothing carries from one test to the next.
class TestFrmBasico : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSession> m_session;
    // Records each message the form shows and supplies the scripted answer to confirmations. Tests
    // queue an answer with answerNext before the click that asks, or set a default for all of
    // them.
    std::unique_ptr<RecordingMessageService> m_msg;
    std::unique_ptr<TfrmClienteTeste> m_frm;

    FbConnection& db() { return m_session->connection(); }
    // Reads one value straight from the database, so the tests check what was really written
    // rather than what the form shows.
    QVariant cell(const QString& sql) { return scalar(db(), sql); }

    // Three customers and one inactive; the next new key is 100.
    void addCustomers()
    {
        // Customer 3 has a NULL TIPO and doubled quotes to store D'AVILA. Customer 4 is the only
        // one with INATIVO 'T', and "ana" also matches it inside MARIANA.
        m_session->exec(QStringLiteral(
            "INSERT INTO CLIENTE (ID, FANTASIA, RAZAOSOCIAL, CNPJ, TIPO, INATIVO) "
            "VALUES (1, 'ANA CABELEIREIRA', 'ANA MARIA SILVA', '12345678909', 'PF', 'F')"));
        m_session->exec(QStringLiteral(
            "INSERT INTO CLIENTE (ID, FANTASIA, RAZAOSOCIAL, CNPJ, TIPO, INATIVO) "
            "VALUES (2, 'BETO AUTO', 'ROBERTO PECAS LTDA', '11222333000181', 'PJ', 'F')"));
        m_session->exec(QStringLiteral(
            "INSERT INTO CLIENTE (ID, FANTASIA, RAZAOSOCIAL, CNPJ, TIPO, INATIVO) "
            "VALUES (3, 'D''AVILA', 'CASA D''AVILA', '98765432100', NULL, 'F')"));
        m_session->exec(QStringLiteral(
            "INSERT INTO CLIENTE (ID, FANTASIA, RAZAOSOCIAL, CNPJ, TIPO, INATIVO) "
            "VALUES (4, 'MARIANA', 'MARIANA ANDRADE', '52998224725', 'PF', 'T')"));
        // The tests that expect ID 100 or read GEN_ID depend on this starting value.
        m_session->exec(QStringLiteral("ALTER SEQUENCE GEN_CLIENTE_ID RESTART WITH 99"));
    }

    void start(const QDateTime& now = TestSession::defaultNow())
    {
        // The session comes first because the inserts run through it. The form is built last,
        // after the four customers exist.
        m_session = std::make_unique<TestSession>(now);
        m_msg = std::make_unique<RecordingMessageService>();
        addCustomers();
        m_frm = std::make_unique<TfrmClienteTeste>();
        // Shown on screen, so focus changes, clicks and tab switches reach the widgets as they
        // would for a user.
        m_frm->show();
    }

    QWidget* form() { return m_frm.get(); }
    bool enabled(const char* name) { return child<QWidget>(form(), name)->isEnabled(); }
    void clickButton(const char* name) { click(button(form(), name)); }

    // Expected enabled state of the four buttons, in this order, followed by the shared state of
    // every control in RecordControls.
    struct Mode {
        bool novo, editar, gravar, deletar, campos;
    };
    void checkMode(const Mode& m)
    {
        QCOMPARE(enabled("btnNovo"), m.novo);
        QCOMPARE(enabled("btnEditar"), m.editar);
        QCOMPARE(enabled("btnGravar"), m.gravar);
        QCOMPARE(enabled("btnDeletar"), m.deletar);
        for (const char* name : RecordControls)
            QVERIFY2(enabled(name) == m.campos, name);
        // The key only ever comes from the generator, so its box is expected disabled in every
        // mode.
        QVERIFY(!enabled("edtCodigo"));
    }

private Q_SLOTS:
    void initTestCase() { keepLookupsLocal(); }
    void cleanup()
    {
        // Destroyed in the reverse order of creation, so the form goes before the message recorder
        // and the session whose database it reads.
        m_frm.reset();
        m_msg.reset();
        m_session.reset();
    }

    // The mode table of the record page, after each button.
    void modeTable_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<bool>("novo");
        QTest::addColumn<bool>("gravar");
        QTest::addColumn<bool>("deletar");
        QTest::addColumn<bool>("campos");
        QTest::addColumn<int>("state");
        // The state column holds ClientDataSet::State as an int, so the table stays plain data.
        const int inactive = int(ClientDataSet::State::Inactive), browse = int(ClientDataSet::State::Browse),
                  insert = int(ClientDataSet::State::Insert), edit = int(ClientDataSet::State::Edit);
        // Before any record is opened, the record dataset is inactive and the record fields are
        // off.
        QTest::newRow("criação") << QStringList{} << true << false << false << false << inactive;
        QTest::newRow("página Cadastro") << QStringList{"abrir"} << true << false << false << false << browse;
        QTest::newRow("Novo") << QStringList{"abrir", "btnNovo"} << false << true << false << true << insert;
        QTest::newRow("Editar") << QStringList{"abrir", "btnEditar"} << false << true << true << true << edit;
        QTest::newRow("Gravar") << QStringList{"abrir", "btnEditar", "btnGravar"} << true << false << false << false
                                << browse;
        // With the default Yes answer, Deletar deletes customer 2 (it has no orders) and ends in
        // browsing, as Gravar does.
        QTest::newRow("Deletar") << QStringList{"abrir", "btnEditar", "btnDeletar"} << true << false << false
                                 << false << browse;
        // Disabled buttons take no click.
        QTest::newRow("Gravar desativado") << QStringList{"abrir", "btnGravar", "btnDeletar"} << true << false
                                           << false << false << browse;
    }
    void modeTable()
    {
        QFETCH(QStringList, steps);
        start();
        // Yes is given to every confirmation asked during the steps.
        m_msg->setDefaultAnswer(true);
        for (const QString& step : steps) {
            // "abrir" opens customer 2 on the record page; every other step is the object name of
            // a button to click.
            if (step == QLatin1String("abrir"))
                openRecord(form(), 2);
            else
                clickButton(qPrintable(step));
        }
        QFETCH(bool, novo);
        QFETCH(bool, gravar);
        QFETCH(bool, deletar);
        QFETCH(bool, campos);
        QFETCH(int, state);
        // "Editar" is expected enabled after every step list, which is why the table has no column
        // for it.
        checkMode({novo, true, gravar, deletar, campos});
        // The dataset state is compared as well as the buttons, so a mode with the right buttons
        // but the wrong state still fails.
        QCOMPARE(int(m_frm->cdsCadastro->state()), state);
    }

    // "Novo" takes the key from the generator; "Gravar" writes what was
    // typed (names in upper case, masks applied) and shows the list again
    // on the new row.
    void newRecordIsWritten()
    {
        start();
        openRecord(form(), 1);
        clickButton("btnNovo");
        // The generator restarted at 99 hands out 100 as the first new key.
        QCOMPARE(edit(form(), "edtCodigo")->text(), QStringLiteral("100"));
        retype(edit(form(), "edtFantasia"), QStringLiteral("Loja Nova"));
        retype(edit(form(), "edtRazaoSocial"), QStringLiteral("Loja Nova Comércio Ltda"));
        retype(edit(form(), "edtDDD"), QStringLiteral("11"));
        retype(edit(form(), "edtTelefone"), QStringLiteral("912345678"));
        retype(edit(form(), "edtEmail"), QStringLiteral("contato@lojanova.com.br"));
        retype(edit(form(), "edtEndereco"), QStringLiteral("Rua das Flores"));
        retype(edit(form(), "edtCidade"), QStringLiteral("São Paulo"));
        // Focus comes first so the key clicks land in the notes box. Focus leaves afterwards, as a
        // user's would, before Gravar.
        child<QPlainTextEdit>(form(), "edtObs")->setFocus();
        QTest::keyClicks(child<QPlainTextEdit>(form(), "edtObs"), "cliente desde 2020");
        focusOut(child<QPlainTextEdit>(form(), "edtObs"));
        clickButton("btnGravar");

        // Any message shown means the save failed or warned; the texts are printed when this check
        // fails.
        QVERIFY2(m_msg->shown().isEmpty(), qPrintable(m_msg->texts().join(QLatin1Char('\n'))));
        QCOMPARE(cell("SELECT FANTASIA FROM CLIENTE WHERE ID = 100").toString(), QStringLiteral("LOJA NOVA"));
        QCOMPARE(cell("SELECT RAZAOSOCIAL FROM CLIENTE WHERE ID = 100").toString(),
                 QStringLiteral("LOJA NOVA COMÉRCIO LTDA"));
        QCOMPARE(cell("SELECT DDD FROM CLIENTE WHERE ID = 100").toString(), QStringLiteral("11"));
        // Nine typed digits come back as 91234-5678, so the phone is stored with the mask's dash.
        // The document, by contrast, is stored as digits only (see typeBoxSwitchesRule).
        QCOMPARE(cell("SELECT TELEFONE FROM CLIENTE WHERE ID = 100").toString(), QStringLiteral("91234-5678"));
        QCOMPARE(cell("SELECT EMAIL FROM CLIENTE WHERE ID = 100").toString(),
                 QStringLiteral("contato@lojanova.com.br"));
        QCOMPARE(cell("SELECT ENDERECO FROM CLIENTE WHERE ID = 100").toString(), QStringLiteral("RUA DAS FLORES"));
        // The city keeps its typed case and the e-mail stays lower case, while the name and street
        // fields were upper-cased.
        QCOMPARE(cell("SELECT CIDADE FROM CLIENTE WHERE ID = 100").toString(), QStringLiteral("São Paulo"));
        QCOMPARE(cell("SELECT OBS FROM CLIENTE WHERE ID = 100").toString(), QStringLiteral("cliente desde 2020"));
        // The box was never clicked: the database's default.
        QCOMPARE(cell("SELECT TRIM(INATIVO) FROM CLIENTE WHERE ID = 100").toString(), QStringLiteral("F"));
        // GEN_ID with increment 0 reads the generator without moving it, so 100 means "Novo" drew
        // exactly one key.
        QCOMPARE(cell("SELECT GEN_ID(GEN_CLIENTE_ID, 0) FROM RDB$DATABASE").toInt(), 100);

        // After saving, the form is back on the list page with the new row current, and the mode
        // is browsing again.
        QCOMPARE(currentPage(form()), child<QWidget>(form(), "pgConsulta"));
        QVERIFY(gridIds(form()).contains(100));
        QCOMPARE(m_frm->cdsLista->asInteger("ID"), 100);
        checkMode({true, true, false, false, false});
    }

    // "Editar" then "Gravar" changes the row; the INATIVO box writes the
    // flag and the list shows the row in bold.
    void editIsWritten()
    {
        start();
        openRecord(form(), 2);
        // Customer 2 starts with INATIVO 'F', so one click ticks the box.
        QVERIFY(!child<QCheckBox>(form(), "cbInativo")->isChecked());
        clickButton("btnEditar");
        retype(edit(form(), "edtFantasia"), QStringLiteral("beto autopeças"));
        click(child<QCheckBox>(form(), "cbInativo"));
        clickButton("btnGravar");

        QVERIFY2(m_msg->shown().isEmpty(), qPrintable(m_msg->texts().join(QLatin1Char('\n'))));
        // Only the edited fields change; RAZAOSOCIAL keeps its stored text.
        QCOMPARE(cell("SELECT FANTASIA FROM CLIENTE WHERE ID = 2").toString(), QStringLiteral("BETO AUTOPEÇAS"));
        QCOMPARE(cell("SELECT TRIM(INATIVO) FROM CLIENTE WHERE ID = 2").toString(), QStringLiteral("T"));
        QCOMPARE(cell("SELECT RAZAOSOCIAL FROM CLIENTE WHERE ID = 2").toString(),
                 QStringLiteral("ROBERTO PECAS LTDA"));
        const int row = gridRowOf(form(), "dbGrid", 2);
        // The row state of the grid row holding customer 2 decides its style. Customer 1 is
        // checked as Normal for contrast.
        QVERIFY(m_frm->dbGridDrawColumnCell(row) == RowState::Inactive);
        QVERIFY(m_frm->dbGridDrawColumnCell(gridRowOf(form(), "dbGrid", 1)) == RowState::Normal);
        // Column 1 of that row is drawn in bold, which is the visible effect of the inactive
        // state.
        QVERIFY(gridModel(form(), "dbGrid")->data(gridModel(form(), "dbGrid")->index(row, 1), Qt::FontRole)
                    .value<QFont>()
                    .bold());

        // Editing again shows the stored flag; unticking writes "F".
        openRecord(form(), 2);
        clickButton("btnEditar");
        // The row was reopened and reread, so the ticked box reflects the value stored by the
        // previous Gravar.
        QVERIFY(child<QCheckBox>(form(), "cbInativo")->isChecked());
        click(child<QCheckBox>(form(), "cbInativo"));
        clickButton("btnGravar");
        QCOMPARE(cell("SELECT TRIM(INATIVO) FROM CLIENTE WHERE ID = 2").toString(), QStringLiteral("F"));
    }

    void deleteAsksFirst_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("Sim") << true;
        QTest::newRow("Não") << false;
    }
    void deleteAsksFirst()
    {
        QFETCH(bool, yes);
        start();
        openRecord(form(), 3);
        clickButton("btnEditar");
        // The answer must be queued before the click, because the confirmation is asked during it.
        m_msg->answerNext(yes);
        clickButton("btnDeletar");
        QCOMPARE(m_msg->texts(), QStringList{QStringLiteral("Deseja realmente excluir o registro selecionado?")});
        QCOMPARE(m_msg->shown().first().kind, MessageService::Kind::Confirmation);
        // Customer 3 has no orders, so Yes removes the row and No leaves it.
        QCOMPARE(cell("SELECT COUNT(*) FROM CLIENTE WHERE ID = 3").toInt(), yes ? 0 : 1);
        if (yes) {
            QVERIFY(!gridIds(form()).contains(3));
            QCOMPARE(currentPage(form()), child<QWidget>(form(), "pgConsulta"));
            checkMode({true, true, false, false, false});
        } else {
            // No keeps the edit going: the dataset stays in Edit, with Gravar and Deletar on.
            QCOMPARE(m_frm->cdsCadastro->state(), ClientDataSet::State::Edit);
            checkMode({false, true, true, true, true});
        }
    }

    // A save the database refuses keeps the typed record on screen, in its
    // mode, and says why; nothing is written.
    void refusedSaveKeepsRecord_data()
    {
        QTest::addColumn<bool>("novo");
        QTest::newRow("linha alterada por outra estação") << false;
        QTest::newRow("chave já usada") << true;
    }
    void refusedSaveKeepsRecord()
    {
        QFETCH(bool, novo);
        start();
        openRecord(form(), 2);
        if (novo) {
            m_session->exec(QStringLiteral("ALTER SEQUENCE GEN_CLIENTE_ID RESTART WITH 0")); // next key: 1, taken
            clickButton("btnNovo");
        } else {
            clickButton("btnEditar");
            // The update lands after Editar read the row, so the form's copy is stale when Gravar
            // writes it.
            m_session->exec(QStringLiteral("UPDATE CLIENTE SET TELEFONE = '3333-4444' WHERE ID = 2"));
        }
        retype(edit(form(), "edtFantasia"), QStringLiteral("NOME DIGITADO"));
        clickButton("btnGravar");

        QCOMPARE(m_msg->shown().size(), 1);
        QCOMPARE(m_msg->shown().first().kind, MessageService::Kind::Plain);
        // Exactly one plain message is expected: the fixed prefix followed by the database's
        // reason, which must not be empty.
        QVERIFY2(m_msg->lastText().startsWith(QStringLiteral("Erro ao gravar os dados: ")), qPrintable(m_msg->lastText()));
        QVERIFY(m_msg->lastText().size() > QStringLiteral("Erro ao gravar os dados: ").size());
        // The form stays on the record page with the typed text, so nothing the user entered is
        // lost.
        QCOMPARE(currentPage(form()), child<QWidget>(form(), "pgCadastro"));
        QCOMPARE(edit(form(), "edtFantasia")->text(), QStringLiteral("NOME DIGITADO"));
        QVERIFY(m_frm->cdsCadastro->isEditing());
        // Deletar is off only for the unsaved new record, matching the Novo row of the mode table.
        checkMode({false, true, true, !novo, true});
        QCOMPARE(cell("SELECT COUNT(*) FROM CLIENTE WHERE FANTASIA = 'NOME DIGITADO'").toInt(), 0);
        if (!novo)
            QCOMPARE(cell("SELECT TELEFONE FROM CLIENTE WHERE ID = 2").toString(), QStringLiteral("3333-4444"));

        // Closing discards it without writing.
        clickButton("btnCancelar");
        // btnCancelar closes the dialog as Rejected and drops the pending change, so still nothing
        // is written.
        QCOMPARE(m_frm->result(), int(QDialog::Rejected));
        QVERIFY(!m_frm->cdsCadastro->isEditing());
        QVERIFY(!m_frm->cdsCadastro->hasChanges());
        QCOMPARE(cell("SELECT COUNT(*) FROM CLIENTE WHERE FANTASIA = 'NOME DIGITADO'").toInt(), 0);
        // Opened again, the screen is browsing, as the first time.
        m_frm->show();
        checkMode({true, true, false, false, false});
    }

    // A deletion the database refuses (the customer has an order) brings
    // the row back, says why in Portuguese, and the page returns to browsing:
    // another customer picked afterwards is shown.
    void refusedDeleteRestoresRow()
    {
        start();
        // An order referencing customer 2 makes the database refuse the delete.
        m_session->exec(QStringLiteral("INSERT INTO PEDIDO (ID, ID_CLIENTE, DATA) VALUES (1, 2, CURRENT_DATE)"));
        openRecord(form(), 2);
        clickButton("btnEditar");
        m_msg->answerNext(true);
        clickButton("btnDeletar");

        // Two messages: the confirmation answered Yes, then the error.
        QCOMPARE(m_msg->shown().size(), 2);
        QCOMPARE(m_msg->shown().last().kind, MessageService::Kind::Plain);
        QCOMPARE(m_msg->lastText(), QStringLiteral("Erro ao excluir o registro: O registro não pode ser excluído "
                                                   "porque há pedidos ligados a ele."));
        QCOMPARE(cell("SELECT COUNT(*) FROM CLIENTE WHERE ID = 2").toInt(), 1);
        // The record dataset again holds exactly one row, the restored one, with its stored values
        // and no pending change.
        QCOMPARE(m_frm->cdsCadastro->rowCount(), 1);
        QCOMPARE(m_frm->cdsCadastro->asString("FANTASIA"), QStringLiteral("BETO AUTO"));
        QCOMPARE(edit(form(), "edtFantasia")->text(), QStringLiteral("BETO AUTO"));
        QVERIFY(!m_frm->cdsCadastro->isEditing());
        QVERIFY(!m_frm->cdsCadastro->hasChanges());
        checkMode({true, true, false, false, false});
        clickTab(form(), "pgConsulta");
        openRecord(form(), 1);
        // Still two messages: opening another record asks nothing, because no edit is pending
        // after the refusal.
        QCOMPARE(m_msg->shown().size(), 2);
        QCOMPARE(edit(form(), "edtFantasia")->text(), QStringLiteral("ANA CABELEIREIRA"));
    }

    // The close button (and the window's close box) drops a pending edit.
    void closingCancelsEdit()
    {
        start();
        openRecord(form(), 1);
        clickButton("btnEditar");
        retype(edit(form(), "edtFantasia"), QStringLiteral("NAO GRAVAR"));
        // Leaving the box passes the typed text on, so there is a real unsaved change for close()
        // to drop.
        focusOut(edit(form(), "edtFantasia"));
        QVERIFY(m_frm->cdsCadastro->isEditing());
        // Closing must leave the dataset browsing and the stored name unchanged.
        m_frm->close();
        QVERIFY(!m_frm->isVisible());
        QCOMPARE(m_frm->cdsCadastro->state(), ClientDataSet::State::Browse);
        QCOMPARE(cell("SELECT FANTASIA FROM CLIENTE WHERE ID = 1").toString(), QStringLiteral("ANA CABELEIREIRA"));
    }

    // The record page reloads the row each time it is shown, except while
    // a record is being typed: that stays until saved or the window closes.
    void recordPageReloads()
    {
        start();
        openRecord(form(), 1);
        // The row is changed behind the form's back, as another workstation would change it.
        m_session->exec(QStringLiteral("UPDATE CLIENTE SET FANTASIA = 'ANA STUDIO' WHERE ID = 1"));
        clickTab(form(), "pgConsulta");
        // Showing the record page again rereads the row, so the new name appears.
        clickTab(form(), "pgCadastro");
        QCOMPARE(edit(form(), "edtFantasia")->text(), QStringLiteral("ANA STUDIO"));

        clickButton("btnEditar");
        retype(edit(form(), "edtFantasia"), QStringLiteral("EM EDICAO"));
        focusOut(edit(form(), "edtFantasia"));
        // Going to the credit page and back must not reread the row while it is being edited.
        clickTab(form(), "pgCrediario");
        clickTab(form(), "pgCadastro");
        QCOMPARE(edit(form(), "edtFantasia")->text(), QStringLiteral("EM EDICAO"));
        QVERIFY(m_frm->cdsCadastro->isEditing());
        clickButton("btnGravar");
        QCOMPARE(cell("SELECT FANTASIA FROM CLIENTE WHERE ID = 1").toString(), QStringLiteral("EM EDICAO"));
    }

    // Searches filter the loaded rows: the name anywhere in the trade or
    // legal name (typed text upper-cased, quotes kept), the document exact;
    // a document box left empty keeps the name filter.
    void searches_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("documento");
        QTest::addColumn<QList<int>>("ids");
        // With no filter, all four customers are listed in key order.
        QTest::newRow("sem filtro") << "" << "" << QList<int>{1, 2, 3, 4};
        // "ana" is upper-cased and matched anywhere in the name: ANA CABELEIREIRA and MARIANA.
        QTest::newRow("parte do nome, minúsculas") << "ana" << "" << QList<int>{1, 4};
        // "roberto" appears only in the legal name ROBERTO PECAS LTDA.
        QTest::newRow("só na razão social") << "roberto" << "" << QList<int>{2};
        // The quote stays in the search text and matches D'AVILA.
        QTest::newRow("com aspas") << "d'avila" << "" << QList<int>{3};
        QTest::newRow("nenhum") << "xyz" << "" << QList<int>{};
        QTest::newRow("documento exato") << "" << "11222333000181" << QList<int>{2};
        // Thirteen of customer 2's fourteen digits match nothing, so the document must be equal,
        // not a prefix.
        QTest::newRow("documento incompleto") << "" << "1122233300018" << QList<int>{};
        // Both 1 and 4 match "ana", but only customer 1 has this document.
        QTest::newRow("documento substitui o nome") << "ana" << "12345678909" << QList<int>{1};
    }
    void searches()
    {
        QFETCH(QString, nome);
        QFETCH(QString, documento);
        QFETCH(QList<int>, ids);
        start();
        // The grid must list exactly these IDs in this order, and a search shows no message.
        search(form(), nome, documento);
        QCOMPARE(gridIds(form()), ids);
        QVERIFY(m_msg->shown().isEmpty());
    }

    // An emptied name box lifts the filter; "Limpar Filtros" lifts any and
    // empties both boxes, leaving "EXIBIR INATIVOS" alone; the list reload
    // of the "Consulta" page keeps the filter.
    void clearingFilters()
    {
        start();
        // Leaving the box is what applies the filter.
        typeAndLeave(edit(form(), "edtBuscaFantasia"), QStringLiteral("ana"));
        QCOMPARE(gridIds(form()), (QList<int>{1, 4}));
        clickTab(form(), "pgCadastro");
        // A round trip through the record page reloads the list, and the filter must survive it.
        clickTab(form(), "pgConsulta");
        QCOMPARE(gridIds(form()), (QList<int>{1, 4}));
        // Emptying the name box and leaving it lists all four customers again.
        typeAndLeave(edit(form(), "edtBuscaFantasia"), QString());
        QCOMPARE(gridIds(form()), (QList<int>{1, 2, 3, 4}));

        typeAndLeave(edit(form(), "edtBuscaCnpj"), QStringLiteral("98765432100"));
        QCOMPARE(gridIds(form()), QList<int>{3});
        // Ticks "EXIBIR INATIVOS", which "Limpar Filtros" must then leave ticked.
        click(child<QCheckBox>(form(), "cbExibirInativo"));
        clickButton("btnLimparFiltros");
        // After the clear, the document filter is gone too, and all four rows show.
        QCOMPARE(gridIds(form()), (QList<int>{1, 2, 3, 4}));
        QVERIFY(edit(form(), "edtBuscaFantasia")->text().isEmpty());
        QVERIFY(edit(form(), "edtBuscaCnpj")->text().isEmpty());
        QVERIFY(child<QCheckBox>(form(), "cbExibirInativo")->isChecked());
    }

    // Captions and the document mask follow the person type, when the
    // record is shown and when the type box is left.
    void typeRule_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("documento");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("razao");
        QTest::addColumn<QString>("mascara");
        QTest::addColumn<QString>("mostrado");
        // The mask texts as MaskBinding reports them, with the punctuation escaped by backslashes.
        const QString cpf = QStringLiteral("999\\.999\\.999\\-99;0;_");
        const QString cnpj = QStringLiteral("99\\.999\\.999\\/9999\\-99;0;_");
        QTest::newRow("PF") << 1 << "CPF" << "NOME" << "NOME COMPLETO" << cpf << "123.456.789-09";
        QTest::newRow("PJ") << 2 << "CNPJ" << "FANTASIA" << "RAZÃO SOCIAL" << cnpj << "11.222.333/0001-81";
        // Customer 3's NULL type gets the company captions and mask. Its eleven digits fill the
        // first eleven places, and the remaining places show the blank character.
        QTest::newRow("vazio") << 3 << "CNPJ" << "FANTASIA" << "RAZÃO SOCIAL" << cnpj << "98.765.432/100_-__";
    }
    void typeRule()
    {
        QFETCH(int, id);
        start();
        openRecord(form(), id);
        QFETCH(QString, documento);
        QFETCH(QString, nome);
        QFETCH(QString, razao);
        QFETCH(QString, mascara);
        QFETCH(QString, mostrado);
        QCOMPARE(child<QLabel>(form(), "lblCpfCnpj")->text(), documento);
        QCOMPARE(child<QLabel>(form(), "lblNomeFantasia")->text(), nome);
        QCOMPARE(child<QLabel>(form(), "lblRazaoSocial")->text(), razao);
        // qobject_cast yields null unless the document box is bound through a MaskBinding, and
        // QVERIFY stops the test before it is used.
        auto* doc = qobject_cast<MaskBinding*>(bindingOf(edit(form(), "edtCnpj")));
        QVERIFY(doc);
        QCOMPARE(doc->editMaskText(), mascara);
        // displayText is the masked view; the stored value stays digits only.
        QCOMPARE(edit(form(), "edtCnpj")->displayText(), mostrado);
    }

    // "Novo" after viewing a person starts with the company mask, so either
    // document can be typed; the digits then choose the type.
    void newRowAfterAPersonTakesACnpj()
    {
        start();
        openRecord(form(), 1); // PF
        // Customer 1 is a person, yet the new record starts with the CNPJ mask and caption.
        clickButton("btnNovo");
        auto* doc = qobject_cast<MaskBinding*>(bindingOf(edit(form(), "edtCnpj")));
        QCOMPARE(doc->editMaskText(), QStringLiteral("99\\.999\\.999\\/9999\\-99;0;_"));
        QCOMPARE(child<QLabel>(form(), "lblCpfCnpj")->text(), QStringLiteral("CNPJ"));
    }

    // Picking the other type in the box writes TIPO and switches captions
    // and mask at once; the digits stay the stored value.
    void typeBoxSwitchesRule()
    {
        start();
        openRecord(form(), 2); // PJ
        clickButton("btnEditar");
        auto* tipo = child<QComboBox>(form(), "cbTipo");
        // Key Up moves to the item above, so PF sits before PJ in the box.
        QTest::keyClick(tipo, Qt::Key_Up); // PJ -> PF
        QCOMPARE(tipo->currentText(), QStringLiteral("PF"));
        // The document and legal-name captions have already changed while the box still has focus.
        QCOMPARE(child<QLabel>(form(), "lblCpfCnpj")->text(), QStringLiteral("CPF"));
        QCOMPARE(child<QLabel>(form(), "lblRazaoSocial")->text(), QStringLiteral("NOME COMPLETO"));
        // The trade-name caption is checked only after leaving the box.
        focusOut(tipo);
        QCOMPARE(child<QLabel>(form(), "lblNomeFantasia")->text(), QStringLiteral("NOME"));
        // These are customer 4's digits. The save below raises no message even though another
        // customer holds the same document.
        retype(edit(form(), "edtCnpj"), QStringLiteral("52998224725"));
        QCOMPARE(edit(form(), "edtCnpj")->displayText(), QStringLiteral("529.982.247-25"));
        clickButton("btnGravar");
        QVERIFY2(m_msg->shown().isEmpty(), qPrintable(m_msg->texts().join(QLatin1Char('\n'))));
        QCOMPARE(cell("SELECT TIPO FROM CLIENTE WHERE ID = 2").toString(), QStringLiteral("PF"));
        // TRIM strips the column's padding; the stored document carries no mask punctuation.
        QCOMPARE(cell("SELECT TRIM(CNPJ) FROM CLIENTE WHERE ID = 2").toString(), QStringLiteral("52998224725"));
    }

    // Open installments: state and days in arrears by due date (against
    // the database's date), colour through the one mapping.
    void creditRowByDueDate_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("diasAtraso");
        QTest::addColumn<int>("state");
        QTest::newRow("vence hoje") << 0 << 0 << int(RowState::DueToday);
        QTest::newRow("venceu ontem") << -1 << 0 << int(RowState::Overdue);
        QTest::newRow("venceu anteontem") << -2 << 1 << int(RowState::Overdue);
        QTest::newRow("venceu há 30 dias") << -30 << 29 << int(RowState::Overdue);
        QTest::newRow("vence amanhã") << 1 << 0 << int(RowState::Normal);
    }
    void creditRowByDueDate()
    {
        QFETCH(int, offset);
        // The workstation's day is the database's day here.
        start(QDateTime(QDate::currentDate(), QTime(10, 0)));
        // ID_EMPRESA 1 with ORIGEM 'CLI' ties this receivable to customer 1 without any order.
        m_session->exec(QStringLiteral("INSERT INTO CONTA (ID, DESCRICAO, ID_EMPRESA, TIPO, ORIGEM) "
                                       "VALUES (10, 'CORTE E ESCOVA', 1, 'R', 'CLI')"));
        // The due date is offset days from the database's date, so each row lands on a fixed day
        // relative to today.
        m_session->exec(QStringLiteral("INSERT INTO PARCELA (ID, ID_CONTA, VALOR, DATA_VENC) "
                                       "VALUES (20, 10, 80.50, DATEADD(%1 DAY TO CURRENT_DATE))")
                            .arg(offset));
        openRecord(form(), 1);
        // The credit tab is visible for an opened record, and its grid is filled when the tab is
        // clicked.
        QVERIFY(tabVisible(form(), "pgCrediario"));
        clickTab(form(), "pgCrediario");
        QCOMPARE(m_frm->cdsParcelasAberto->rowCount(), 1);
        QFETCH(int, diasAtraso);
        QFETCH(int, state);
        // Days in arrears trail the days past due by one. Due 30 days ago gives 29, and due
        // yesterday gives 0 while the row is already Overdue.
        QCOMPARE(m_frm->cdsParcelasAberto->asInteger("DIAS_ATRASO"), diasAtraso);
        QCOMPARE(m_frm->cdsParcelasAberto->asString("FATURA"), QStringLiteral("CORTE E ESCOVA"));
        // A receivable ('R') is listed as ENTRADA.
        QCOMPARE(m_frm->cdsParcelasAberto->asString("MOVIMENTACAO"), QStringLiteral("ENTRADA"));
        QCOMPARE(int(m_frm->dbClienteDrawColumnCell(0)), state);
        DataSetTableModel* grid = gridModel(form(), "dbCliente");
        // Every column of the row gets the style rowStyle gives for its state, so no column is
        // coloured differently.
        for (int col = 0; col < grid->columnCount(); ++col)
            QVERIFY(grid->styleAt(0, col) == rowStyle(RowState(state)));
        QVERIFY(m_msg->shown().isEmpty());
    }

    // The customer's open installments come through his orders and through
    // accounts that name him; settled ones and other customers' do not.
    // Their sum is the balance due; "Baixar" stays disabled for now.
    void creditPageListsOpenInstallments()
    {
        // Today at 10:00, so the workstation's day and CURRENT_DATE agree.
        start(QDateTime(QDate::currentDate(), QTime(10, 0)));
        m_session->exec(QStringLiteral("INSERT INTO PEDIDO (ID, ID_CLIENTE, DATA) VALUES (7, 1, CURRENT_DATE)"));
        m_session->exec(QStringLiteral("INSERT INTO PEDIDO (ID, ID_CLIENTE, DATA) VALUES (8, 2, CURRENT_DATE)"));
        m_session->exec(QStringLiteral("INSERT INTO CONTA (ID, DESCRICAO, ID_EMPRESA, ID_PEDIDO, TIPO, ORIGEM) "
                                       "VALUES (10, 'PEDIDO 7', 1, 7, 'R', 'CLI')"));
        m_session->exec(QStringLiteral("INSERT INTO CONTA (ID, DESCRICAO, ID_EMPRESA, TIPO, ORIGEM) "
                                       "VALUES (11, 'AVULSA', 1, 'R', 'CLI')"));
        m_session->exec(QStringLiteral("INSERT INTO CONTA (ID, DESCRICAO, ID_EMPRESA, ID_PEDIDO, TIPO, ORIGEM) "
                                       "VALUES (12, 'PEDIDO 8', 2, 8, 'R', 'CLI')"));
        // A payable whose supplier key happens to equal the customer's.
        m_session->exec(QStringLiteral("INSERT INTO CONTA (ID, DESCRICAO, ID_EMPRESA, TIPO, ORIGEM) "
                                       "VALUES (13, 'FORNECEDOR', 1, 'P', 'FOR')"));
        // Inserts one installment due dias days from the database's date. A paid one gets today's
        // payment date and status 'PG'; an open one gets NULL in both.
        auto parcela = [this](int id, int conta, const char* valor, int dias, bool paga) {
            m_session->exec(QStringLiteral("INSERT INTO PARCELA (ID, ID_CONTA, VALOR, DATA_VENC, DATA_PAGTO, STATUS) "
                                           "VALUES (%1, %2, %3, DATEADD(%4 DAY TO CURRENT_DATE), %5, %6)")
                                .arg(id)
                                .arg(conta)
                                .arg(QLatin1String(valor))
                                .arg(dias)
                                .arg(paga ? QStringLiteral("CURRENT_DATE") : QStringLiteral("NULL"))
                                .arg(paga ? QStringLiteral("'PG'") : QStringLiteral("NULL")));
        };
        // Through order 7 of customer 1, open, due in 30 days: listed.
        parcela(21, 10, "100.00", 30, false);
        // Paid: not listed.
        parcela(22, 10, "100.00", -5, true);
        // Through account 11, which names customer 1 without an order: listed.
        parcela(23, 11, "150.25", -3, false);
        // Through customer 2's order: shown only on his page.
        parcela(24, 12, "999.00", 0, false);
        // The payable whose ID_EMPRESA is also 1: not listed for the customer.
        parcela(25, 13, "500.00", 0, false);

        openRecord(form(), 1);
        clickTab(form(), "pgCrediario");
        // Installment 23, due three days ago, comes before 21, due in thirty.
        QCOMPARE(gridIds(form(), "dbCliente"), (QList<int>{23, 21}));
        // 150.25 + 100.00 = 250.25, so the aggregate is 25025 cents.
        QCOMPARE(m_frm->cdsParcelasAberto->aggregateValue("VALOR_TOTAL").value<Decimal>(), Decimal::fromCents(25025));
        // The balance is shown as currency, with a leading space and a comma as the decimal
        // separator.
        QCOMPARE(edit(form(), "edtSaldoDevedor")->text(), QStringLiteral(" R$ 250,25"));
        QVERIFY(button(form(), "btnReceber")->isEnabled());
        QVERIFY(edit(form(), "edtEmAtraso")->text().isEmpty());

        // Another customer's record shows only his.
        clickTab(form(), "pgConsulta");
        openRecord(form(), 2);
        clickTab(form(), "pgCrediario");
        // Customer 2 sees only installment 24, and a 999.00 balance.
        QCOMPARE(gridIds(form(), "dbCliente"), QList<int>{24});
        QCOMPARE(edit(form(), "edtSaldoDevedor")->text(), QStringLiteral(" R$ 999,00"));
        QVERIFY(m_msg->shown().isEmpty());
    }

    // Every item of every order of the customer; emitted ones marked.
    void historyPageListsItems()
    {
        start();
        m_session->exec(QStringLiteral("INSERT INTO PRODUTO (ID, DESCRICAO, MARCA, EAN) VALUES (1, 'SHAMPOO', 'ACME', '7891234567895')"));
        m_session->exec(QStringLiteral("INSERT INTO PRODUTO (ID, DESCRICAO) VALUES (2, 'CORTE')"));
        // Order 7 is emitted ('T') and order 8 is not; order 9 belongs to customer 2.
        m_session->exec(QStringLiteral("INSERT INTO PEDIDO (ID, ID_CLIENTE, DATA, DATA_EMISS, EMITIDO) "
                                       "VALUES (7, 1, '2026-12-01', '2026-12-02', 'T')"));
        m_session->exec(QStringLiteral("INSERT INTO PEDIDO (ID, ID_CLIENTE, DATA) VALUES (8, 1, '2026-12-10')"));
        m_session->exec(QStringLiteral("INSERT INTO PEDIDO (ID, ID_CLIENTE, DATA) VALUES (9, 2, '2026-12-10')"));
        m_session->exec(QStringLiteral("INSERT INTO ITENS_PEDIDO (ID, ID_PEDIDO, ID_PRODUTO, VALORUNIT, QTDE, VALORTOTAL) "
                                       "VALUES (1, 7, 1, 25.90, 2, 51.80)"));
        m_session->exec(QStringLiteral("INSERT INTO ITENS_PEDIDO (ID, ID_PEDIDO, ID_PRODUTO, VALORUNIT, QTDE, VALORTOTAL) "
                                       "VALUES (2, 7, 2, 40, 1, 40)"));
        m_session->exec(QStringLiteral("INSERT INTO ITENS_PEDIDO (ID, ID_PEDIDO, ID_PRODUTO, VALORUNIT, QTDE, VALORTOTAL) "
                                       "VALUES (3, 8, 2, 40, 1, 40)"));
        m_session->exec(QStringLiteral("INSERT INTO ITENS_PEDIDO (ID, ID_PEDIDO, ID_PRODUTO, VALORUNIT, QTDE, VALORTOTAL) "
                                       "VALUES (4, 9, 1, 25.90, 1, 25.90)"));
        openRecord(form(), 1);
        QVERIFY(tabVisible(form(), "pgHistorico"));
        clickTab(form(), "pgHistorico");

        ClientDataSet* vendas = m_frm->cdsVendas;
        // Three items: two of order 7 and one of order 8. Order 9's item belongs to customer 2 and
        // is not listed.
        QCOMPARE(vendas->rowCount(), 3);
        QMap<QString, int> emitted;
        for (int row = 0; row < vendas->rowCount(); ++row) {
            // Order number and description together name each item uniquely here, so the map holds
            // one state per item.
            const QString key = vendas->rowValue(row, "NUM_PEDIDO").toString() + QLatin1Char('/')
                                + vendas->rowValue(row, "DESCRICAO").toString();
            emitted[key] = int(m_frm->dbGridHistoricoDrawColumnCell(row));
        }
        // The -1 default makes a missing item fail instead of matching by accident.
        QCOMPARE(emitted.value("7/SHAMPOO", -1), int(RowState::Emitted));
        QCOMPARE(emitted.value("7/CORTE", -1), int(RowState::Emitted));
        QCOMPARE(emitted.value("8/CORTE", -1), int(RowState::Normal));
        // The grid row found by description is also read as a dataset row, so the grid must keep
        // the dataset's order.
        const int shampoo = gridRowOf(form(), "dbGridHistorico", QStringLiteral("SHAMPOO"), "DESCRICAO");
        // 25.90 × 2 = 51.80, held as 5180 cents.
        QCOMPARE(vendas->rowValue(shampoo, "VALORTOTAL").value<Decimal>().cents(), 5180);
        // The EAN comes from the product row, joined into the sale row.
        QCOMPARE(vendas->rowValue(shampoo, "EAN").toString(), QStringLiteral("7891234567895"));
        QVERIFY(gridModel(form(), "dbGridHistorico")->styleAt(shampoo, 0) == rowStyle(RowState::Emitted));
        QVERIFY(m_msg->shown().isEmpty());
    }

    // Text put into the fields by an assistive tool (the accessibility
    // interface, as dictation does) is what "Gravar" stores.
    void textFromAssistiveToolsIsStored()
    {
        start();
        clickTab(form(), "pgCadastro");
        clickButton("btnNovo");
        auto dictate = [this](const char* name, const QString& text) {
            // Sets the value through the accessibility interface, with no key events and no focus
            // change.
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(edit(form(), name));
            // QVERIFY inside the lambda returns only from the lambda. The test still goes on, but
            // it is marked failed.
            QVERIFY(a);
            a->setText(QAccessible::Value, text);
        };
        dictate("edtFantasia", QStringLiteral("DITADO"));
        dictate("edtRazaoSocial", QStringLiteral("DITADO PELA VOZ LTDA"));
        dictate("edtEmail", QStringLiteral("voz@ditado.com"));
        dictate("edtCidade", QStringLiteral("RECIFE"));
        clickButton("btnGravar");
        QVERIFY2(m_msg->shown().isEmpty(), qPrintable(m_msg->texts().join(QLatin1Char('\n'))));
        // One query joins the four fields, so a single comparison checks all of them.
        QCOMPARE(cell("SELECT FANTASIA || '|' || RAZAOSOCIAL || '|' || EMAIL || '|' || CIDADE FROM CLIENTE "
                      "WHERE ID = 100")
                     .toString(),
                 QStringLiteral("DITADO|DITADO PELA VOZ LTDA|voz@ditado.com|RECIFE"));
    }

    // Another row double-clicked while a record is being edited: asked
    // first; No goes back to the edited record, Yes shows the picked one.
    void pickingAnotherRowWhileEditingAsks()
    {
        start();
        openRecord(form(), 2);
        clickButton("btnEditar");
        retype(edit(form(), "edtFantasia"), QStringLiteral("BETO MUDADO"));
        clickTab(form(), "pgConsulta");
        // No: the form stays on the edited record, still editing and showing the typed name.
        m_msg->answerNext(false);
        openRecord(form(), 1);
        QCOMPARE(m_msg->texts(), QStringList{QStringLiteral("O registro em edição tem alterações não gravadas. "
                                                            "Deseja descartá-las e abrir o registro escolhido?")});
        QCOMPARE(m_msg->shown().first().kind, MessageService::Kind::Confirmation);
        QCOMPARE(edit(form(), "edtFantasia")->text(), QStringLiteral("BETO MUDADO"));
        QVERIFY(m_frm->cdsCadastro->isEditing());

        clickTab(form(), "pgConsulta");
        // Yes: the edit is discarded and customer 1 is opened, and nothing is written to customer
        // 2.
        m_msg->answerNext(true);
        openRecord(form(), 1);
        QCOMPARE(m_msg->shown().size(), 2);
        QCOMPARE(edit(form(), "edtFantasia")->text(), QStringLiteral("ANA CABELEIREIRA"));
        QVERIFY(!m_frm->cdsCadastro->isEditing());
        checkMode({true, true, false, false, false});
        QCOMPARE(cell("SELECT FANTASIA FROM CLIENTE WHERE ID = 2").toString(), QStringLiteral("BETO AUTO"));
    }

    // The document is checked as stored, not as the mask shows it.
    void documentCheckedAsStored()
    {
        start();
        // 13 digits: the CPF mask shows a valid CPF in the first 11.
        clickTab(form(), "pgCadastro");
        clickButton("btnNovo");
        retype(edit(form(), "edtFantasia"), QStringLiteral("TREZE"));
        // Thirteen digits are not fourteen, so the person rule applies and the CPF check fails on
        // leaving the box.
        typeAndLeave(edit(form(), "edtCnpj"), QStringLiteral("9876543210012"));
        QCOMPARE(m_msg->texts(), QStringList{QStringLiteral("CPF Inválido")});
        clickButton("btnGravar");
        QCOMPARE(m_msg->shown().size(), 1); // said once; the record may still be saved
        // All thirteen digits are stored, not the eleven the mask shows.
        QCOMPARE(cell("SELECT TRIM(CNPJ) FROM CLIENTE WHERE ID = 100").toString(), QStringLiteral("9876543210012"));

        // A company switched to "PF" keeps its CNPJ stored: saying so at "Gravar".
        m_msg->clear();
        // The messages were cleared first, so the count below covers only the type switch.
        clickTab(form(), "pgConsulta");
        openRecord(form(), 2);
        clickButton("btnEditar");
        auto* tipo = child<QComboBox>(form(), "cbTipo");
        QTest::keyClick(tipo, Qt::Key_Up); // PJ -> PF
        focusOut(tipo);
        QCOMPARE(tipo->currentText(), QStringLiteral("PF"));
        // Gravar warns "CPF Inválido" for the fourteen-digit document but still writes the record.
        clickButton("btnGravar");
        QCOMPARE(m_msg->texts(), QStringList{QStringLiteral("CPF Inválido")});
        // One query reads the document and the type together: the CNPJ is kept and TIPO is now
        // 'PF'.
        QCOMPARE(cell("SELECT TRIM(CNPJ) || TIPO FROM CLIENTE WHERE ID = 2").toString(),
                 QStringLiteral("11222333000181PF"));
    }
};

// Needs a full application object, unlike the document tests, because the form and its widgets are
// real.
QTEST_MAIN(TestFrmBasico)
#include "tst_frmbasico.moc"
