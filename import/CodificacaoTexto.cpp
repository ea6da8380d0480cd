/*
 * Guesses a text file's encoding and decodes its bytes. A byte-order mark decides at once.
 * Otherwise every byte goes through a UTF-8 counter, in pieces with state carried between them,
 * and the ratio of well-formed sequences to stray bytes picks UTF-8 or Windows-1252. Decodificador
 * turns pieces into text: it drops a leading mark on its first call, hands Unicode to Qt and maps
 * Windows-1252 bytes itself.
 */
#include "import/CodificacaoTexto.h"

#include <QIODevice>

namespace Importacao {

namespace {

struct ContagemUtf8 {
    qint64 validos = 0;   // multi-byte sequences that are right
    qint64 invalidos = 0; // bytes that can't start or continue one
    int pendentes = 0;    // continuation bytes still expected across pieces
    int esperados = 0;
};

// Counts valid multi-byte sequences and stray bytes. A sequence cut at the
// end of a piece carries over to the next.
void contar(ContagemUtf8& c, const char* dados, qsizetype n)
{
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned char b = static_cast<unsigned char>(dados[i]);
        // A non-continuation byte where one was expected counts the broken sequence once, then is
        // judged again as a possible lead byte.
        if (c.pendentes > 0) {
            if ((b & 0xC0) == 0x80) {
                if (--c.pendentes == 0)
                    ++c.validos;
                continue;
            }
            ++c.invalidos; // the sequence broke off; this byte starts afresh
            c.pendentes = 0;
        }
        if (b < 0x80)
            continue;
        // Lead bytes outside these ranges, including continuation bytes arriving when none is
        // expected, count as invalid straight away.
        if (b >= 0xC2 && b <= 0xDF)
            c.pendentes = 1;
        else if (b >= 0xE0 && b <= 0xEF)
            c.pendentes = 2;
        else if (b >= 0xF0 && b <= 0xF4)
            c.pendentes = 3;
        else
            ++c.invalidos;
    }
}

Codificacao decidir(const ContagemUtf8& c)
{
    if (c.invalidos == 0 && c.pendentes == 0)
        return Codificacao::Utf8;
    // Once any fault is seen, UTF-8 is kept only when valid sequences outnumber faults more than
    // four to one: 50 valid against 10 invalid gives UTF-8, while 40 against 10 gives
    // Windows-1252.
    return c.validos > c.invalidos * 4 ? Codificacao::Utf8 : Codificacao::Windows1252;
}

Codificacao pelaMarca(QByteArrayView inicio, bool& achou)
{
    achou = true;
    if (inicio.startsWith("\xEF\xBB\xBF"))
        return Codificacao::Utf8ComBom;
    if (inicio.startsWith("\xFF\xFE"))
        return Codificacao::Utf16LE;
    if (inicio.startsWith("\xFE\xFF"))
        return Codificacao::Utf16BE;
    achou = false;
    return Codificacao::Utf8;
}

} // namespace

QString nomeDaCodificacao(Codificacao c)
{
    switch (c) {
    case Codificacao::Utf8: return QStringLiteral("UTF-8");
    case Codificacao::Utf8ComBom: return QStringLiteral("UTF-8 com BOM");
    case Codificacao::Utf16LE:
    case Codificacao::Utf16BE: return QStringLiteral("UTF-16");
    case Codificacao::Windows1252: return QStringLiteral("Windows-1252");
    }
    return {};
}

Codificacao detectarCodificacao(QIODevice& arquivo)
{
    // Reads from the start for both the mark and the count, in 1 MiB blocks, then seeks back to 0
    // so the caller reads the file from its beginning.
    arquivo.seek(0);
    bool achou = false;
    const Codificacao marca = pelaMarca(arquivo.peek(4), achou);
    if (achou)
        return marca;
    ContagemUtf8 c;
    QByteArray bloco(1 << 20, Qt::Uninitialized);
    qint64 lidos = 0;
    while ((lidos = arquivo.read(bloco.data(), bloco.size())) > 0)
        contar(c, bloco.constData(), lidos);
    arquivo.seek(0);
    return decidir(c);
}

Codificacao detectarCodificacao(const QByteArray& bytes)
{
    bool achou = false;
    // first() needs a length no larger than the array, so a file shorter than 4 bytes passes only
    // what it has.
    const Codificacao marca = pelaMarca(QByteArrayView(bytes).first(qMin<qsizetype>(4, bytes.size())), achou);
    if (achou)
        return marca;
    ContagemUtf8 c;
    contar(c, bytes.constData(), bytes.size());
    return decidir(c);
}

QChar caractereWindows1252(unsigned char b)
{
    static const char16_t faixa80[32] = {
        0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};
    if (b >= 0x80 && b <= 0x9F)
        return QChar(faixa80[b - 0x80]);
    return QChar(b);
}

static QStringConverter::Encoding paraQt(Codificacao c)
{
    switch (c) {
    case Codificacao::Utf16LE: return QStringConverter::Utf16LE;
    case Codificacao::Utf16BE: return QStringConverter::Utf16BE;
    default: return QStringConverter::Utf8;
    }
}

Decodificador::Decodificador(Codificacao c)
    : m_codificacao(c), m_qt(paraQt(c))
{
}

QString Decodificador::decodificar(QByteArrayView bytes)
{
    // Only the first piece can carry a mark. For UTF-16 its first two bytes are dropped as the
    // mark, and plain UTF-8 still drops a UTF-8 mark if one is there.
    if (m_inicio) {
        m_inicio = false;
        if (m_codificacao == Codificacao::Utf8ComBom && bytes.startsWith("\xEF\xBB\xBF"))
            bytes = bytes.sliced(3);
        else if ((m_codificacao == Codificacao::Utf16LE || m_codificacao == Codificacao::Utf16BE) && bytes.size() >= 2)
            bytes = bytes.sliced(2);
        else if (m_codificacao == Codificacao::Utf8 && bytes.startsWith("\xEF\xBB\xBF"))
            bytes = bytes.sliced(3);
    }
    if (m_codificacao != Codificacao::Windows1252)
        return m_qt.decode(bytes);
    // Windows-1252 uses one byte per character, so the text has exactly as many characters as
    // there are bytes. Bytes outside 0x80–0x9F keep their value as the code point, so 0xE9 gives
    // U+00E9.
    QString texto(bytes.size(), Qt::Uninitialized);
    QChar* p = texto.data();
    for (char b : bytes)
        *p++ = caractereWindows1252(static_cast<unsigned char>(b));
    return texto;
}

} // namespace Importacao
