// The record page's document checks and web lookups, on the customer screen
// against a fresh database and a web service on 127.0.0.1: the person type
// from the typed document, "CPF Inválido" / "CNPJ Inválido", and what each
// answer of the two services fills or shows.

#include "tests/registries/LocalHttpServer.h"
#include "tests/registries/RegistryFixtures.h"
#include "tests/support/TestDatabase.h"

#include "registries/TfrmCliente.h"
#include "ui/MaskBinding.h"
#include "ui/MessageService.h"

#include <QComboBox>
#include <QLabel>
#include <QRegularExpression>
#include <memory>

using namespace reg;

namespace {

const QString ErroConexao = QStringLiteral("Error - Houve um erro na conexão HTTP. Verifique sua rede de internet");

const QByteArray CepCompleto = R"({"cep": "01001-000", "logradouro": "Praça da Sé", "complemento": "lado ímpar",
  "bairro": "Sé", "localidade": "São Paulo", "uf": "SP"})";

const QByteArray CnpjCompleto = R"({"cnpj": "50505050000107", "razao_social": "SALAO BELEZA PURA LTDA",
  "nome_fantasia": "BELEZA PURA", "logradouro": "RUA DAS FLORES", "numero": "120", "bairro": "CENTRO",
  "municipio": "CAMPINAS", "uf": "SP", "cep": "13010000"})";

} // namespace

class TestConsultaWebCadastro : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSession> m_session;
    std::unique_ptr<LocalHttpServer> m_servidor;
    std::unique_ptr<RecordingMessageService> m_msg;
    std::unique_ptr<TfrmCliente> m_frm;

    QWidget* form() { return m_frm.get(); }
    ClientDataSet* registro() { return m_frm->cdsCadastro; }
    QString campo(const char* nome) { return registro()->asString(QString::fromLatin1(nome)).trimmed(); }
    QStringList pedidos()
    {
        QStringList out;
        for (const auto& p : m_servidor->pedidos())
            out << QString::fromLatin1(p.caminho);
        return out;
    }

    // Opens a customer with the record page in edit mode; 0: a new one,
    // started from the company's record (the CNPJ mask in force).
    void editar(int id)
    {
        openRecord(form(), id ? id : 2);
        click(button(form(), id ? "btnEditar" : "btnNovo"));
    }

    // Types a document and leaves the edit.
    void digitarDocumento(const QString& texto)
    {
        QLineEdit* doc = edit(form(), "edtCnpj");
        doc->setFocus();
        retype(doc, texto);
        edit(form(), "edtFantasia")->setFocus();
    }

private Q_SLOTS:
    void initTestCase() { qputenv("LUMERIO_HTTP_TIMEOUT_MS", "300"); }

    void init()
    {
        m_session = std::make_unique<TestSession>();
        m_servidor = std::make_unique<LocalHttpServer>();
        m_servidor->responder(500, QByteArray());
        qputenv("LUMERIO_CEP_URL", m_servidor->base().toUtf8());
        qputenv("LUMERIO_CNPJ_URL", m_servidor->base().toUtf8());
        m_msg = std::make_unique<RecordingMessageService>();
        m_session->exec("INSERT INTO CLIENTE (ID, FANTASIA, RAZAOSOCIAL, CNPJ, TIPO, INATIVO) "
                        "VALUES (1, 'ANA', 'ANA MARIA SILVA', '12345678909', 'PF', 'F')");
        m_session->exec("INSERT INTO CLIENTE (ID, FANTASIA, RAZAOSOCIAL, CNPJ, TIPO, INATIVO, CEP, ENDERECO, NUMERO, "
                        "BAIRRO, CIDADE, ESTADO, DDD, EMAIL) VALUES (2, 'BETO AUTO', 'ROBERTO PECAS LTDA', "
                        "'11222333000181', 'PJ', 'F', '13010000', 'RUA VELHA', '1', 'VELHO', 'OUTRA', 'MG', '19', "
                        "'beto@auto.com')");
        m_session->exec("ALTER SEQUENCE GEN_CLIENTE_ID RESTART WITH 9");
        m_frm = std::make_unique<TfrmCliente>();
        m_frm->show();
        QVERIFY(QTest::qWaitForWindowActive(m_frm.get()));
    }
    void cleanup()
    {
        m_frm.reset();
        m_msg.reset();
        m_servidor.reset();
        m_session.reset();
    }

    // Leaving the document edit: the type follows the digits typed, then
    // the check of that type; only a valid CNPJ asks the registry service.
    void documentCheck_data()
    {
        QTest::addColumn<int>("cliente");   // 0: a new customer, no type yet
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("mostrado");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QStringList>("consultas");
        QTest::newRow("new, valid cpf") << 0 << "98765432100" << "PF" << "987.654.321-00" << "" << QStringList();
        QTest::newRow("new, invalid cpf") << 0 << "98765432101" << "PF" << "987.654.321-01" << "CPF Inválido"
                                          << QStringList();
        QTest::newRow("new, valid cnpj") << 0 << "50505050000107" << "PJ" << "50.505.050/0001-07" << ""
                                         << QStringList{"/api/cnpj/v1/50505050000107"};
        QTest::newRow("new, invalid cnpj") << 0 << "50505050000108" << "PJ" << "50.505.050/0001-08"
                                           << "CNPJ Inválido" << QStringList();
        QTest::newRow("new, equal digits") << 0 << "11111111111" << "PF" << "111.111.111-11" << "CPF Inválido"
                                           << QStringList();
        QTest::newRow("new, short") << 0 << "123" << "PF" << "123.___.___-__" << "CPF Inválido" << QStringList();
        QTest::newRow("new, cnpj typed with its punctuation")
            << 0 << "50.505.050/0001-07" << "PJ" << "50.505.050/0001-07" << ""
            << QStringList{"/api/cnpj/v1/50505050000107"};
        QTest::newRow("person, invalid cpf") << 1 << "98765432101" << "PF" << "987.654.321-01" << "CPF Inválido"
                                             << QStringList();
        QTest::newRow("company, valid cnpj") << 2 << "50505050000107" << "PJ" << "50.505.050/0001-07" << ""
                                             << QStringList{"/api/cnpj/v1/50505050000107"};
        // A CPF typed where a CNPJ was: the record becomes a person's.
        QTest::newRow("company, cpf typed") << 2 << "98765432100" << "PF" << "987.654.321-00" << "" << QStringList();
        QTest::newRow("left empty") << 1 << "" << "PF" << "___.___.___-__" << "" << QStringList();
    }
    void documentCheck()
    {
        QFETCH(int, cliente);
        QFETCH(QString, digitado);
        QFETCH(QString, tipo);
        QFETCH(QString, mostrado);
        QFETCH(QString, mensagem);
        QFETCH(QStringList, consultas);
        editar(cliente);
        QString noAviso;
        m_msg->onShow = [this, &noAviso](const RecordingMessageService::Shown&) { noAviso = campo("CNPJ"); };
        digitarDocumento(digitado);
        const QString digitos = QString(digitado).remove(QRegularExpression(QStringLiteral("[^0-9]")));
        // The check reads the document already in the record.
        QCOMPARE(noAviso, mensagem.isEmpty() ? QString() : digitos);
        QCOMPARE(m_msg->texts(), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
        for (const auto& s : m_msg->shown())
            QCOMPARE(s.kind, MessageService::Kind::Information);
        QCOMPARE(pedidos(), consultas);
        QCOMPARE(campo("TIPO"), tipo);
        QCOMPARE(child<QComboBox>(form(), "cbTipo")->currentText(), tipo);
        QCOMPARE(child<QLabel>(form(), "lblCpfCnpj")->text(), tipo == QLatin1String("PJ") ? "CNPJ" : "CPF");
        QCOMPARE(edit(form(), "edtCnpj")->displayText(), mostrado);
        // The value stays, the focus went where the user sent it, and the
        // record can be saved as it is.
        QCOMPARE(QApplication::focusWidget(), edit(form(), "edtFantasia"));
        if (!cliente)
            retype(edit(form(), "edtFantasia"), QStringLiteral("NOVO"));
        click(button(form(), "btnGravar"));
        QCOMPARE(m_msg->texts().size(), mensagem.isEmpty() ? 0 : 1);
        const int id = cliente ? cliente : 10;
        QCOMPARE(scalar(m_session->connection(),
                        QStringLiteral("SELECT TRIM(CNPJ) || '|' || TIPO FROM CLIENTE WHERE ID = %1").arg(id))
                     .toString(),
                 digitado.isEmpty() ? QString() : digitos + QLatin1Char('|') + tipo);
    }

    // A valid CNPJ fills names and address from the registry; CEP and the
    // rest of the record stay as they were.
    void companyRegistryFills()
    {
        m_servidor->responder(200, CnpjCompleto);
        editar(2);
        digitarDocumento(QStringLiteral("50505050000107"));
        QCOMPARE(m_msg->texts(), QStringList());
        QCOMPARE(m_servidor->pedidos().size(), 1);
        QCOMPARE(m_servidor->pedidos().first().cabecalhos.value("accept"),
                 QByteArray("application/json, text/plain; q=0.9, text/html;q=0.8,"));
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        click(button(form(), "btnGravar"));
        QCOMPARE(m_msg->texts(), QStringList());
        QCOMPARE(scalar(m_session->connection(),
                        "SELECT CNPJ || '|' || FANTASIA || '|' || RAZAOSOCIAL || '|' || ENDERECO || '|' || NUMERO || '|' "
                        "|| BAIRRO || '|' || CIDADE || '|' || ESTADO || '|' || TIPO || '|' || CEP || '|' || DDD || '|' "
                        "|| EMAIL FROM CLIENTE WHERE ID = 2")
                     .toString(),
                 QStringLiteral("50505050000107|BELEZA PURA|SALAO BELEZA PURA LTDA|RUA DAS FLORES|120|CENTRO|CAMPINAS|"
                                "SP|PJ|13010000|19|beto@auto.com"));
    }

    void companyRegistryAnswers_data()
    {
        QTest::addColumn<int>("status"); // 0: never answers
        QTest::addColumn<QByteArray>("corpo");
        QTest::addColumn<QString>("fantasia");
        QTest::addColumn<QString>("endereco");
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("200, missing members, nulls and numbers")
            << 200 << QByteArray(R"({"cnpj": 50505050000107, "nome_fantasia": null, "razao_social": "X", "numero": 77})")
            << "" << "" << "77" << "";
        // Not found and refused are answers: nothing filled, nothing shown.
        QTest::newRow("404") << 404 << QByteArray(R"({"message": "CNPJ 50505050000107 não encontrado."})")
                             << "BETO AUTO" << "RUA VELHA" << "1" << "";
        QTest::newRow("400") << 400 << QByteArray(R"({"message": "CNPJ inválido"})") << "BETO AUTO" << "RUA VELHA"
                             << "1" << "";
        QTest::newRow("500") << 500 << QByteArray() << "BETO AUTO" << "RUA VELHA" << "1" << "";
        QTest::newRow("not json") << 200 << QByteArray("<html>oops</html>") << "BETO AUTO" << "RUA VELHA" << "1"
                                  << "";
        QTest::newRow("never answers") << 0 << QByteArray() << "BETO AUTO" << "RUA VELHA" << "1" << "";
    }
    void companyRegistryAnswers()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, corpo);
        QFETCH(QString, fantasia);
        QFETCH(QString, endereco);
        QFETCH(QString, numero);
        QFETCH(QString, mensagem);
        if (status)
            m_servidor->responder(status, corpo);
        else
            m_servidor->naoResponder();
        editar(2);
        digitarDocumento(QStringLiteral("50505050000107"));
        QCOMPARE(m_servidor->pedidos().size(), 1);
        QCOMPARE(m_msg->texts(), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
        for (const auto& s : m_msg->shown())
            QCOMPARE(s.kind, MessageService::Kind::Information);
        QCOMPARE(campo("CNPJ"), QStringLiteral("50505050000107"));
        QCOMPARE(campo("FANTASIA"), fantasia);
        QCOMPARE(campo("ENDERECO"), endereco);
        QCOMPARE(campo("NUMERO"), numero);
        QCOMPARE(campo("CEP"), QStringLiteral("13010000"));
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        QVERIFY(registro()->isEditing());
    }

    // A changed CEP asks the postal-code service; an answer fills the
    // address and the focus goes on to the house number.
    void postalCode_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("corpo");
        QTest::addColumn<QStringList>("endereco"); // ENDERECO, BAIRRO, CIDADE, ESTADO
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<bool>("paraNumero");
        const QStringList antes{"RUA VELHA", "VELHO", "OUTRA", "MG"};
        QTest::newRow("200 full") << 200 << CepCompleto << QStringList{"Praça da Sé", "Sé", "São Paulo", "SP"} << ""
                                  << true;
        QTest::newRow("200 without logradouro")
            << 200 << QByteArray(R"({"bairro": "Sé", "localidade": "São Paulo", "uf": "SP"})")
            << QStringList{"", "Sé", "São Paulo", "SP"} << "" << true;
        QTest::newRow("200 nulls and numbers")
            << 200 << QByteArray(R"({"logradouro": null, "bairro": 12, "localidade": 2.5, "uf": "RJ"})")
            << QStringList{"", "12", "2.5", "RJ"} << "" << true;
        QTest::newRow("404") << 404 << CepCompleto << antes << "" << false;
        QTest::newRow("400") << 400 << QByteArray("<h1>Bad Request</h1>") << antes << "" << false;
        QTest::newRow("not json") << 200 << QByteArray("<html>oops</html>") << antes << "" << false;
        QTest::newRow("never answers") << 0 << QByteArray() << antes << "" << false;
    }
    void postalCode()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, corpo);
        QFETCH(QStringList, endereco);
        QFETCH(QString, mensagem);
        QFETCH(bool, paraNumero);
        if (status)
            m_servidor->responder(status, corpo);
        else
            m_servidor->naoResponder();
        editar(2);
        QLineEdit* cep = edit(form(), "edtCEP");
        cep->setFocus();
        retype(cep, QStringLiteral("01001000"));
        QTest::keyClick(cep, Qt::Key_Tab);
        QCOMPARE(pedidos(), QStringList{"/ws/01001000/json"});
        QCOMPARE(QStringList({campo("ENDERECO"), campo("BAIRRO"), campo("CIDADE"), campo("ESTADO")}), endereco);
        QCOMPARE(m_msg->texts(), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
        QCOMPARE(QApplication::focusWidget(), paraNumero ? edit(form(), "edtNumero") : edit(form(), "edtEndereco"));
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        // The same CEP again is no change: no second request.
        cep->setFocus();
        QTest::keyClick(cep, Qt::Key_Return);
        QCOMPARE(m_servidor->pedidos().size(), 1);
    }

    // Emptying the CEP asks nothing.
    void emptyPostalCode()
    {
        editar(2);
        QLineEdit* cep = edit(form(), "edtCEP");
        cep->setFocus();
        retype(cep, QString());
        QTest::keyClick(cep, Qt::Key_Tab);
        QVERIFY(registro()->isNull("CEP") || campo("CEP").isEmpty());
        QCOMPARE(pedidos(), QStringList());
    }
};

QTEST_MAIN(TestConsultaWebCadastro)
#include "tst_consulta_web_cadastro.moc"
