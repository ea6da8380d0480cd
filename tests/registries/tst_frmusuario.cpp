// The user registry against a fresh database: passwords kept only as
// hashes and never shown, the salesperson flag, the exact-match searches,
// and picking a user.

#include "tests/registries/RegistryFixtures.h"
#include "tests/support/TestDatabase.h"

#include "session/PasswordHash.h"
#include "session/Tdm.h"
#include "registries/TfrmUsuario.h"
#include "ui/MessageService.h"

#include <QCheckBox>
#include <QLabel>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <memory>

using namespace reg;

namespace {
// Test passwords only; none is used anywhere else.
const QString SenhaMaria = QStringLiteral("MARIA-TESTE-1");
} // namespace

class TestFrmUsuario : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSession> m_session;
    std::unique_ptr<RecordingMessageService> m_msg;
    std::unique_ptr<TfrmUsuario> m_frm;

    QVariant cell(const QString& sql) { return scalar(m_session->connection(), sql); }

    // Besides the first-run user (ID 1): a salesperson and an inactive user.
    void start(bool showScreen = true)
    {
        m_session = std::make_unique<TestSession>();
        m_msg = std::make_unique<RecordingMessageService>();
        SqlParams p;
        p.set(QStringLiteral("SENHA"), PasswordHash::hash(SenhaMaria));
        m_session->connection().execute(
            QStringLiteral("INSERT INTO USUARIO (ID, NOME, LOGIN, SENHA, CPF, VENDEDOR, INATIVO) "
                           "VALUES (2, 'MARIA SOUZA', 'MARIA', :SENHA, '52998224725', 'T', 'F')"),
            p);
        m_session->exec(QStringLiteral("INSERT INTO USUARIO (ID, NOME, LOGIN, CPF, VENDEDOR, INATIVO) "
                                       "VALUES (3, 'JOAO LIMA', 'JOAO', '12345678909', 'F', 'T')"));
        m_session->exec(QStringLiteral("ALTER SEQUENCE GEN_USUARIO_ID RESTART WITH 9"));
        if (showScreen) {
            m_frm = std::make_unique<TfrmUsuario>();
            m_frm->show();
        }
    }
    QWidget* form() { return m_frm.get(); }
    QLineEdit* senha() { return edit(form(), "edtSenha"); }
    QCheckBox* vendedor() { return child<QCheckBox>(form(), "cbVendedor"); }
    QString stored(int id) { return cell(QStringLiteral("SELECT SENHA FROM USUARIO WHERE ID = %1").arg(id)).toString(); }

private Q_SLOTS:
    void initTestCase() { keepLookupsLocal(); }
    void cleanup()
    {
        m_frm.reset();
        m_msg.reset();
        m_session.reset();
    }

    // The record page speaks of a person: CPF and NOME, no legal name or
    // type; login, password and salesperson follow the record's mode.
    void recordPageShape()
    {
        start();
        QCOMPARE(child<QLabel>(form(), "lblBuscaFantasia")->text(), QStringLiteral("NOME"));
        QCOMPARE(child<QLabel>(form(), "lblBuscaCnpj")->text(), QStringLiteral("CPF"));
        DataSetTableModel* grid = gridModel(form(), "dbGrid");
        QStringList titles;
        for (int c = 0; c < grid->columnCount(); ++c)
            titles << grid->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(titles, (QStringList{"#", "NOME", "CPF", "DDD", "TELEFONE", "EMAIL", "ENDERECO", "NUMERO", "CIDADE",
                                      "BAIRRO", "CEP", "ESTADO"}));

        openRecord(form(), 2);
        QCOMPARE(child<QLabel>(form(), "lblCpfCnpj")->text(), QStringLiteral("CPF"));
        QCOMPARE(child<QLabel>(form(), "lblNomeFantasia")->text(), QStringLiteral("NOME"));
        QCOMPARE(edit(form(), "edtFantasia")->text(), QStringLiteral("MARIA SOUZA"));
        QCOMPARE(edit(form(), "edtCnpj")->displayText(), QStringLiteral("529.982.247-25"));
        QCOMPARE(edit(form(), "edtLogin")->text(), QStringLiteral("MARIA"));
        for (const char* hidden : {"edtRazaoSocial", "lblRazaoSocial", "cbTipo", "lblTipo"})
            QVERIFY2(child<QWidget>(form(), hidden)->isHidden(), hidden);
        // The stored hash is never shown.
        QVERIFY(senha()->text().isEmpty());
        QCOMPARE(senha()->echoMode(), QLineEdit::Password);
        for (const char* name : {"edtLogin", "edtSenha", "cbVendedor"})
            QVERIFY2(!child<QWidget>(form(), name)->isEnabled(), name);
        click(button(form(), "btnEditar"));
        for (const char* name : {"edtLogin", "edtSenha", "cbVendedor", "btnMostrarSenha"})
            QVERIFY2(child<QWidget>(form(), name)->isEnabled(), name);
        QVERIFY(senha()->text().isEmpty());
        click(button(form(), "btnGravar"));
        for (const char* name : {"edtLogin", "edtSenha", "cbVendedor"})
            QVERIFY2(!child<QWidget>(form(), name)->isEnabled(), name);
        QVERIFY(!tabVisible(form(), "pgCrediario"));
        QVERIFY(!tabVisible(form(), "pgHistorico"));
    }

    // A new user's password is stored as its hash, of the upper-cased text;
    // the salesperson box writes the flag.
    void newUserPasswordIsHashed_data()
    {
        QTest::addColumn<QString>("digitada");
        QTest::addColumn<bool>("marcarVendedor");
        QTest::addColumn<QString>("flag");
        QTest::newRow("minúsculas, vendedor") << "caixa-42" << true << "T";
        QTest::newRow("maiúsculas, não vendedor") << "BALCAO7" << false << "F";
    }
    void newUserPasswordIsHashed()
    {
        QFETCH(QString, digitada);
        QFETCH(bool, marcarVendedor);
        QFETCH(QString, flag);
        start();
        openRecord(form(), 2);
        click(button(form(), "btnNovo"));
        QCOMPARE(edit(form(), "edtCodigo")->text(), QStringLiteral("10"));
        QVERIFY(!vendedor()->isChecked());
        retype(edit(form(), "edtFantasia"), QStringLiteral("carla dias"));
        retype(edit(form(), "edtCnpj"), QStringLiteral("11144477735"));
        retype(edit(form(), "edtLogin"), QStringLiteral("carla"));
        retype(senha(), digitada);
        QCOMPARE(senha()->text(), digitada.toUpper());
        if (marcarVendedor)
            click(vendedor());
        click(button(form(), "btnGravar"));

        QVERIFY2(m_msg->shown().isEmpty(), qPrintable(m_msg->texts().join(QLatin1Char('\n'))));
        QCOMPARE(cell("SELECT NOME FROM USUARIO WHERE ID = 10").toString(), QStringLiteral("CARLA DIAS"));
        QCOMPARE(cell("SELECT LOGIN FROM USUARIO WHERE ID = 10").toString(), QStringLiteral("CARLA"));
        QCOMPARE(cell("SELECT CPF FROM USUARIO WHERE ID = 10").toString(), QStringLiteral("11144477735"));
        QCOMPARE(cell("SELECT VENDEDOR FROM USUARIO WHERE ID = 10").toString(), flag);
        const QString hash = stored(10);
        QVERIFY(PasswordHash::isHash(hash));
        QVERIFY(!hash.contains(digitada, Qt::CaseInsensitive));
        QVERIFY(PasswordHash::matches(hash, digitada.toUpper()));
        if (digitada != digitada.toUpper())
            QVERIFY(!PasswordHash::matches(hash, digitada));
        QVERIFY(senha()->text().isEmpty());
    }

    // A new user needs a password: the box says so and takes the focus;
    // nothing is written and the record stays to be completed.
    void newUserWithoutPasswordIsRefused()
    {
        start();
        openRecord(form(), 2);
        click(button(form(), "btnNovo"));
        retype(edit(form(), "edtFantasia"), QStringLiteral("SEM SENHA"));
        click(button(form(), "btnGravar"));
        QCOMPARE(m_msg->texts(), QStringList{QStringLiteral("Informe a senha do usuário.")});
        QCOMPARE(m_msg->shown().first().kind, MessageService::Kind::Information);
        QCOMPARE(form()->focusWidget(), senha());
        QCOMPARE(m_frm->cdsCadastro->state(), ClientDataSet::State::Insert);
        QCOMPARE(cell("SELECT COUNT(*) FROM USUARIO").toInt(), 3);

        retype(senha(), QStringLiteral("agora-sim"));
        click(button(form(), "btnGravar"));
        QCOMPARE(m_msg->shown().size(), 1);
        QVERIFY(PasswordHash::matches(stored(10), QStringLiteral("AGORA-SIM")));
    }

    // Editing leaves the stored hash alone unless a new password is typed.
    void editKeepsOrReplacesPassword()
    {
        start();
        const QString before = stored(2);
        openRecord(form(), 2);
        click(button(form(), "btnEditar"));
        QVERIFY(senha()->text().isEmpty());
        retype(edit(form(), "edtEmail"), QStringLiteral("maria@salao.com.br"));
        click(button(form(), "btnGravar"));
        QVERIFY2(m_msg->shown().isEmpty(), qPrintable(m_msg->texts().join(QLatin1Char('\n'))));
        QCOMPARE(stored(2), before);
        QCOMPARE(cell("SELECT EMAIL FROM USUARIO WHERE ID = 2").toString(), QStringLiteral("maria@salao.com.br"));

        openRecord(form(), 2);
        click(button(form(), "btnEditar"));
        retype(senha(), QStringLiteral("nova-senha"));
        // Held down, the button shows the typed text; released, it hides it.
        QTest::mousePress(child<QToolButton>(form(), "btnMostrarSenha"), Qt::LeftButton);
        QCOMPARE(senha()->echoMode(), QLineEdit::Normal);
        QTest::mouseRelease(child<QToolButton>(form(), "btnMostrarSenha"), Qt::LeftButton);
        QCOMPARE(senha()->echoMode(), QLineEdit::Password);
        click(button(form(), "btnGravar"));
        const QString after = stored(2);
        QVERIFY(after != before);
        QVERIFY(PasswordHash::matches(after, QStringLiteral("NOVA-SENHA")));
        QVERIFY(!PasswordHash::matches(after, SenhaMaria));
    }

    // "Editar" shows the record's salesperson flag; a click writes it.
    void editLoadsSalespersonFlag_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<bool>("marcado");
        QTest::newRow("vendedor") << 2 << true;
        QTest::newRow("não vendedor") << 3 << false;
    }
    void editLoadsSalespersonFlag()
    {
        QFETCH(int, id);
        QFETCH(bool, marcado);
        start();
        // The box starts from the other state, as left by another record.
        openRecord(form(), id == 2 ? 3 : 2);
        click(button(form(), "btnEditar"));
        QCOMPARE(vendedor()->isChecked(), !marcado);
        click(button(form(), "btnGravar"));

        openRecord(form(), id);
        click(button(form(), "btnEditar"));
        QCOMPARE(vendedor()->isChecked(), marcado);
        click(vendedor());
        click(button(form(), "btnGravar"));
        QVERIFY2(m_msg->shown().isEmpty(), qPrintable(m_msg->texts().join(QLatin1Char('\n'))));
        QCOMPARE(cell(QStringLiteral("SELECT VENDEDOR FROM USUARIO WHERE ID = %1").arg(id)).toString(),
                 marcado ? QStringLiteral("F") : QStringLiteral("T"));
    }

    // The user's searches are exact: the whole name, the CPF digits. A box
    // left empty keeps the filter in force.
    void searches_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("cpf");
        QTest::addColumn<QList<int>>("ids");
        QTest::newRow("sem filtro") << "" << "" << QList<int>{1, 2, 3};
        QTest::newRow("nome completo") << "maria souza" << "" << QList<int>{2};
        QTest::newRow("parte do nome") << "maria" << "" << QList<int>{};
        QTest::newRow("CPF") << "" << "12345678909" << QList<int>{3};
        QTest::newRow("CPF substitui o nome") << "maria souza" << "12345678909" << QList<int>{3};
    }
    void searches()
    {
        QFETCH(QString, nome);
        QFETCH(QString, cpf);
        QFETCH(QList<int>, ids);
        start();
        search(form(), nome, cpf);
        QCOMPARE(gridIds(form()), ids);
        // Emptying a box changes nothing; "Limpar Filtros" does.
        search(form(), QString(), QString());
        QCOMPARE(gridIds(form()), ids);
        click(button(form(), "btnLimparFiltros"));
        QCOMPARE(gridIds(form()), (QList<int>{1, 2, 3}));
    }

    // Selecionar opens a screen of its own: a double-click picks the row,
    // closing picks nothing, and an empty list gives nothing to pick.
    void selecionar_data()
    {
        QTest::addColumn<QString>("acao");
        QTest::addColumn<int>("esperado");
        QTest::newRow("escolhe") << "escolher" << 2;
        QTest::newRow("fecha sem escolher") << "fechar" << -1;
        QTest::newRow("lista vazia") << "vazia" << -1;
    }
    void selecionar()
    {
        QFETCH(QString, acao);
        QFETCH(int, esperado);
        start(false);
        if (acao == QLatin1String("vazia"))
            m_session->exec(QStringLiteral("DELETE FROM USUARIO"));
        bool sawScreen = false;
        bool stayedOpen = false;
        QTimer::singleShot(0, this, [&] {
            auto* frm = qobject_cast<TfrmUsuario*>(QApplication::activeModalWidget());
            if (!frm)
                return;
            sawScreen = frm->modoSelecao() && frm->windowTitle() == QStringLiteral("Cadastro de Usuários");
            if (acao == QLatin1String("escolher")) {
                openRecord(frm, 2);
                return;
            }
            if (acao == QLatin1String("vazia")) {
                auto* grid = child<QTableView>(frm, "dbGrid")->findChild<GridBinding*>();
                Q_EMIT grid->doubleClicked(0, QStringLiteral("ID"));
                stayedOpen = frm->isVisible();
            }
            QTest::keyClick(frm, Qt::Key_Escape);
        });
        QCOMPARE(TfrmUsuario::Selecionar(), esperado);
        QVERIFY(sawScreen);
        if (acao == QLatin1String("vazia"))
            QVERIFY(stayedOpen);
        QVERIFY(!QApplication::activeModalWidget());
    }
};

QTEST_MAIN(TestFrmUsuario)
#include "tst_frmusuario.moc"
