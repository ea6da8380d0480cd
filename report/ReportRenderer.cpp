#include "report/ReportRenderer.h"

#include "report/ReportExpression.h"

#include <QHash>

namespace {

constexpr double kEpsilon = 0.001;

// A band with its texts parsed once for the whole report.
struct PreparedBand {
    const ReportBand* band = nullptr;
    QVector<ReportExpression> texts; // parallel to band->items
};

PreparedBand prepareBand(const ReportBand* band)
{
    PreparedBand p;
    p.band = band;
    if (!band)
        return p;
    p.texts.reserve(band->items.size());
    for (const ReportItem& item : band->items)
        p.texts.append(item.kind == ReportItem::Kind::Text || item.kind == ReportItem::Kind::QrCode
                           ? ReportExpression::parse(item.text)
                           : ReportExpression());
    return p;
}

double innerWidth(const ReportItem& item)
{
    return item.rect.width() - 2 * kReportTextPaddingX;
}

// Room a growing text needs for `textHeight` mm of lines.
double boxHeight(double textHeight)
{
    return textHeight + 2 * kReportTextPaddingY;
}

QVector<ReportTextLine> linesOf(const ReportItem& item, const QString& text)
{
    return reportTextLines(item.font, innerWidth(item), text, item.wrap);
}

// Room a text box needs for the whole of `text`.
double textBoxHeight(const ReportItem& item, const QString& text)
{
    return boxHeight(reportTextHeight(item.font, innerWidth(item), text, item.wrap));
}

// A band's texts for the current rows, and its height with every growing text at full length.
struct BandContent {
    QVector<QString> texts; // parallel to the band's items
    QVector<double> grown;  // growing texts: the box's full height; 0 for the other items
    double height = 0;
    double fixedHeight = 0; // the band without its growing texts (its height, a QR code below it)
};

// What of a growing text is still to be printed, as lines.
struct PendingLines {
    QVector<ReportTextLine> lines;
    qsizetype next = 0;
    bool done() const { return next >= lines.size(); }
};

// Takes the lines that fit in `room` mm (at least one when `force`), joined as one text.
QString takeLines(PendingLines& pending, double room, bool force, double& used)
{
    QStringList taken;
    used = 0;
    while (!pending.done()) {
        const double h = pending.lines[pending.next].height;
        if (used + h > room + kEpsilon && !(force && taken.isEmpty()))
            break;
        taken << pending.lines[pending.next].text;
        used += h;
        ++pending.next;
    }
    return taken.join(QLatin1Char('\n'));
}

class Layout {
public:
    Layout(const ReportDefinition& definition, const ReportData& data, const QPageLayout& pageLayout)
        : m_data(data)
        , m_header(prepareBand(definition.band(ReportBand::Kind::PageHeader)))
        , m_master(prepareBand(definition.band(ReportBand::Kind::Master)))
        , m_child(prepareBand(definition.band(ReportBand::Kind::Child)))
        , m_detailHeader(prepareBand(definition.band(ReportBand::Kind::DetailHeader)))
        , m_detail(prepareBand(definition.band(ReportBand::Kind::Detail)))
        , m_summary(prepareBand(definition.band(ReportBand::Kind::Summary)))
        , m_footer(prepareBand(definition.band(ReportBand::Kind::PageFooter)))
    {
        m_document.title = definition.name;
        m_document.layout = pageLayout;
        const QRectF paper = pageLayout.fullRect(QPageLayout::Millimeter);
        const QMarginsF margins = pageLayout.margins(QPageLayout::Millimeter);
        m_left = margins.left();
        m_top = margins.top();
        m_footerTop = paper.height() - margins.bottom() - (m_footer.band ? m_footer.band->height : 0);
    }

    ReportDocument run()
    {
        startPage();
        const int masters = m_master.band ? rowsOf(m_master.band->dataset, 1) : 1;
        for (int m = 0; m < masters; ++m) {
            if (m_master.band) {
                m_rows.insert(m_master.band->dataset, m);
                place(m_master);
            }
            place(m_child);
            if (m_detail.band)
                placeDetails();
        }
        placeSummary();
        finishPage();
        putPageCount();
        return std::move(m_document);
    }

private:
    int rowsOf(const QString& dataset, int whenNone) const
    {
        if (dataset.isEmpty())
            return whenNone;
        const ReportDataSet* set = m_data.find(dataset);
        return set ? set->rowCount() : 0;
    }

    QVariant valueOf(const QString& dataset, const QString& field) const
    {
        const ReportDataSet* set = m_data.find(dataset);
        return set ? set->value(m_rows.value(dataset, 0), field) : QVariant();
    }

    int pageNumber() const { return int(m_document.pages.size()); }
    double room() const { return m_footerTop - m_y; }
    // Room on a new page, below its headings.
    double freshRoom() const { return freshRoom(m_inDetails); }
    double freshRoom(bool withHeading) const
    {
        return m_footerTop - m_top - (m_header.band ? m_header.band->height : 0) -
               (withHeading && m_detailHeader.band ? m_detailHeader.band->height : 0);
    }

    void startPage()
    {
        m_document.pages.append(ReportPage());
        m_y = m_top;
        if (m_header.band)
            putFixed(m_header, m_header.band->height);
        if (m_inDetails && m_detailHeader.band)
            putFixed(m_detailHeader, m_detailHeader.band->height);
        m_pageTop = m_y;
        m_rowsOnPage = 0;
    }

    void finishPage()
    {
        if (m_footer.band) {
            m_y = m_footerTop;
            putFixed(m_footer, m_footer.band->height);
        }
    }

    void newPage()
    {
        finishPage();
        startPage();
    }

    BandContent content(const PreparedBand& p) const
    {
        const ReportBand& band = *p.band;
        BandContent c;
        c.texts.resize(band.items.size());
        c.grown.fill(0, band.items.size());
        c.height = band.height;
        c.fixedHeight = band.height;
        const int page = pageNumber();
        for (qsizetype i = 0; i < band.items.size(); ++i) {
            const ReportItem& item = band.items[i];
            if (item.kind != ReportItem::Kind::Text && item.kind != ReportItem::Kind::QrCode)
                continue;
            c.texts[i] = p.texts[i].evaluate([this](const QString& ds, const QString& f) { return valueOf(ds, f); },
                                             page, item.skipEmpty);
            // A QR code with content makes room for itself; an empty one takes none.
            if (item.kind == ReportItem::Kind::QrCode && !c.texts[i].isEmpty())
                c.fixedHeight = std::max(c.fixedHeight, item.rect.bottom());
            // So does a growing text: empty and without a border, it takes none.
            if (item.grow && (!c.texts[i].isEmpty() || item.border > 0)) {
                c.grown[i] = std::max(item.rect.height(), textBoxHeight(item, c.texts[i]));
                c.height = std::max(c.height, item.rect.y() + c.grown[i]);
            }
        }
        c.height = std::max(c.height, c.fixedHeight);
        return c;
    }

    // What of a band must be on the page it begins on: all but its growing
    // texts, and in a band kept together also every growing text that fits
    // on a page (only a text taller than a page goes on over the next).
    double firstPart(const PreparedBand& p, const BandContent& c) const
    {
        double needed = c.fixedHeight;
        if (!p.band->keepTogether)
            return needed;
        for (qsizetype i = 0; i < p.band->items.size(); ++i) {
            const double bottom = p.band->items[i].rect.y() + c.grown[i];
            if (c.grown[i] > 0 && bottom <= freshRoom() + kEpsilon)
                needed = std::max(needed, bottom);
        }
        return needed;
    }

    // A band goes whole where it fits: here, or else on the next page. One
    // taller than a page begins here when its own height fits and goes on.
    bool startsHere(const PreparedBand& p, const BandContent& c) const
    {
        if (c.height <= room() + kEpsilon || m_y <= m_pageTop + kEpsilon)
            return true;
        if (c.height <= freshRoom() + kEpsilon)
            return false;
        return firstPart(p, c) <= room() + kEpsilon;
    }

    void place(const PreparedBand& p)
    {
        if (!p.band)
            return;
        BandContent c = content(p);
        if (!startsHere(p, c)) {
            newPage();
            c = content(p); // [Page#] moved on
        }
        put(p, c);
    }

    // The column heading goes with the first row; from then on every new page repeats it.
    void placeDetails()
    {
        const QString& dataset = m_detail.band->dataset;
        const int details = rowsOf(dataset, 0);
        if (m_detailHeader.band) {
            double needed = m_detailHeader.band->height;
            if (details > 0) {
                m_rows.insert(dataset, 0);
                const double row = content(m_detail).height;
                needed += row <= freshRoom(true) + kEpsilon ? row : m_detail.band->height; // one taller than a page begins here
            }
            if (needed > room() + kEpsilon && m_y > m_pageTop + kEpsilon)
                newPage();
            putFixed(m_detailHeader, m_detailHeader.band->height);
        }
        m_inDetails = true;
        for (int d = 0; d < details; ++d) {
            m_rows.insert(dataset, d);
            placeRow(d);
        }
        m_inDetails = false;
        m_rows.remove(dataset);
    }

    void placeRow(int row)
    {
        BandContent c = content(m_detail);
        if (!startsHere(m_detail, c)) {
            newPage();
            c = content(m_detail);
        }
        m_lastRow = {row, pageNumber(), m_document.pages.last().items.size(), m_y, m_rowsOnPage > 0, false};
        m_lastRow.split = put(m_detail, c);
        ++m_rowsOnPage;
    }

    // The summary begins on the page of the last row whenever what must be
    // on its first page fits there (its growing texts go on over the next
    // pages); one kept together goes whole to the next page when it fits
    // there. When it moves, the last row moves with it, so the total is never
    // alone.
    void placeSummary()
    {
        if (!m_summary.band)
            return;
        BandContent c = content(m_summary);
        const bool movesWhole = m_summary.band->keepTogether && c.height <= freshRoom(false) + kEpsilon;
        const bool fitsHere = c.height <= room() + kEpsilon || m_y <= m_pageTop + kEpsilon ||
                              (!movesWhole && firstPart(m_summary, c) <= room() + kEpsilon);
        if (!fitsHere) {
            if (canMoveLastRow(movesWhole ? c.height : firstPart(m_summary, c)))
                moveLastRowToNextPage();
            else
                newPage();
            c = content(m_summary);
        }
        put(m_summary, c);
    }

    // The last row can go to the next page with `needed` mm of the summary under it.
    bool canMoveLastRow(double needed) const
    {
        if (m_lastRow.row < 0 || m_lastRow.page != pageNumber() || m_lastRow.split || !m_lastRow.belowOthers)
            return false;
        return m_y - m_lastRow.y + needed <= freshRoom(true) + kEpsilon;
    }

    void moveLastRowToNextPage()
    {
        m_document.pages.last().items.resize(m_lastRow.firstItem);
        m_y = m_lastRow.y;
        const QString& dataset = m_detail.band->dataset;
        m_rows.insert(dataset, m_lastRow.row);
        m_inDetails = true;
        newPage();
        placeRow(m_lastRow.row);
        m_inDetails = false;
        m_rows.remove(dataset);
    }

    // Puts the band at the current position, going on over further pages
    // with what of its growing texts does not fit. Tells whether it did.
    bool put(const PreparedBand& p, const BandContent& c)
    {
        if (c.height <= room() + kEpsilon) {
            emitItems(p, c.height, c.texts);
            m_y += c.height;
            return false;
        }
        const ReportBand& band = *p.band;
        QHash<qsizetype, PendingLines> pending; // growing texts by item
        for (qsizetype i = 0; i < band.items.size(); ++i)
            if (band.items[i].kind == ReportItem::Kind::Text && band.items[i].grow && !c.texts[i].isEmpty())
                pending.insert(i, {linesOf(band.items[i], c.texts[i]), 0});

        // This page: the band's own items, and of each growing text the lines that fit.
        QVector<QString> texts = c.texts;
        double height = c.fixedHeight;
        const bool atTop = m_y <= m_pageTop + kEpsilon;
        for (auto it = pending.begin(); it != pending.end(); ++it) {
            const ReportItem& item = band.items[it.key()];
            double used = 0;
            texts[it.key()] = takeLines(*it, room() - item.rect.y() - 2 * kReportTextPaddingY, atTop, used);
            height = std::max(height, item.rect.y() + std::max(item.rect.height(), boxHeight(used)));
        }
        height = std::min(height, std::max(room(), band.height));
        emitItems(p, height, texts);
        m_y += height;

        // The next pages: the rest of the lines, with the band's rules and frames alongside.
        auto unfinished = [&pending] {
            for (const PendingLines& l : pending)
                if (!l.done())
                    return true;
            return false;
        };
        while (unfinished()) {
            newPage();
            QVector<QString> rest(band.items.size());
            double partHeight = 0;
            bool forced = false;
            for (auto it = pending.begin(); it != pending.end(); ++it) {
                if (it->done())
                    continue;
                double used = 0;
                rest[it.key()] = takeLines(*it, room() - 2 * kReportTextPaddingY, !forced, used);
                forced = true; // one line is enough to move on, however small the page
                partHeight = std::max(partHeight, boxHeight(used));
            }
            partHeight = std::min(partHeight, room());
            emitContinuation(p, partHeight, rest);
            m_y += partHeight;
        }
        return true;
    }

    // A band at its own height, whatever its texts need (headers and footers).
    void putFixed(const PreparedBand& p, double height)
    {
        emitItems(p, height, content(p).texts);
        m_y += height;
    }

    void emitText(ReportPage& page, const ReportItem& item, const QRectF& rect, const QString& text)
    {
        if (!text.isEmpty()) {
            ReportPrimitive out;
            out.kind = ReportPrimitive::Kind::Text;
            out.rect = rect;
            out.text = text;
            out.font = item.font;
            out.align = item.align;
            out.multiPageOnly = item.multiPageOnly;
            out.wrap = item.wrap;
            page.items.append(out);
        }
        if (item.border > 0)
            emitRect(page, rect, item.border);
    }

    static void emitRect(ReportPage& page, const QRectF& rect, double pen)
    {
        ReportPrimitive frame;
        frame.kind = ReportPrimitive::Kind::Rect;
        frame.rect = rect;
        frame.pen = pen;
        page.items.append(frame);
    }

    static void emitLine(ReportPage& page, const QLineF& line, double pen)
    {
        ReportPrimitive out;
        out.kind = ReportPrimitive::Kind::Line;
        out.line = line;
        out.pen = pen;
        page.items.append(out);
    }

    void emitItems(const PreparedBand& p, double height, const QVector<QString>& texts)
    {
        const ReportBand& band = *p.band;
        const double growth = height - band.height;
        ReportPage& page = m_document.pages.last();
        for (qsizetype i = 0; i < band.items.size(); ++i) {
            const ReportItem& item = band.items[i];
            if (item.kind == ReportItem::Kind::Line) {
                QLineF line = item.line.translated(m_left, m_y);
                if (item.stretch) {
                    // the lower end follows the band's bottom
                    if (line.y2() >= line.y1())
                        line.setP2(QPointF(line.x2(), line.y2() + growth));
                    else
                        line.setP1(QPointF(line.x1(), line.y1() + growth));
                }
                emitLine(page, line, item.lineWidth);
                continue;
            }
            QRectF rect = item.rect.translated(m_left, m_y);
            if (item.kind == ReportItem::Kind::QrCode) {
                if (!texts[i].isEmpty()) {
                    ReportPrimitive out;
                    out.kind = ReportPrimitive::Kind::QrCode;
                    out.rect = rect;
                    out.text = texts[i];
                    page.items.append(out);
                }
                continue;
            }
            if (item.stretch)
                rect.setHeight(rect.height() + growth);
            if (item.kind == ReportItem::Kind::Frame) {
                if (item.border > 0)
                    emitRect(page, rect, item.border);
                continue;
            }
            if (item.grow) {
                const double needed = textBoxHeight(item, texts[i]);
                rect.setHeight(std::min(std::max(rect.height(), needed), height - item.rect.y()));
            }
            emitText(page, item, rect, texts[i]);
        }
    }

    // A band going on over another page: the rest of its growing texts at
    // the top, and its stretching rules, frames and cell borders alongside.
    void emitContinuation(const PreparedBand& p, double height, const QVector<QString>& texts)
    {
        const ReportBand& band = *p.band;
        ReportPage& page = m_document.pages.last();
        for (qsizetype i = 0; i < band.items.size(); ++i) {
            const ReportItem& item = band.items[i];
            if (item.kind == ReportItem::Kind::Line) {
                if (item.stretch && qFuzzyCompare(item.line.x1() + 1, item.line.x2() + 1))
                    emitLine(page, QLineF(m_left + item.line.x1(), m_y, m_left + item.line.x1(), m_y + height),
                             item.lineWidth);
                continue;
            }
            const bool hasText = item.kind == ReportItem::Kind::Text && !texts[i].isEmpty();
            if (!hasText && !item.stretch)
                continue;
            QRectF rect(m_left + item.rect.x(), m_y, item.rect.width(), height);
            if (hasText && !item.stretch)
                rect.setHeight(std::min(height, textBoxHeight(item, texts[i])));
            if (item.kind == ReportItem::Kind::Frame) {
                if (item.border > 0)
                    emitRect(page, rect, item.border);
                continue;
            }
            emitText(page, item, rect, texts[i]);
        }
    }

    void putPageCount()
    {
        const qsizetype pages = m_document.pages.size();
        const QString count = QString::number(pages);
        const QString marker(ReportExpression::totalPagesMarker());
        for (ReportPage& page : m_document.pages) {
            if (pages == 1)
                page.items.removeIf([](const ReportPrimitive& item) { return item.multiPageOnly; });
            for (ReportPrimitive& item : page.items)
                if (item.kind == ReportPrimitive::Kind::Text && item.text.contains(marker))
                    item.text.replace(marker, count);
        }
    }

    // The last detail row placed: where it began, to move it on with the summary.
    struct LastRow {
        int row = -1;
        int page = 0;
        qsizetype firstItem = 0;
        double y = 0;
        bool belowOthers = false; // not the first row of its page
        bool split = false;
    };

    const ReportData& m_data;
    PreparedBand m_header, m_master, m_child, m_detailHeader, m_detail, m_summary, m_footer;
    ReportDocument m_document;
    QHash<QString, int> m_rows;
    LastRow m_lastRow;
    bool m_inDetails = false;
    int m_rowsOnPage = 0;
    double m_left = 0, m_top = 0, m_footerTop = 0, m_pageTop = 0, m_y = 0;
};

} // namespace

ReportRenderer::ReportRenderer(const ReportDefinition& definition, const ReportData& data)
    : m_definition(definition), m_data(data)
{
}

void ReportRenderer::check() const
{
    auto requireDataset = [this](const QString& name, int line) -> const ReportDataSet* {
        const ReportDataSet* set = m_data.find(name);
        if (!set)
            throw ReportError(QStringLiteral("o conjunto de dados \"%1\" não existe neste relatório").arg(name), line);
        return set;
    };
    for (const ReportBand& band : m_definition.bands) {
        if (!band.dataset.isEmpty())
            requireDataset(band.dataset, band.sourceLine);
        for (const ReportItem& item : band.items) {
            if (item.kind != ReportItem::Kind::Text && item.kind != ReportItem::Kind::QrCode)
                continue;
            const ReportExpression expression = ReportExpression::parse(item.text);
            for (const ReportExpression::Piece& piece : expression.pieces()) {
                if (piece.kind != ReportExpression::Piece::Kind::Field)
                    continue;
                if (!requireDataset(piece.text, item.sourceLine)->hasField(piece.field))
                    throw ReportError(QStringLiteral("o campo \"%1\" não existe no conjunto de dados \"%2\"")
                                          .arg(piece.field, piece.text),
                                      item.sourceLine);
            }
        }
    }
}

ReportDocument ReportRenderer::prepare() const
{
    return prepare(m_definition.pageLayout());
}

ReportDocument ReportRenderer::prepare(const QPageLayout& layout) const
{
    check();
    const QMarginsF margins = layout.margins(QPageLayout::Millimeter);
    const QRectF paper = layout.fullRect(QPageLayout::Millimeter);
    const ReportBand* footer = m_definition.band(ReportBand::Kind::PageFooter);
    const ReportBand* header = m_definition.band(ReportBand::Kind::PageHeader);
    const ReportBand* heading = m_definition.band(ReportBand::Kind::DetailHeader);
    const double room = paper.height() - margins.top() - margins.bottom() - (footer ? footer->height : 0) -
                        (header ? header->height : 0) - (heading ? heading->height : 0);
    if (room <= 1)
        throw ReportError(QStringLiteral("o cabeçalho e o rodapé não deixam espaço na página"));
    return Layout(m_definition, m_data, layout).run();
}
