#pragma once
// The two public web services of the registry record page: the postal-code
// lookup (street, district, city, state of a CEP) and the company-registry
// lookup (names and address of a CNPJ). One blocking GET each, with a time
// limit, and the rules that turn an answer into the fields to fill.
//
// Base addresses and the time limit can be changed through the environment
// (LUMERIO_CEP_URL, LUMERIO_CNPJ_URL, LUMERIO_HTTP_TIMEOUT_MS), so tests can
// point the lookups at a local server.

#include <QByteArray>
#include <QJsonObject>
#include <QPair>
#include <QString>
#include <QUrl>
#include <QVector>

namespace WebLookup {

// Sent with both requests.
inline constexpr char AcceptHeader[] = "application/json, text/plain; q=0.9, text/html;q=0.8,";
// Shown when the connection broke off an answer (see the two rules below).
QString mensagemErroConexao();

// What came back from one GET.
struct Resposta {
    bool respondeu = false; // a complete answer arrived in time
    bool falhou = false;    // the transfer failed, or the server answered with an error status
    int status = 0;         // HTTP status; 0 when none arrived
    QByteArray corpo;
};

QString enderecoBaseCep();  // http://viacep.com.br
QString enderecoBaseCnpj(); // https://brasilapi.com.br
int tempoLimiteMs();        // 15 s

// base + "/ws/" + CEP (trimmed) + "/json"; base + "/api/cnpj/v1/" + document.
// The typed text is percent-encoded as one path segment, so it cannot
// change which resource is asked for; "." or ".." give an empty address,
// which get() does not ask.
QUrl enderecoCep(const QString& cep);
QUrl enderecoCnpj(const QString& documento);

// Sends the GET and waits (without taking user input) for the answer or the
// time limit; past the limit the request is dropped and there is no answer.
// Certificates are checked as Qt checks them; errors are never ignored.
Resposta get(const QUrl& url, int limiteMs = tempoLimiteMs());

// Fields to write into the record, in this order, as text; and whether the
// connection message is shown.
struct Preenchimento {
    QVector<QPair<QString, QString>> campos;
    bool avisarErroConexao = false;
    bool operator==(const Preenchimento&) const = default;
};

// 200 with a JSON object: ENDERECO, BAIRRO, CIDADE, ESTADO. A 200 answer
// broken off by the connection: the message. Any other status, or no
// answer at all: nothing.
Preenchimento preenchimentoCep(const Resposta& resposta);
// 200 with a JSON object: CNPJ, FANTASIA, RAZAOSOCIAL, ENDERECO, NUMERO,
// BAIRRO, CIDADE, ESTADO. The message and the rest as for the CEP.
Preenchimento preenchimentoCnpj(const Resposta& resposta);

// A member as text: a number as its decimal text, missing or null as "".
QString textoMembro(const QJsonObject& objeto, const QString& membro);

} // namespace WebLookup
