#pragma once
// The static PIX code ("copia e cola") of the Banco Central's BR Code: EMV
// merchant-presented fields, each an ID, a two-digit length and a value:
//   00 payload format "01"; 26 merchant account (00 "br.gov.bcb.pix",
//   01 the key); 52 "0000"; 53 "986" (real); 54 amount, point and two
//   decimals (left out for no amount); 58 "BR"; 59 name (at most 25);
//   60 city (at most 15); 62 (05 transaction id); 63 CRC16 of everything
//   before it, "6304" included.
// Names and the city are written without accents and cut to their limits.
// Pure functions; no window needed.

#include "data/Decimal.h"

#include <QString>
#include <optional>

namespace PixBrCode {

struct Dados {
    QString chave;                // already in the key's stored form
    QString nome;                 // receiver's name
    QString cidade;               // receiver's city
    std::optional<Decimal> valor; // none: the payer types the amount
    QString txid;                 // letters and digits, at most 25; empty: "***"
};

// CRC16-CCITT (polynomial 0x1021, start 0xFFFF, no reflection, no final
// xor) of the bytes, as four upper-case hex digits.
QString crc16(const QByteArray& bytes);

// Letters without accents ("ç" as "c"), only printable ASCII kept, blanks
// run together, trimmed, cut to `limite` characters.
QString textoSemAcentos(const QString& texto, int limite);

// "10.00": the amount with a point and two decimals.
QString valorTexto(Decimal valor);

// The transaction id of an order: "PEDIDO" and its number.
QString txidDoPedido(qint64 idPedido);

// The payload, or nothing with `erro` set when the data cannot make one (no
// key, no name or city, an amount not above zero or too long).
std::optional<QString> payload(const Dados& dados, QString* erro = nullptr);

} // namespace PixBrCode
