/*
 * Reads a ZIP archive's central directory into a list of entries, then hands out each stored or
 * deflated part as a sequential read-only QIODevice. abrir must succeed before nomes, contem,
 * tamanho or abrirParte see any entry. abrirParte finds the entry by name and checks its local
 * header to learn where the data starts. It gives ParteZip that offset and the compressed length,
 * and ParteZip inflates exactly those bytes through zlib in 64 KiB input chunks.
 */
#include "import/ArquivoZip.h"

#include <QFile>
#include <QtEndian>

#include <zlib.h>

namespace Importacao {

namespace {

// ZIP header fields are little-endian; these read them at any byte offset, whatever the host
// order.
quint16 le16(const char* p)
{
    return qFromLittleEndian<quint16>(p);
}

quint32 le32(const char* p)
{
    return qFromLittleEndian<quint32>(p);
}

// One part of the archive, inflated piece by piece as it is read.
class ParteZip : public QIODevice {
public:
    // Each part owns its QFile, so its position is independent of any other part. The device is
    // opened only when the file, the seek and inflateInit2 all succeed, so a failed part stays
    // closed and ok() is false.
    ParteZip(const QString& caminho, qint64 inicio, qint64 compactado, bool deflate)
        : m_arquivo(caminho), m_restante(compactado), m_deflate(deflate)
    {
        m_ok = m_arquivo.open(QIODevice::ReadOnly) && m_arquivo.seek(inicio);
        if (m_deflate) {
            m_z.zalloc = Z_NULL;
            m_z.zfree = Z_NULL;
            m_z.opaque = Z_NULL;
            m_z.avail_in = 0;
            m_z.next_in = Z_NULL;
            // A negative window size makes zlib expect raw deflate data with no zlib header or
            // checksum, which is how ZIP stores method 8.
            m_ok = m_ok && inflateInit2(&m_z, -MAX_WBITS) == Z_OK;
            // inflateEnd must only run on a stream that inflateInit2 set up, so the destructor
            // checks this flag.
            m_zAberto = m_ok;
        }
        if (m_ok)
            open(QIODevice::ReadOnly);
    }
    ~ParteZip() override
    {
        if (m_zAberto)
            inflateEnd(&m_z);
    }
    bool ok() const { return m_ok; }
    bool isSequential() const override { return true; }

protected:
    // m_restante counts the compressed bytes of this part still in the file. A stored part copies
    // at most that many, so a read never runs into the next part and returns 0 once the count
    // reaches zero.
    qint64 readData(char* dados, qint64 maximo) override
    {
        if (!m_deflate) {
            const qint64 n = m_arquivo.read(dados, qMin(maximo, m_restante));
            if (n > 0)
                m_restante -= n;
            return n < 0 ? -1 : n;
        }
        if (m_fim)
            return 0;
        m_z.next_out = reinterpret_cast<Bytef*>(dados);
        // avail_out is an unsigned int, so one call fills at most 1 MiB even when more is asked.
        m_z.avail_out = uInt(qMin<qint64>(maximo, 1 << 20));
        // Refills the input chunk whenever zlib has used it up. The loop stops when the caller's
        // buffer is full, the deflate stream ends, or the part's compressed bytes are all
        // consumed.
        while (m_z.avail_out > 0) {
            if (m_z.avail_in == 0 && m_restante > 0) {
                const qint64 n = m_arquivo.read(m_entrada, qMin<qint64>(sizeof m_entrada, m_restante));
                if (n <= 0)
                    return -1;
                m_restante -= n;
                m_z.next_in = reinterpret_cast<Bytef*>(m_entrada);
                m_z.avail_in = uInt(n);
            }
            const int r = inflate(&m_z, Z_NO_FLUSH);
            if (r == Z_STREAM_END) {
                m_fim = true;
                break;
            }
            if (r != Z_OK) {
                setErrorString(QStringLiteral("dados compactados danificados"));
                return -1;
            }
            if (m_z.avail_in == 0 && m_restante == 0)
                break;
        }
        // Returns how far zlib advanced next_out: 300 when the stream ended after 300 bytes of a
        // 4096-byte request. After the end, m_fim makes later reads return 0.
        return qint64(reinterpret_cast<char*>(m_z.next_out) - dados);
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QFile m_arquivo;
    qint64 m_restante;
    bool m_deflate;
    bool m_ok = false;
    bool m_zAberto = false;
    bool m_fim = false;
    z_stream m_z{};
    char m_entrada[64 * 1024];
};

} // namespace

bool ArquivoZip::abrir(const QString& caminho)
{
    m_caminho = caminho;
    m_entradas.clear();
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly) || f.size() < 22)
        return false;
    // The end-of-directory record sits in the last 22 bytes plus a comment.
    const qint64 cauda = qMin<qint64>(f.size(), 22 + 65535);
    f.seek(f.size() - cauda);
    const QByteArray fim = f.read(cauda);
    qsizetype pos = -1;
    // Scanning backwards from the last place a 22-byte record fits finds the record nearest the
    // end of the file.
    for (qsizetype i = fim.size() - 22; i >= 0; --i)
        if (le32(fim.constData() + i) == 0x06054b50) {
            pos = i;
            break;
        }
    if (pos < 0)
        return false;
    const char* e = fim.constData() + pos;
    const quint16 total = le16(e + 10);
    const quint32 tamanhoDir = le32(e + 12);
    const quint32 inicioDir = le32(e + 16);
    // An offset of all ones means the real value lies in ZIP64 fields, which are not read here. A
    // directory that would run past the end of the file is refused too.
    if (inicioDir == 0xFFFFFFFF || qint64(inicioDir) + tamanhoDir > f.size())
        return false;
    f.seek(inicioDir);
    const QByteArray dir = f.read(tamanhoDir);
    qsizetype p = 0;
    for (int i = 0; i < total; ++i) {
        if (p + 46 > dir.size() || le32(dir.constData() + p) != 0x02014b50)
            return false;
        const char* h = dir.constData() + p;
        Entrada en;
        en.metodo = le16(h + 10);
        en.compactado = le32(h + 20);
        en.tamanho = le32(h + 24);
        const quint16 nNome = le16(h + 28);
        const quint16 nExtra = le16(h + 30);
        const quint16 nComentario = le16(h + 32);
        en.deslocamento = le32(h + 42);
        if (p + 46 + nNome > dir.size())
            return false;
        en.nome = QString::fromUtf8(h + 46, nNome);
        m_entradas.append(en);
        // Each central record is 46 fixed bytes followed by its name, extra field and comment, so
        // the next record starts after all three.
        p += 46 + nNome + nExtra + nComentario;
    }
    return true;
}

QStringList ArquivoZip::nomes() const
{
    QStringList r;
    for (const Entrada& e : m_entradas)
        r << e.nome;
    return r;
}

const ArquivoZip::Entrada* ArquivoZip::achar(const QString& nome) const
{
    for (const Entrada& e : m_entradas)
        if (e.nome == nome)
            return &e;
    return nullptr;
}

bool ArquivoZip::contem(const QString& nome) const
{
    return achar(nome) != nullptr;
}

qint64 ArquivoZip::tamanho(const QString& nome) const
{
    const Entrada* e = achar(nome);
    return e ? qint64(e->tamanho) : 0;
}

std::unique_ptr<QIODevice> ArquivoZip::abrirParte(const QString& nome) const
{
    const Entrada* e = achar(nome);
    if (!e || (e->metodo != 0 && e->metodo != 8))
        return nullptr;
    QFile f(m_caminho);
    if (!f.open(QIODevice::ReadOnly) || !f.seek(e->deslocamento))
        return nullptr;
    const QByteArray local = f.read(30);
    if (local.size() < 30 || le32(local.constData()) != 0x04034b50)
        return nullptr;
    // The data follows the local header's 30 bytes, its name and its extra field. The lengths come
    // from the local header because they may differ from the directory's.
    const qint64 dados = qint64(e->deslocamento) + 30 + le16(local.constData() + 26) + le16(local.constData() + 28);
    auto parte = std::make_unique<ParteZip>(m_caminho, dados, qint64(e->compactado), e->metodo == 8);
    if (!parte->ok())
        return nullptr;
    return parte;
}

} // namespace Importacao
