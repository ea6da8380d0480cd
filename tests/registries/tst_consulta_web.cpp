// The postal-code and company-registry lookups against a web service on
// 127.0.0.1: what is asked, and what each kind of answer fills or shows.

#include "registries/WebLookup.h"
#include "tests/registries/LocalHttpServer.h"

#include <QtTest>

using WebLookup::Preenchimento;

namespace {

using Campos = QVector<QPair<QString, QString>>;

Preenchimento campos(const Campos& c)
{
    Preenchimento p;
    p.campos = c;
    return p;
}

Preenchimento aviso()
{
    Preenchimento p;
    p.avisarErroConexao = true;
    return p;
}

const QByteArray CepCompleto = R"({"cep": "01001-000", "logradouro": "Praça da Sé", "complemento": "lado ímpar",
  "bairro": "Sé", "localidade": "São Paulo", "uf": "SP", "ibge": "3550308"})";

const QByteArray CnpjCompleto = R"({"cnpj": "50505050000107", "razao_social": "SALÃO BELEZA PURA LTDA",
  "nome_fantasia": "BELEZA PURA", "logradouro": "RUA DAS FLORES", "numero": "120", "bairro": "CENTRO",
  "municipio": "CAMPINAS", "uf": "SP", "cep": "13010000"})";

} // namespace

Q_DECLARE_METATYPE(Preenchimento)

class TestConsultaWeb : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // The silent server is given up on quickly.
        qputenv("LUMERIO_HTTP_TIMEOUT_MS", "300");
    }
    void init()
    {
        m_servidor = std::make_unique<LocalHttpServer>();
        QVERIFY(m_servidor->isListening());
        qputenv("LUMERIO_CEP_URL", m_servidor->base().toUtf8());
        qputenv("LUMERIO_CNPJ_URL", m_servidor->base().toUtf8());
    }
    void cleanup() { m_servidor.reset(); }

    void defaults()
    {
        qunsetenv("LUMERIO_CEP_URL");
        qunsetenv("LUMERIO_CNPJ_URL");
        const QByteArray limite = qgetenv("LUMERIO_HTTP_TIMEOUT_MS");
        qunsetenv("LUMERIO_HTTP_TIMEOUT_MS");
        QCOMPARE(WebLookup::enderecoCep("01001000").toString(), QStringLiteral("http://viacep.com.br/ws/01001000/json"));
        QCOMPARE(WebLookup::enderecoCnpj("50505050000107").toString(),
                 QStringLiteral("https://brasilapi.com.br/api/cnpj/v1/50505050000107"));
        QCOMPARE(WebLookup::tempoLimiteMs(), 15000);
        qputenv("LUMERIO_HTTP_TIMEOUT_MS", limite);
    }

    // The typed text is one path segment, whatever it holds; the Accept
    // header goes with every request.
    void requestPath_data()
    {
        QTest::addColumn<bool>("cep");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QByteArray>("caminho");
        QTest::newRow("cep trimmed") << true << " 01001-000 " << QByteArray("/ws/01001-000/json");
        QTest::newRow("cep with path, query and fragment")
            << true << "0/../x?y=1#z" << QByteArray("/ws/0%2F..%2Fx%3Fy%3D1%23z/json");
        QTest::newRow("cep with spaces inside") << true << "01 001" << QByteArray("/ws/01%20001/json");
        QTest::newRow("cnpj digits") << false << "50505050000107" << QByteArray("/api/cnpj/v1/50505050000107");
        QTest::newRow("cnpj with punctuation")
            << false << "50.505.050/0001-07" << QByteArray("/api/cnpj/v1/50.505.050%2F0001-07");
    }
    void requestPath()
    {
        QFETCH(bool, cep);
        QFETCH(QString, texto);
        QFETCH(QByteArray, caminho);
        m_servidor->responder(200, "{}");
        const WebLookup::Resposta r = WebLookup::get(cep ? WebLookup::enderecoCep(texto) : WebLookup::enderecoCnpj(texto));
        QCOMPARE(r.status, 200);
        QCOMPARE(m_servidor->pedidos().size(), 1);
        const auto& pedido = m_servidor->pedidos().first();
        QCOMPARE(pedido.metodo, QByteArray("GET"));
        QCOMPARE(pedido.caminho, caminho);
        QCOMPARE(pedido.cabecalhos.value("accept"), QByteArray("application/json, text/plain; q=0.9, text/html;q=0.8,"));
    }

    // A dot segment would be normalized away and ask another resource.
    void dotSegmentsAskNothing()
    {
        m_servidor->responder(200, CepCompleto);
        for (const QString& texto : {QStringLiteral(".."), QStringLiteral(" . ")}) {
            const auto resposta = WebLookup::get(WebLookup::enderecoCep(texto));
            QCOMPARE(resposta.respondeu, false);
        }
        QVERIFY(WebLookup::get(WebLookup::enderecoCnpj(QStringLiteral(".."))).status == 0);
        QCOMPARE(m_servidor->pedidos().size(), 0);
    }

    void baseWithPath()
    {
        qputenv("LUMERIO_CEP_URL", (m_servidor->base() + QStringLiteral("/viacep/")).toUtf8());
        m_servidor->responder(200, "{}");
        WebLookup::get(WebLookup::enderecoCep("01001000"));
        QCOMPARE(m_servidor->pedidos().size(), 1);
        QCOMPARE(m_servidor->pedidos().first().caminho, QByteArray("/viacep/ws/01001000/json"));
    }

    void postalCode_data()
    {
        QTest::addColumn<int>("status"); // 0: the server never answers
        QTest::addColumn<QByteArray>("corpo");
        QTest::addColumn<Preenchimento>("esperado");
        QTest::newRow("200 full object")
            << 200 << CepCompleto
            << campos({{"ENDERECO", "Praça da Sé"}, {"BAIRRO", "Sé"}, {"CIDADE", "São Paulo"}, {"ESTADO", "SP"}});
        QTest::newRow("200 without logradouro")
            << 200 << QByteArray(R"({"cep": "01001-000", "bairro": "Sé", "localidade": "São Paulo", "uf": "SP"})")
            << campos({{"ENDERECO", ""}, {"BAIRRO", "Sé"}, {"CIDADE", "São Paulo"}, {"ESTADO", "SP"}});
        QTest::newRow("200 nulls and numbers")
            << 200 << QByteArray(R"({"logradouro": null, "bairro": 12, "localidade": 3.5, "uf": 1e3})")
            << campos({{"ENDERECO", ""}, {"BAIRRO", "12"}, {"CIDADE", "3.5"}, {"ESTADO", "1000"}});
        // The service's own answer for a well-formed CEP that does not exist.
        QTest::newRow("200 erro") << 200 << QByteArray(R"({"erro": "true"})")
                                  << campos({{"ENDERECO", ""}, {"BAIRRO", ""}, {"CIDADE", ""}, {"ESTADO", ""}});
        QTest::newRow("200 not json") << 200 << QByteArray("<html>Bad Request</html>") << Preenchimento();
        QTest::newRow("200 json array") << 200 << QByteArray(R"([{"logradouro": "X"}])") << Preenchimento();
        QTest::newRow("200 empty body") << 200 << QByteArray() << Preenchimento();
        QTest::newRow("404") << 404 << CepCompleto << Preenchimento();
        // A refused CEP is an answer, not a network failure.
        QTest::newRow("400") << 400 << QByteArray("<h1>Bad Request</h1>") << Preenchimento();
        QTest::newRow("500") << 500 << CepCompleto << Preenchimento();
        QTest::newRow("204") << 204 << QByteArray() << Preenchimento();
        QTest::newRow("never answers") << 0 << QByteArray() << Preenchimento();
    }
    void postalCode()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, corpo);
        QFETCH(Preenchimento, esperado);
        if (status)
            m_servidor->responder(status, corpo);
        else
            m_servidor->naoResponder();
        const auto resposta = WebLookup::get(WebLookup::enderecoCep("01001000"));
        QCOMPARE(resposta.status, status);
        const Preenchimento p = WebLookup::preenchimentoCep(resposta);
        QCOMPARE(p.campos, esperado.campos);
        QCOMPARE(p.avisarErroConexao, esperado.avisarErroConexao);
    }

    void companyRegistry_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("corpo");
        QTest::addColumn<Preenchimento>("esperado");
        QTest::newRow("200 full object") << 200 << CnpjCompleto
                                         << campos({{"CNPJ", "50505050000107"},
                                                    {"FANTASIA", "BELEZA PURA"},
                                                    {"RAZAOSOCIAL", "SALÃO BELEZA PURA LTDA"},
                                                    {"ENDERECO", "RUA DAS FLORES"},
                                                    {"NUMERO", "120"},
                                                    {"BAIRRO", "CENTRO"},
                                                    {"CIDADE", "CAMPINAS"},
                                                    {"ESTADO", "SP"}});
        QTest::newRow("200 without logradouro, nulls and numbers")
            << 200
            << QByteArray(R"({"cnpj": 50505050000107, "nome_fantasia": null, "razao_social": "X LTDA",
                              "numero": 1000, "bairro": -2.25, "municipio": "RIO", "uf": "RJ"})")
            << campos({{"CNPJ", "50505050000107"},
                       {"FANTASIA", ""},
                       {"RAZAOSOCIAL", "X LTDA"},
                       {"ENDERECO", ""},
                       {"NUMERO", "1000"},
                       {"BAIRRO", "-2.25"},
                       {"CIDADE", "RIO"},
                       {"ESTADO", "RJ"}});
        QTest::newRow("200 not json") << 200 << QByteArray("Service Unavailable") << Preenchimento();
        // "Not found" and "refused" are answers, not network failures.
        QTest::newRow("404") << 404 << QByteArray(R"({"message": "CNPJ não encontrado"})") << Preenchimento();
        QTest::newRow("400") << 400 << QByteArray(R"({"message": "CNPJ inválido"})") << Preenchimento();
        QTest::newRow("500") << 500 << QByteArray() << Preenchimento();
        QTest::newRow("403") << 403 << QByteArray() << Preenchimento();
        QTest::newRow("never answers") << 0 << QByteArray() << Preenchimento();
    }
    void companyRegistry()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, corpo);
        QFETCH(Preenchimento, esperado);
        if (status)
            m_servidor->responder(status, corpo);
        else
            m_servidor->naoResponder();
        const auto resposta = WebLookup::get(WebLookup::enderecoCnpj("50505050000107"));
        QCOMPARE(resposta.status, status);
        const Preenchimento p = WebLookup::preenchimentoCnpj(resposta);
        QCOMPARE(p.campos, esperado.campos);
        QCOMPARE(p.avisarErroConexao, esperado.avisarErroConexao);
    }

    // The connection that breaks off an answer is the one failure reported.
    void brokenOffAnswer()
    {
        m_servidor->responderCortado(QByteArray("{\"logradouro\": \"Pra"));
        const auto cep = WebLookup::get(WebLookup::enderecoCep("01001000"));
        QCOMPARE(cep.status, 200);
        QVERIFY(cep.falhou);
        QCOMPARE(WebLookup::preenchimentoCep(cep), aviso());
        m_servidor->responderCortado(QByteArray("{\"cnpj\": \"5050"));
        QCOMPARE(WebLookup::preenchimentoCnpj(WebLookup::get(WebLookup::enderecoCnpj("50505050000107"))), aviso());
    }

    // Nobody listening: no status, nothing filled, nothing shown.
    void noServer()
    {
        const QString base = m_servidor->base();
        m_servidor.reset();
        qputenv("LUMERIO_CNPJ_URL", base.toUtf8());
        const auto resposta = WebLookup::get(WebLookup::enderecoCnpj("50505050000107"));
        QCOMPARE(resposta.respondeu, false);
        QCOMPARE(resposta.status, 0);
        QCOMPARE(WebLookup::preenchimentoCnpj(resposta), Preenchimento());
        m_servidor = std::make_unique<LocalHttpServer>();
    }

private:
    std::unique_ptr<LocalHttpServer> m_servidor;
};

QTEST_GUILESS_MAIN(TestConsultaWeb)
#include "tst_consulta_web.moc"
