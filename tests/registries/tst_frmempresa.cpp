// The company registry against a fresh database: the first company of a
// new installation, and an edit that leaves the columns no control shows
// exactly as they were.

#include "tests/registries/RegistryFixtures.h"
#include "tests/support/TestDatabase.h"

#include "session/Tdm.h"
#include "registries/TfrmEmpresa.h"
#include "ui/MessageService.h"

#include <QLabel>
#include <QLineEdit>
#include <memory>

using namespace reg;

class TestFrmEmpresa : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSession> m_session;
    std::unique_ptr<RecordingMessageService> m_msg;
    std::unique_ptr<TfrmEmpresa> m_frm;

    QVariant cell(const QString& sql) { return scalar(m_session->connection(), sql); }

    void start()
    {
        m_session = std::make_unique<TestSession>();
        m_msg = std::make_unique<RecordingMessageService>();
    }
    void showScreen()
    {
        m_frm = std::make_unique<TfrmEmpresa>();
        m_frm->show();
    }
    QWidget* form() { return m_frm.get(); }

private Q_SLOTS:
    void initTestCase() { keepLookupsLocal(); }
    void cleanup()
    {
        m_frm.reset();
        m_msg.reset();
        m_session.reset();
    }

    // First run: no company yet. The record page opens empty, "Novo" takes
    // the first key of GEN_EMPRESA_ID, and the row is written without the
    // remarks placeholder.
    void firstCompany()
    {
        start();
        showScreen();
        QVERIFY(gridIds(form()).isEmpty());
        clickTab(form(), "pgCadastro");
        QVERIFY(edit(form(), "edtCodigo")->text().isEmpty());
        QCOMPARE(m_frm->cdsCadastro->rowCount(), 0);
        click(button(form(), "btnNovo"));
        QCOMPARE(edit(form(), "edtCodigo")->text(), QStringLiteral("1"));
        retype(edit(form(), "edtCnpj"), QStringLiteral("11222333000181"));
        retype(edit(form(), "edtFantasia"), QStringLiteral("Salão Bela Vista"));
        retype(edit(form(), "edtRazaoSocial"), QStringLiteral("Bela Vista Estética Ltda"));
        retype(edit(form(), "edtCEP"), QStringLiteral("01001000"));
        retype(edit(form(), "edtEstado"), QStringLiteral("sp"));
        click(button(form(), "btnGravar"));

        QVERIFY2(m_msg->shown().isEmpty(), qPrintable(m_msg->texts().join(QLatin1Char('\n'))));
        QCOMPARE(cell("SELECT COUNT(*) FROM EMPRESA").toInt(), 1);
        QCOMPARE(cell("SELECT FANTASIA FROM EMPRESA WHERE ID = 1").toString(), QStringLiteral("SALÃO BELA VISTA"));
        QCOMPARE(cell("SELECT RAZAOSOCIAL FROM EMPRESA WHERE ID = 1").toString(),
                 QStringLiteral("BELA VISTA ESTÉTICA LTDA"));
        QCOMPARE(cell("SELECT CNPJ FROM EMPRESA WHERE ID = 1").toString(), QStringLiteral("11222333000181"));
        QCOMPARE(cell("SELECT CEP FROM EMPRESA WHERE ID = 1").toString(), QStringLiteral("01001000"));
        QCOMPARE(cell("SELECT ESTADO FROM EMPRESA WHERE ID = 1").toString(), QStringLiteral("SP"));
        QCOMPARE(gridIds(form()), QList<int>{1});

        // The login's company list sees it after a refresh.
        m_session->dm().cdsEmpresa->refresh();
        QVERIFY(m_session->dm().cdsEmpresa->locate("ID", 1));
    }

    // IE, IM, CNAE, CRT, SITE, COMPLEMENTO, CODIGOUF and LOGOTIPO survive an
    // edit of other fields unchanged.
    void untouchedColumnsSurviveEdit()
    {
        start();
        m_session->exec(QStringLiteral(
            "INSERT INTO EMPRESA (ID, FANTASIA, RAZAOSOCIAL, CNPJ, IE, IM, CNAE, CRT, SITE, COMPLEMENTO, CODIGOUF, "
            "LOGOTIPO, TIPO, INATIVO) VALUES (5, 'OFICINA', 'OFICINA DO ZE LTDA', '11222333000181', '110042490114', "
            "'12345', '4520001', '1', 'www.oficina.com.br', 'SALA 2', '35', '/imagens/logo.png', 'PJ', 'F')"));
        const QStringList untouched = {"IE", "IM", "CNAE", "CRT", "SITE", "COMPLEMENTO", "CODIGOUF", "LOGOTIPO"};
        QStringList before;
        for (const QString& c : untouched)
            before << cell(QStringLiteral("SELECT %1 FROM EMPRESA WHERE ID = 5").arg(c)).toString();

        showScreen();
        openRecord(form(), 5);
        click(button(form(), "btnEditar"));
        retype(edit(form(), "edtFantasia"), QStringLiteral("OFICINA DO ZÉ"));
        retype(edit(form(), "edtNumero"), QStringLiteral("120"));
        click(button(form(), "btnGravar"));

        QVERIFY2(m_msg->shown().isEmpty(), qPrintable(m_msg->texts().join(QLatin1Char('\n'))));
        QCOMPARE(cell("SELECT FANTASIA FROM EMPRESA WHERE ID = 5").toString(), QStringLiteral("OFICINA DO ZÉ"));
        QCOMPARE(cell("SELECT NUMERO FROM EMPRESA WHERE ID = 5").toString(), QStringLiteral("120"));
        for (int i = 0; i < untouched.size(); ++i)
            QCOMPARE(cell(QStringLiteral("SELECT %1 FROM EMPRESA WHERE ID = 5").arg(untouched[i])).toString(),
                     before[i]);
        // The company's legal name column is narrower than the customer's.
        QCOMPARE(edit(form(), "edtRazaoSocial")->maxLength(), 50);
    }

    // A PIX key longer than its column is refused whole, typed or pasted, of
    // any kind: cut to fit it would still read as a key, but someone else's
    // (an e-mail without its ".br", a mobile number without its last digit).
    void longPixKeyRefusedWhole_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("colado");
        QTest::addColumn<QString>("guardada");
        const QString email80 = QString(65, QLatin1Char('a')) + QStringLiteral("@exemplo.com.br");
        const QString telefone78 = QStringLiteral("(11) 9987-6543").leftJustified(77, QLatin1Char(' ')) + QStringLiteral("2");
        QTest::newRow("e-mail de 80 digitado") << email80 << false << "contato@salao.com.br";
        QTest::newRow("e-mail de 80 colado") << email80 << true << "contato@salao.com.br";
        QTest::newRow("telefone de 78 digitado") << telefone78 << false << "contato@salao.com.br";
        QTest::newRow("e-mail de 77 colado") << email80.mid(3) << true << email80.mid(3);
    }
    void longPixKeyRefusedWhole()
    {
        QFETCH(QString, texto);
        QFETCH(bool, colado);
        QFETCH(QString, guardada);
        start();
        m_session->exec(QStringLiteral("INSERT INTO EMPRESA (ID, FANTASIA, RAZAOSOCIAL, CIDADE, TIPO, INATIVO, CHAVE_PIX) "
                                       "VALUES (5, 'SALAO', 'SALAO LTDA', 'SAO PAULO', 'PJ', 'F', 'contato@salao.com.br')"));
        showScreen();
        openRecord(form(), 5);
        click(button(form(), "btnEditar"));
        QLineEdit* chave = edit(form(), "edtChavePix");
        if (colado) {
            chave->setFocus();
            chave->selectAll();
            chave->insert(texto); // what a paste does
        } else {
            retype(chave, texto);
        }
        click(button(form(), "btnGravar"));
        QCOMPARE(cell("SELECT CHAVE_PIX FROM EMPRESA WHERE ID = 5").toString(), guardada);
        if (guardada == QLatin1String("contato@salao.com.br")) {
            QVERIFY2(m_msg->texts().join(QLatin1Char('\n')).contains(
                         QStringLiteral("O campo CHAVE PIX aceita no máximo 77 caracteres e o texto informado tem %1")
                             .arg(texto.size())),
                     qPrintable(m_msg->texts().join(QLatin1Char('\n'))));
        } else {
            QVERIFY2(m_msg->shown().isEmpty(), qPrintable(m_msg->texts().join(QLatin1Char('\n'))));
        }
    }
};

QTEST_MAIN(TestFrmEmpresa)
#include "tst_frmempresa.moc"
