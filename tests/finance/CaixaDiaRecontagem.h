#pragma once
// The ledger counted by day (CAIXA_DIA) as the triggers keep it, against a
// recount of the installments: the same count and balance on every day,
// place and means of payment. Both are added up here, wider than the
// engine's numeric, so days whose totals are past it compare too.

#include "data/FbConnection.h"
#include "data/SqlQuery.h"

#include <QMap>
#include <QStringList>

namespace caixa_dia_recontagem {

using Centavos = __int128;

inline QString centavosComoTexto(Centavos c)
{
    const bool negativo = c < 0;
    unsigned __int128 u = negativo ? static_cast<unsigned __int128>(-(c + 1)) + 1 : static_cast<unsigned __int128>(c);
    QString digitos;
    do {
        digitos.prepend(QChar(u'0' + int(u % 10)));
        u /= 10;
    } while (u != 0);
    while (digitos.size() < 3)
        digitos.prepend(QLatin1Char('0'));
    digitos.insert(digitos.size() - 2, QLatin1Char('.'));
    return (negativo ? QStringLiteral("-") : QString()) + digitos;
}

// "-123.45" (the engine's text of a NUMERIC(18,2)) in centavos.
inline Centavos centavosDoTexto(const QString& texto)
{
    Centavos c = 0;
    for (const QChar ch : texto)
        if (ch.isDigit())
            c = c * 10 + ch.digitValue();
    return texto.startsWith(QLatin1Char('-')) ? -c : c;
}

struct Soma {
    qint64 qtde = 0;
    Centavos saldo = 0;
};

// Rows of (ABERTA, DIA, TIPO_RECEBIMENTO, QTDE, SALDO) added up by their
// first three columns, as "aberta/dia/tipo/qtde/saldo" in key order.
inline QString somadoComoTexto(FbConnection& c, const QString& sql, bool semVazios)
{
    QMap<QString, Soma> somas;
    for (const Row& r : c.select(sql).rows) {
        QStringList chave;
        for (int i = 0; i < 3; ++i)
            chave << (isNullValue(r[i]) ? QStringLiteral("-") : valueToText(r[i]));
        Soma& s = somas[chave.join(QLatin1Char('/'))];
        s.qtde += variantToInteger(r[3]);
        if (!isNullValue(r[4]))
            s.saldo += centavosDoTexto(r[4].toString());
    }
    QStringList out;
    for (auto it = somas.cbegin(); it != somas.cend(); ++it)
        if (!semVazios || it->qtde != 0 || it->saldo != 0)
            out << it.key() + QStringLiteral("/%1/").arg(it->qtde) + centavosComoTexto(it->saldo);
    return out.join(QLatin1Char(' '));
}

} // namespace caixa_dia_recontagem

inline QString caixaDiaMantido(FbConnection& c)
{
    return caixa_dia_recontagem::somadoComoTexto(
        c, QStringLiteral("SELECT ABERTA, DIA, TIPO_RECEBIMENTO, QTDE, CAST(SALDO AS VARCHAR(30)) FROM CAIXA_DIA WHERE ABERTA >= 0"), true);
}

inline QString caixaDiaRecontado(FbConnection& c)
{
    return caixa_dia_recontagem::somadoComoTexto(c, QStringLiteral(
        "SELECT IIF(P.DATA_PAGTO IS NULL, 1, 0), COALESCE(P.DATA_PAGTO, P.DATA_VENC), P.TIPO_RECEBIMENTO, 1, "
        "CAST(CASE C.TIPO WHEN 'R' THEN COALESCE(P.VALOR_PAGO, P.VALOR, 0) "
        "WHEN 'P' THEN -COALESCE(P.VALOR_PAGO, P.VALOR, 0) ELSE 0 END AS VARCHAR(30)) "
        "FROM PARCELA P LEFT JOIN CONTA C ON C.ID = P.ID_CONTA"), false);
}

// No change was left that the totals could not hold.
inline bool caixaDiaSemMarcaDeRecontagem(FbConnection& c)
{
    return c.select(QStringLiteral("SELECT FIRST 1 1 FROM CAIXA_DIA WHERE ABERTA = -1")).rows.isEmpty();
}
