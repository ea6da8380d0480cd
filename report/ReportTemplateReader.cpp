#include "report/ReportTemplateReader.h"

#include <QFile>
#include <QHash>
#include <QStringDecoder>

#include <optional>

namespace {

// Templates are a few kilobytes; anything far larger is not one.
constexpr qint64 kMaxTemplateSize = 4 * 1024 * 1024;

struct Statement {
    QString keyword;
    QHash<QString, QString> attributes; // bare words map to an empty value
    QStringList order;
    QString subject; // report NAME, band KIND
    QString text;
    bool hasText = false;
};

class LineReader {
public:
    LineReader(const QString& line, int number) : m_line(line), m_number(number) {}

    Statement read()
    {
        Statement s;
        QString attributes = m_line;
        const qsizetype bar = m_line.indexOf(QLatin1Char('|'));
        if (bar >= 0) {
            attributes = m_line.left(bar);
            s.text = unescape(m_line.mid(bar + 1).trimmed());
            s.hasText = true;
        }
        const QStringList words = split(attributes);
        s.keyword = words.value(0);
        qsizetype first = 1;
        const bool named = s.keyword == QLatin1String("report") || s.keyword == QLatin1String("band");
        if (named && words.size() > 1 && !words[1].contains(QLatin1Char('='))) {
            s.subject = words[1];
            first = 2;
        }
        for (qsizetype i = first; i < words.size(); ++i) {
            const QString& w = words[i];
            const qsizetype eq = w.indexOf(QLatin1Char('='));
            const QString key = eq < 0 ? w : w.left(eq);
            if (key.isEmpty())
                fail(QStringLiteral("atributo sem nome: \"%1\"").arg(w));
            if (s.attributes.contains(key))
                fail(QStringLiteral("atributo \"%1\" repetido").arg(key));
            s.attributes.insert(key, eq < 0 ? QString() : unquote(w.mid(eq + 1)));
            s.order.append(key);
        }
        return s;
    }

    [[noreturn]] void fail(const QString& message) const { throw ReportError(message, m_number); }

private:
    // Splits on blanks, keeping "quoted parts" together.
    QStringList split(const QString& text) const
    {
        QStringList words;
        QString word;
        bool quoted = false;
        for (QChar c : text) {
            if (c == QLatin1Char('"'))
                quoted = !quoted;
            if (!quoted && c.isSpace()) {
                if (!word.isEmpty())
                    words.append(word);
                word.clear();
            } else {
                word += c;
            }
        }
        if (quoted)
            fail(QStringLiteral("aspas sem fechamento"));
        if (!word.isEmpty())
            words.append(word);
        return words;
    }
    static QString unquote(const QString& v)
    {
        return v.size() >= 2 && v.startsWith(QLatin1Char('"')) && v.endsWith(QLatin1Char('"')) ? v.mid(1, v.size() - 2) : v;
    }
    static QString unescape(const QString& t)
    {
        QString out;
        for (qsizetype i = 0; i < t.size(); ++i) {
            if (t[i] == QLatin1Char('\\') && i + 1 < t.size() && (t[i + 1] == QLatin1Char('n') || t[i + 1] == QLatin1Char('\\'))) {
                out += t[i + 1] == QLatin1Char('n') ? QLatin1Char('\n') : QLatin1Char('\\');
                ++i;
            } else {
                out += t[i];
            }
        }
        return out;
    }

    QString m_line;
    int m_number;
};

class Builder {
public:
    void statement(const Statement& s, const LineReader& at, int lineNumber)
    {
        m_at = &at;
        m_s = &s;
        if (s.hasText && s.keyword != QLatin1String("text") && s.keyword != QLatin1String("qrcode"))
            at.fail(QStringLiteral("só \"text\" e \"qrcode\" levam um texto depois de \"|\""));
        if (s.keyword == QLatin1String("report"))
            report();
        else if (s.keyword == QLatin1String("page"))
            page();
        else if (s.keyword == QLatin1String("band"))
            band(lineNumber);
        else if (s.keyword == QLatin1String("text") || s.keyword == QLatin1String("frame") || s.keyword == QLatin1String("line")
                 || s.keyword == QLatin1String("qrcode"))
            item(lineNumber);
        else
            at.fail(QStringLiteral("instrução desconhecida \"%1\"").arg(s.keyword));
    }

    ReportDefinition finish(int lastLine)
    {
        if (m_def.bands.isEmpty())
            throw ReportError(QStringLiteral("o modelo não tem nenhuma faixa (band)"), lastLine);
        return m_def;
    }

private:
    void allow(std::initializer_list<const char*> names) const
    {
        for (const QString& key : m_s->order) {
            bool known = false;
            for (const char* n : names)
                known = known || key == QLatin1String(n);
            if (!known)
                m_at->fail(QStringLiteral("atributo desconhecido \"%1\" em \"%2\"").arg(key, m_s->keyword));
        }
    }
    bool flag(const char* name) const
    {
        const auto it = m_s->attributes.constFind(QString::fromLatin1(name));
        if (it == m_s->attributes.constEnd())
            return false;
        if (!it->isEmpty())
            m_at->fail(QStringLiteral("\"%1\" não leva valor").arg(QLatin1String(name)));
        return true;
    }
    QString word(const char* name, const QString& fallback = {}) const
    {
        return m_s->attributes.value(QString::fromLatin1(name), fallback);
    }
    double number(const char* name, std::optional<double> fallback, double min, double max) const
    {
        const QString key = QString::fromLatin1(name);
        if (!m_s->attributes.contains(key)) {
            if (!fallback)
                m_at->fail(QStringLiteral("falta o atributo \"%1\"").arg(key));
            return *fallback;
        }
        bool ok = false;
        const double v = m_s->attributes.value(key).toDouble(&ok);
        if (!ok)
            m_at->fail(QStringLiteral("\"%1\" deve ser um número (com ponto decimal): \"%2\"")
                           .arg(key, m_s->attributes.value(key)));
        if (!(v >= min && v <= max)) // also refuses nan, which fails every comparison
            m_at->fail(QStringLiteral("\"%1\" fora do intervalo de %2 a %3").arg(key).arg(min).arg(max));
        return v;
    }

    void report()
    {
        allow({});
        m_def.name = m_s->subject;
    }

    void page()
    {
        allow({"size", "orientation", "margins"});
        const QString size = word("size", QStringLiteral("A4")).toUpper();
        if (size == QLatin1String("A4"))
            m_def.pageSize = QPageSize::A4;
        else if (size == QLatin1String("A5"))
            m_def.pageSize = QPageSize::A5;
        else if (size == QLatin1String("LETTER"))
            m_def.pageSize = QPageSize::Letter;
        else if (size == QLatin1String("LEGAL"))
            m_def.pageSize = QPageSize::Legal;
        else
            m_at->fail(QStringLiteral("tamanho de página desconhecido \"%1\" (use A4, A5, Letter ou Legal)").arg(size));
        const QString orientation = word("orientation", QStringLiteral("portrait"));
        if (orientation == QLatin1String("portrait"))
            m_def.orientation = QPageLayout::Portrait;
        else if (orientation == QLatin1String("landscape"))
            m_def.orientation = QPageLayout::Landscape;
        else
            m_at->fail(QStringLiteral("orientação desconhecida \"%1\" (use portrait ou landscape)").arg(orientation));
        if (m_s->attributes.contains(QStringLiteral("margins"))) {
            const QStringList parts = word("margins").split(QLatin1Char(','));
            QVector<double> m;
            for (const QString& p : parts) {
                bool ok = false;
                const double v = p.trimmed().toDouble(&ok);
                if (!ok || !(v >= 0 && v <= 100))
                    m_at->fail(QStringLiteral("margens devem ser quatro números de 0 a 100: \"%1\"").arg(word("margins")));
                m.append(v);
            }
            if (m.size() != 4)
                m_at->fail(QStringLiteral("margens devem ser quatro números (esquerda, topo, direita, base)"));
            m_def.margins = QMarginsF(m[0], m[1], m[2], m[3]);
        }
    }

    void band(int lineNumber)
    {
        allow({"height", "dataset", "keeptogether"});
        const QString kindName = m_s->subject;
        ReportBand b;
        if (!reportBandKindFromName(kindName, b.kind))
            m_at->fail(QStringLiteral("tipo de faixa desconhecido \"%1\" (use pageheader, master, child, detailheader, "
                                      "detail, summary ou pagefooter)")
                           .arg(kindName));
        if (m_def.band(b.kind))
            m_at->fail(QStringLiteral("faixa \"%1\" repetida").arg(kindName));
        if (b.kind == ReportBand::Kind::Child && !m_def.band(ReportBand::Kind::Master))
            m_at->fail(QStringLiteral("a faixa \"child\" deve vir depois da faixa \"master\""));
        b.height = number("height", std::nullopt, 0, 1000);
        b.dataset = word("dataset");
        b.keepTogether = flag("keeptogether");
        const bool repeats = b.kind == ReportBand::Kind::Master || b.kind == ReportBand::Kind::Detail;
        if (!b.dataset.isEmpty() && !repeats)
            m_at->fail(QStringLiteral("só as faixas master e detail têm dataset"));
        if (b.kind == ReportBand::Kind::Detail && b.dataset.isEmpty())
            m_at->fail(QStringLiteral("a faixa detail precisa de dataset=NOME"));
        b.sourceLine = lineNumber;
        m_def.bands.append(b);
    }

    void item(int lineNumber)
    {
        if (m_def.bands.isEmpty())
            m_at->fail(QStringLiteral("\"%1\" antes de qualquer faixa (band)").arg(m_s->keyword));
        ReportItem it;
        it.sourceLine = lineNumber;
        if (m_s->keyword == QLatin1String("line")) {
            allow({"x1", "y1", "x2", "y2", "width", "stretch"});
            it.kind = ReportItem::Kind::Line;
            it.line = QLineF(number("x1", std::nullopt, -1000, 1000), number("y1", std::nullopt, -1000, 1000),
                             number("x2", std::nullopt, -1000, 1000), number("y2", std::nullopt, -1000, 1000));
            it.lineWidth = number("width", 0.5, 0, 20);
            it.stretch = flag("stretch");
        } else if (m_s->keyword == QLatin1String("qrcode")) {
            // A QR code of its text, fitted into the box; nothing when the text is empty.
            allow({"x", "y", "w", "h"});
            it.kind = ReportItem::Kind::QrCode;
            it.rect = QRectF(number("x", std::nullopt, -1000, 1000), number("y", std::nullopt, -1000, 1000),
                             number("w", std::nullopt, 1, 1000), number("h", std::nullopt, 1, 1000));
            if (!m_s->hasText)
                m_at->fail(QStringLiteral("falta o texto depois de \"|\""));
            it.text = m_s->text;
        } else {
            const bool text = m_s->keyword == QLatin1String("text");
            if (text)
                allow({"x", "y", "w", "h", "font", "size", "bold", "italic", "align", "valign", "border", "grow", "stretch",
                       "skipempty", "multipage", "wrap"});
            else
                allow({"x", "y", "w", "h", "border", "stretch"});
            it.kind = text ? ReportItem::Kind::Text : ReportItem::Kind::Frame;
            it.rect = QRectF(number("x", std::nullopt, -1000, 1000), number("y", std::nullopt, -1000, 1000),
                             number("w", std::nullopt, 0, 1000), number("h", std::nullopt, 0, 1000));
            it.border = number("border", text ? 0.0 : 1.0, 0, 20);
            it.stretch = flag("stretch");
            if (text) {
                if (!m_s->hasText)
                    m_at->fail(QStringLiteral("falta o texto depois de \"|\""));
                it.text = m_s->text;
                it.font.family = word("font", it.font.family);
                it.font.size = number("size", it.font.size, 1, 200);
                it.font.bold = flag("bold");
                it.font.italic = flag("italic");
                it.grow = flag("grow");
                it.skipEmpty = flag("skipempty");
                it.multiPageOnly = flag("multipage");
                it.wrap = wrap();
                it.align = horizontal() | vertical();
            }
        }
        m_def.bands.last().items.append(it);
    }

    Qt::Alignment horizontal() const
    {
        const QString a = word("align", QStringLiteral("left"));
        if (a == QLatin1String("left"))
            return Qt::AlignLeft;
        if (a == QLatin1String("center"))
            return Qt::AlignHCenter;
        if (a == QLatin1String("right"))
            return Qt::AlignRight;
        m_at->fail(QStringLiteral("alinhamento desconhecido \"%1\" (use left, center ou right)").arg(a));
    }
    ReportTextWrap wrap() const
    {
        const QString w = word("wrap", QStringLiteral("words"));
        if (w == QLatin1String("words"))
            return ReportTextWrap::Words;
        if (w == QLatin1String("chars"))
            return ReportTextWrap::Characters;
        m_at->fail(QStringLiteral("quebra de linha desconhecida \"%1\" (use words ou chars)").arg(w));
    }
    Qt::Alignment vertical() const
    {
        const QString a = word("valign", QStringLiteral("center"));
        if (a == QLatin1String("top"))
            return Qt::AlignTop;
        if (a == QLatin1String("center"))
            return Qt::AlignVCenter;
        if (a == QLatin1String("bottom"))
            return Qt::AlignBottom;
        m_at->fail(QStringLiteral("alinhamento vertical desconhecido \"%1\" (use top, center ou bottom)").arg(a));
    }

    ReportDefinition m_def;
    const LineReader* m_at = nullptr;
    const Statement* m_s = nullptr;
};

} // namespace

ReportDefinition ReportTemplateReader::parse(const QByteArray& content)
{
    Builder builder;
    const QList<QByteArray> lines = content.split('\n');
    int number = 0;
    int lastStatement = 1;
    for (QByteArray raw : lines) {
        ++number;
        if (number == 1 && raw.startsWith("\xEF\xBB\xBF"))
            raw.remove(0, 3);
        if (raw.endsWith('\r'))
            raw.chop(1);
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QString line = decoder.decode(raw);
        if (decoder.hasError())
            throw ReportError(QStringLiteral("o texto não está em UTF-8"), number);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')))
            continue;
        lastStatement = number;
        LineReader reader(trimmed, number);
        const Statement s = reader.read();
        builder.statement(s, reader, number);
    }
    return builder.finish(lastStatement);
}

ReportDefinition ReportTemplateReader::readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("não foi possível ler o arquivo (%1)").arg(file.errorString()));
    if (file.size() > kMaxTemplateSize)
        throw ReportError(QStringLiteral("o arquivo é grande demais para um modelo de impressão"));
    const QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw ReportError(QStringLiteral("não foi possível ler o arquivo (%1)").arg(file.errorString()));
    return parse(content);
}
