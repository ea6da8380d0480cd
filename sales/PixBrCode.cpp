#include "sales/PixBrCode.h"

#include <QRegularExpression>

namespace PixBrCode {

namespace {

QString campo(const char* id, const QString& valor)
{
    return QLatin1String(id) + QStringLiteral("%1").arg(valor.size(), 2, 10, QLatin1Char('0')) + valor;
}

bool falha(QString* erro, const QString& texto)
{
    if (erro)
        *erro = texto;
    return false;
}

} // namespace

QString crc16(const QByteArray& bytes)
{
    quint16 crc = 0xFFFF;
    for (const char ch : bytes) {
        crc ^= quint16(quint8(ch)) << 8;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? quint16((crc << 1) ^ 0x1021) : quint16(crc << 1);
    }
    return QStringLiteral("%1").arg(crc, 4, 16, QLatin1Char('0')).toUpper();
}

QString textoSemAcentos(const QString& texto, int limite)
{
    const QString decomposto = texto.normalized(QString::NormalizationForm_KD);
    QString out;
    out.reserve(decomposto.size());
    for (const QChar c : decomposto) {
        const ushort u = c.unicode();
        if (u >= 0x20 && u <= 0x7E)
            out.append(c);
        else if (c.isSpace())
            out.append(QLatin1Char(' '));
        // marks and anything outside ASCII are left out
    }
    out = out.simplified();
    if (out.size() > limite)
        out = out.left(limite).trimmed();
    return out;
}

QString valorTexto(Decimal valor)
{
    return valor.toPlainString();
}

QString txidDoPedido(qint64 idPedido)
{
    return QStringLiteral("PEDIDO%1").arg(idPedido);
}

std::optional<QString> payload(const Dados& d, QString* erro)
{
    const QString chave = d.chave.trimmed();
    const QString nome = textoSemAcentos(d.nome, 25);
    const QString cidade = textoSemAcentos(d.cidade, 15);
    static const QRegularExpression txidAceito(QStringLiteral("^[A-Za-z0-9]{1,25}$"));
    const QString txid = d.txid.isEmpty() ? QStringLiteral("***") : d.txid;
    if (chave.isEmpty() || chave.size() > 77) {
        falha(erro, QStringLiteral("a chave PIX está vazia ou é longa demais"));
        return std::nullopt;
    }
    if (nome.isEmpty() || cidade.isEmpty()) {
        falha(erro, QStringLiteral("falta o nome ou a cidade da empresa"));
        return std::nullopt;
    }
    if (txid != QLatin1String("***") && !txidAceito.match(txid).hasMatch()) {
        falha(erro, QStringLiteral("identificador da transação inválido"));
        return std::nullopt;
    }
    QString valor;
    if (d.valor) {
        valor = valorTexto(*d.valor);
        if (*d.valor <= Decimal() || valor.size() > 13) {
            falha(erro, QStringLiteral("o valor não cabe num código PIX"));
            return std::nullopt;
        }
    }
    QString p = campo("00", QStringLiteral("01"))
                + campo("26", campo("00", QStringLiteral("br.gov.bcb.pix")) + campo("01", chave))
                + campo("52", QStringLiteral("0000")) + campo("53", QStringLiteral("986"));
    if (d.valor)
        p += campo("54", valor);
    p += campo("58", QStringLiteral("BR")) + campo("59", nome) + campo("60", cidade)
         + campo("62", campo("05", txid)) + QStringLiteral("6304");
    return p + crc16(p.toUtf8());
}

} // namespace PixBrCode
