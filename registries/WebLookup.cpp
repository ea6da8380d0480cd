#include "registries/WebLookup.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <memory>

namespace WebLookup {

namespace {

QString fromEnvironment(const char* name, const QString& fallback)
{
    const QString value = qEnvironmentVariable(name).trimmed();
    return value.isEmpty() ? fallback : value;
}

// Base address followed by a path whose last-but-one segment is typed text.
QUrl withPath(const QString& base, const QString& prefix, const QString& segment, const QString& suffix)
{
    QUrl url(base);
    QString path = url.path(QUrl::FullyEncoded);
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    // "." and ".." would walk the path (encoded or not, they are normalized
    // away): such a text asks for nothing.
    if (segment == QLatin1String(".") || segment == QLatin1String(".."))
        return {};
    path += prefix + QString::fromLatin1(QUrl::toPercentEncoding(segment)) + suffix;
    url.setPath(path, QUrl::StrictMode);
    return url;
}

using Membros = std::initializer_list<QPair<const char*, const char*>>;

// Reads the object of a 200 answer; a body that is not a JSON object fills
// nothing. A status other than 200 (a CNPJ the registry does not know, a CEP
// it refuses) is an answer, not a failure: nothing is filled or shown. The
// connection message is kept for an answer the connection broke off.
Preenchimento preencher(const Resposta& r, Membros membros)
{
    Preenchimento p;
    if (!r.respondeu || r.status != 200)
        return p;
    if (r.falhou) {
        p.avisarErroConexao = true;
        return p;
    }
    QJsonParseError erro{};
    const QJsonDocument doc = QJsonDocument::fromJson(r.corpo, &erro);
    if (erro.error != QJsonParseError::NoError || !doc.isObject())
        return p;
    const QJsonObject objeto = doc.object();
    for (const auto& [membro, campo] : membros)
        p.campos.append({QString::fromLatin1(campo), textoMembro(objeto, QString::fromLatin1(membro))});
    return p;
}

} // namespace

QString mensagemErroConexao()
{
    return QStringLiteral("Error - Houve um erro na conexão HTTP. Verifique sua rede de internet");
}

QString enderecoBaseCep()
{
    return fromEnvironment("LUMERIO_CEP_URL", QStringLiteral("http://viacep.com.br"));
}

QString enderecoBaseCnpj()
{
    return fromEnvironment("LUMERIO_CNPJ_URL", QStringLiteral("https://brasilapi.com.br"));
}

int tempoLimiteMs()
{
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("LUMERIO_HTTP_TIMEOUT_MS", &ok);
    return ok && ms > 0 ? ms : 15000;
}

QUrl enderecoCep(const QString& cep)
{
    return withPath(enderecoBaseCep(), QStringLiteral("/ws/"), cep.trimmed(), QStringLiteral("/json"));
}

QUrl enderecoCnpj(const QString& documento)
{
    return withPath(enderecoBaseCnpj(), QStringLiteral("/api/cnpj/v1/"), documento, QString());
}

Resposta get(const QUrl& url, int limiteMs)
{
    Resposta r;
    if (url.isEmpty() || !url.isValid())
        return r;
    QNetworkAccessManager cliente;
    QNetworkRequest pedido(url);
    pedido.setRawHeader(QByteArrayLiteral("Accept"), QByteArray(AcceptHeader));
    std::unique_ptr<QNetworkReply> resposta(cliente.get(pedido));

    QEventLoop espera;
    QTimer limite;
    limite.setSingleShot(true);
    QObject::connect(resposta.get(), &QNetworkReply::finished, &espera, &QEventLoop::quit);
    QObject::connect(&limite, &QTimer::timeout, &espera, &QEventLoop::quit);
    limite.start(limiteMs);
    if (!resposta->isFinished())
        espera.exec(QEventLoop::ExcludeUserInputEvents);

    if (!resposta->isFinished()) {
        // Too late: dropped, as if the service never answered.
        resposta->abort();
        return r;
    }
    const QVariant status = resposta->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    r.status = status.isValid() ? status.toInt() : 0;
    r.respondeu = r.status != 0;
    r.falhou = resposta->error() != QNetworkReply::NoError;
    r.corpo = resposta->readAll();
    return r;
}

Preenchimento preenchimentoCep(const Resposta& resposta)
{
    return preencher(resposta,
                     {{"logradouro", "ENDERECO"}, {"bairro", "BAIRRO"}, {"localidade", "CIDADE"}, {"uf", "ESTADO"}});
}

Preenchimento preenchimentoCnpj(const Resposta& resposta)
{
    return preencher(resposta,
                     {{"cnpj", "CNPJ"},
                      {"nome_fantasia", "FANTASIA"},
                      {"razao_social", "RAZAOSOCIAL"},
                      {"logradouro", "ENDERECO"},
                      {"numero", "NUMERO"},
                      {"bairro", "BAIRRO"},
                      {"municipio", "CIDADE"},
                      {"uf", "ESTADO"}});
}

QString textoMembro(const QJsonObject& objeto, const QString& membro)
{
    const QJsonValue v = objeto.value(membro);
    switch (v.type()) {
    case QJsonValue::String:
        return v.toString();
    case QJsonValue::Double: {
        const QVariant n = v.toVariant();
        if (n.typeId() == QMetaType::LongLong)
            return QString::number(n.toLongLong());
        const double d = v.toDouble();
        // Whole numbers read back as integers, never in exponent form.
        if (std::trunc(d) == d && std::fabs(d) < 9007199254740992.0)
            return QString::number(qint64(d));
        return QString::number(d, 'g', QLocale::FloatingPointShortest);
    }
    case QJsonValue::Bool:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return {};
}

} // namespace WebLookup
