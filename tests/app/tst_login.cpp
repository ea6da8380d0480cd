// The sign-in dialog driven as a person would: messages with their focus,
// the default-user hint, the first-run company registration.

#include "session/AppExit.h"
#include "session/PasswordHash.h"
#include "session/Tdm.h"
#include "app/TfrmLogin.h"
#include "tests/support/TestDatabase.h"
#include "ui/MessageService.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {
const QString kHint = QStringLiteral("Para entrar no sistema utilize os dados abaixo.\nLOGIN = PADRAO, SENHA = 8062");

struct Dialog {
    TfrmLogin dlg;
    QLineEdit* login;
    QLineEdit* senha;
    QComboBox* empresa;
    QPushButton* entrar;
    Dialog()
        : login(dlg.findChild<QLineEdit*>("edtLogin")), senha(dlg.findChild<QLineEdit*>("edtSenha")),
          empresa(dlg.findChild<QComboBox*>("lkpEmpresa")), entrar(dlg.findChild<QPushButton*>("btnConfirmar"))
    {
        dlg.show();
        (void)QTest::qWaitForWindowActive(&dlg, 1000); // may close itself on the way
        QCoreApplication::processEvents(); // the steps run right after showing
    }
    void pick(int index)
    {
        empresa->setCurrentIndex(index);
        Q_EMIT empresa->activated(index);
    }
};
} // namespace

class TestLogin : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { AppExit::reset(); }

    void messagesAndFocus_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("senha");
        QTest::addColumn<bool>("pickCompany");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("empty user") << "  " << "8062" << true << "Usuário Não pode ser Vazio!" << "edtLogin";
        QTest::newRow("blank password") << "PADRAO" << "   " << true << "Senha está Vazia!" << "edtSenha";
        QTest::newRow("no company") << "PADRAO" << "8062" << false << "Selecione a Empresa!" << "lkpEmpresa";
        QTest::newRow("wrong password") << "PADRAO" << "8063" << true << "Usuário ou Senha Inválida" << "";
        QTest::newRow("trailing blank counts") << "PADRAO" << "8062 " << true << "Usuário ou Senha Inválida" << "";
        QTest::newRow("quote in name") << "PA'DRAO" << "8062" << true << "Usuário ou Senha Inválida" << "";
    }
    void messagesAndFocus()
    {
        QFETCH(QString, login);
        QFETCH(QString, senha);
        QFETCH(bool, pickCompany);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        TestSession s;
        const int company = s.addCompany();
        RecordingMessageService boxes;
        Dialog d;
        boxes.clear();
        QString focused;
        boxes.onShow = [&](const RecordingMessageService::Shown&) {
            focused = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
        };
        if (pickCompany)
            d.pick(0);
        QCOMPARE(s.dm().ID_empresa_Logada, pickCompany ? company : 0);
        QTest::keyClicks(d.login, login);
        QTest::keyClicks(d.senha, senha);
        QTest::mouseClick(d.entrar, Qt::LeftButton);
        QCOMPARE(boxes.texts(), QStringList{message});
        QCOMPARE(boxes.shown().first().kind, MessageService::Kind::Information);
        if (!focus.isEmpty())
            QCOMPARE(focused, focus);
        QVERIFY(d.dlg.isVisible());
        QCOMPARE(d.dlg.result(), 0);
        QCOMPARE(d.login->text(), login.toUpper()); // contents unchanged
        QCOMPARE(s.dm().ID_empresa_Logada, pickCompany ? company : 0); // a failed sign-in keeps it
    }

    void signsInAndHintDisappearsWithTheFactoryPassword()
    {
        TestSession s;
        s.addCompany();
        {
            RecordingMessageService boxes;
            Dialog d;
            QCOMPARE(boxes.texts(), QStringList{kHint});
            QCOMPARE(d.dlg.findChild<QLabel*>("lbData")->text(), QStringLiteral("13"));
            d.pick(0);
            QTest::keyClicks(d.login, QStringLiteral("padrao")); // typed in lower case
            QTest::keyClicks(d.senha, QStringLiteral("8062"));
            QTest::mouseClick(d.entrar, Qt::LeftButton);
            QCOMPARE(d.dlg.result(), int(QDialog::Accepted));
            QCOMPARE(s.dm().ID_Usuario_Logado, 1);
            // The plain password of a delivered database is rehashed on the way in.
            QVERIFY(PasswordHash::isHash(scalar(s.connection(), "SELECT SENHA FROM USUARIO WHERE ID = 1").toString()));
        }
        s.exec(QStringLiteral("UPDATE USUARIO SET SENHA = 'OUTRA' WHERE LOGIN = 'PADRAO'"));
        RecordingMessageService boxes;
        Dialog d;
        QVERIFY(boxes.shown().isEmpty());
    }

    void inactiveUserIsRefusedLikeAWrongPassword()
    {
        TestSession s;
        s.addCompany();
        s.exec(QStringLiteral("UPDATE USUARIO SET INATIVO = 'T'"));
        RecordingMessageService boxes;
        Dialog d;
        d.pick(0);
        QTest::keyClicks(d.login, QStringLiteral("PADRAO"));
        QTest::keyClicks(d.senha, QStringLiteral("8062"));
        QTest::mouseClick(d.entrar, Qt::LeftButton);
        QCOMPARE(boxes.lastText(), QStringLiteral("Usuário ou Senha Inválida"));
        QCOMPARE(d.dlg.result(), 0);
    }

    void firstRunRegistersACompany_data()
    {
        QTest::addColumn<bool>("answerYes");
        QTest::addColumn<bool>("registers");
        QTest::newRow("yes, registered") << true << true;
        QTest::newRow("yes, closed without saving") << true << false;
        QTest::newRow("no") << false << false;
    }
    void firstRunRegistersACompany()
    {
        QFETCH(bool, answerYes);
        QFETCH(bool, registers);
        TestSession s;
        RecordingMessageService boxes;
        boxes.answerNext(answerYes);
        int opened = 0;
        const auto previous = TfrmLogin::abrirCadastroEmpresa;
        TfrmLogin::abrirCadastroEmpresa = [&](QWidget*) {
            ++opened;
            if (registers)
                s.exec(QStringLiteral("INSERT INTO EMPRESA (ID, FANTASIA) VALUES (1, 'SALAO DA ANA')"));
        };
        Dialog d;
        TfrmLogin::abrirCadastroEmpresa = previous;
        QCOMPARE(opened, answerYes ? 1 : 0);
        QStringList expected{kHint, QStringLiteral("Antes de iniciar, vamos Cadastrar seus Dados?")};
        if (!registers)
            expected << QStringLiteral("O Programa será encerrado por NÃO possuir Dados Cadastrais.");
        QCOMPARE(boxes.texts(), expected);
        QCOMPARE(boxes.shown()[1].kind, MessageService::Kind::Confirmation);
        QCOMPARE(AppExit::requested(), !registers);
        QCOMPARE(d.dlg.isVisible(), registers);
        if (registers) {
            QCOMPARE(d.empresa->count(), 1);
            QCOMPARE(d.empresa->itemText(0), QStringLiteral("SALAO DA ANA"));
        }
    }

    void failingCompanyScreenIsReported()
    {
        TestSession s;
        RecordingMessageService boxes;
        const auto previous = TfrmLogin::abrirCadastroEmpresa;
        TfrmLogin::abrirCadastroEmpresa = [](QWidget*) { throw std::runtime_error("sem tela"); };
        Dialog d;
        TfrmLogin::abrirCadastroEmpresa = previous;
        QVERIFY(boxes.texts().contains(QStringLiteral("Erro ao abrir o Cadastro De Empresas: sem tela")));
        QVERIFY(AppExit::requested());
    }
};

QTEST_MAIN(TestLogin)
#include "tst_login.moc"
