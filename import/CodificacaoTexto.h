#pragma once
// The character encoding of a text file from another program: UTF-8 with or
// without its byte-order mark, UTF-16 with its mark (Excel's "Unicode
// text"), or Windows-1252 (what Excel and older Windows programs write in
// Brazil). A text that is not valid UTF-8 is taken as Windows-1252 unless
// most of its accented letters are valid UTF-8 (a UTF-8 file with a few
// broken bytes): those then read as U+FFFD, which the import reports.

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

#include <memory>

class QIODevice;

namespace Importacao {

enum class Codificacao { Utf8, Utf8ComBom, Utf16LE, Utf16BE, Windows1252 };

QString nomeDaCodificacao(Codificacao c);

// Looks at the whole device (from its start, which it leaves it at) for
// UTF-8 validity; a mark at the start decides by itself.
Codificacao detectarCodificacao(QIODevice& arquivo);
// The same on bytes held in memory.
Codificacao detectarCodificacao(const QByteArray& bytes);

// Bytes to text, piece by piece: a character split between two pieces comes
// out whole with the second. The byte-order mark is left out.
class Decodificador {
public:
    explicit Decodificador(Codificacao c);
    QString decodificar(QByteArrayView bytes);

private:
    Codificacao m_codificacao;
    QStringDecoder m_qt;
    bool m_inicio = true;
};

// One Windows-1252 byte as a character (0x80-0x9F hold €, curly quotes,
// dashes; the five bytes without a character read as U+FFFD).
QChar caractereWindows1252(unsigned char b);

} // namespace Importacao
