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

class Layout {
public:
    Layout(const ReportDefinition& definition, const ReportData& data, const QPageLayout& pageLayout)
        : m_data(data)
        , m_header(prepareBand(definition.band(ReportBand::Kind::PageHeader)))
        , m_master(prepareBand(definition.band(ReportBand::Kind::Master)))
        , m_child(prepareBand(definition.band(ReportBand::Kind::Child)))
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
            if (m_detail.band) {
                const int details = rowsOf(m_detail.band->dataset, 0);
                for (int d = 0; d < details; ++d) {
                    m_rows.insert(m_detail.band->dataset, d);
                    place(m_detail);
                }
                m_rows.remove(m_detail.band->dataset);
            }
        }
        place(m_summary);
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

    void startPage()
    {
        m_document.pages.append(ReportPage());
        m_y = m_top;
        if (m_header.band)
            putBand(m_header, m_header.band->height);
        m_contentTop = m_y;
    }

    void finishPage()
    {
        if (m_footer.band) {
            m_y = m_footerTop;
            putBand(m_footer, m_footer.band->height);
        }
    }

    // The band's texts for the current rows, and its height once its growing
    // texts have their room (never more than a page can hold).
    double measure(const PreparedBand& p, QVector<QString>& texts) const
    {
        const ReportBand& band = *p.band;
        const int page = int(m_document.pages.size());
        texts.resize(band.items.size());
        double height = band.height;
        for (qsizetype i = 0; i < band.items.size(); ++i) {
            const ReportItem& item = band.items[i];
            if (item.kind != ReportItem::Kind::Text && item.kind != ReportItem::Kind::QrCode)
                continue;
            texts[i] = p.texts[i].evaluate([this](const QString& ds, const QString& f) { return valueOf(ds, f); }, page);
            // A QR code with content makes room for itself; an empty one takes none.
            if (item.kind == ReportItem::Kind::QrCode && !texts[i].isEmpty())
                height = std::max(height, item.rect.bottom());
            if (item.grow) {
                const double needed = reportTextHeight(item.font, item.rect.width() - 2 * kReportTextPaddingX, texts[i]) +
                                      2 * kReportTextPaddingY;
                height = std::max(height, item.rect.y() + std::max(item.rect.height(), needed));
            }
        }
        return std::min(height, std::max(band.height, m_footerTop - m_contentTop));
    }

    void place(const PreparedBand& p)
    {
        if (!p.band)
            return;
        QVector<QString> texts;
        double height = measure(p, texts);
        if (m_y + height > m_footerTop + kEpsilon && m_y > m_contentTop + kEpsilon) {
            finishPage();
            startPage();
            height = measure(p, texts); // [Page#] moved on
        }
        emitItems(p, height, texts);
        m_y += height;
    }

    void putBand(const PreparedBand& p, double height)
    {
        QVector<QString> texts;
        measure(p, texts);
        emitItems(p, height, texts);
        m_y += height;
    }

    void emitItems(const PreparedBand& p, double height, const QVector<QString>& texts)
    {
        const ReportBand& band = *p.band;
        const double growth = height - band.height;
        ReportPage& page = m_document.pages.last();
        for (qsizetype i = 0; i < band.items.size(); ++i) {
            const ReportItem& item = band.items[i];
            ReportPrimitive out;
            if (item.kind == ReportItem::Kind::Line) {
                out.kind = ReportPrimitive::Kind::Line;
                QLineF line = item.line.translated(m_left, m_y);
                if (item.stretch) {
                    // the lower end follows the band's bottom
                    if (line.y2() >= line.y1())
                        line.setP2(QPointF(line.x2(), line.y2() + growth));
                    else
                        line.setP1(QPointF(line.x1(), line.y1() + growth));
                }
                out.line = line;
                out.pen = item.lineWidth;
                page.items.append(out);
                continue;
            }
            QRectF rect = item.rect.translated(m_left, m_y);
            if (item.kind == ReportItem::Kind::QrCode) {
                if (!texts[i].isEmpty()) {
                    out.kind = ReportPrimitive::Kind::QrCode;
                    out.rect = rect;
                    out.text = texts[i];
                    page.items.append(out);
                }
                continue;
            }
            if (item.stretch)
                rect.setHeight(rect.height() + growth);
            if (item.kind == ReportItem::Kind::Text) {
                if (item.grow) {
                    const double needed = reportTextHeight(item.font, item.rect.width() - 2 * kReportTextPaddingX, texts[i]) +
                                          2 * kReportTextPaddingY;
                    rect.setHeight(std::min(std::max(rect.height(), needed), height - item.rect.y()));
                }
                if (!texts[i].isEmpty()) {
                    out.kind = ReportPrimitive::Kind::Text;
                    out.rect = rect;
                    out.text = texts[i];
                    out.font = item.font;
                    out.align = item.align;
                    page.items.append(out);
                }
            }
            if (item.border > 0) {
                ReportPrimitive frame;
                frame.kind = ReportPrimitive::Kind::Rect;
                frame.rect = rect;
                frame.pen = item.border;
                page.items.append(frame);
            }
        }
    }

    void putPageCount()
    {
        const QString count = QString::number(m_document.pages.size());
        const QString marker(ReportExpression::totalPagesMarker());
        for (ReportPage& page : m_document.pages)
            for (ReportPrimitive& item : page.items)
                if (item.kind == ReportPrimitive::Kind::Text && item.text.contains(marker))
                    item.text.replace(marker, count);
    }

    const ReportData& m_data;
    PreparedBand m_header, m_master, m_child, m_detail, m_summary, m_footer;
    ReportDocument m_document;
    QHash<QString, int> m_rows;
    double m_left = 0, m_top = 0, m_footerTop = 0, m_contentTop = 0, m_y = 0;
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
    const double room = paper.height() - margins.top() - margins.bottom() - (footer ? footer->height : 0) -
                        (header ? header->height : 0);
    if (room <= 1)
        throw ReportError(QStringLiteral("o cabeçalho e o rodapé não deixam espaço na página"));
    return Layout(m_definition, m_data, layout).run();
}
