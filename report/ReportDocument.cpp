#include "report/ReportDocument.h"

#include "report/ReportQrCode.h"

#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>
#include <QTextOption>

namespace {

constexpr double kMmPerInch = 25.4;
constexpr double kPointsPerInch = 72.0;
// Texts are measured at the resolution PDFs are written at.
constexpr int kMeasureDpi = 600;

const QPaintDevice& measureDevice()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_Mono);
        const int dpm = qRound(kMeasureDpi / kMmPerInch * 1000);
        image.setDotsPerMeterX(dpm);
        image.setDotsPerMeterY(dpm);
        return image;
    }();
    return device;
}

// Lines break between words, and inside a word only when it is wider than the box.
QTextOption textOption(Qt::Alignment align)
{
    QTextOption option(align);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

} // namespace

QFont reportQFont(const ReportFont& font)
{
    QFont f(font.family);
    f.setPointSizeF(font.size);
    f.setBold(font.bold);
    f.setItalic(font.italic);
    return f;
}

namespace {

// A blank or a hyphen: no line of a code may end beside one.
bool breaksBadly(QChar c)
{
    return c.isSpace() || c == QLatin1Char('-') || c == QChar(0x2010) || c == QChar(0x2011) || c == QChar(0x00AD);
}

// Breaks each paragraph at the number of characters that fits the width,
// moved back while the break would fall beside a blank or a hyphen.
QVector<ReportTextLine> characterLines(const QFont& font, double widthPx, const QString& text)
{
    QVector<ReportTextLine> lines;
    const QFontMetricsF metrics(font, const_cast<QPaintDevice*>(&measureDevice()));
    const double px = kMeasureDpi / kMmPerInch;
    const double lineHeight = metrics.height() / px;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        qsizetype start = 0;
        if (paragraph.isEmpty())
            lines.append({QString(), lineHeight});
        while (start < paragraph.size()) {
            qsizetype end = start;
            double used = 0;
            while (end < paragraph.size()) {
                const qsizetype step = paragraph[end].isHighSurrogate() && end + 1 < paragraph.size() ? 2 : 1;
                const double advance = metrics.horizontalAdvance(paragraph.mid(end, step));
                if (end > start && used + advance > widthPx)
                    break;
                used += advance;
                end += step;
            }
            if (end < paragraph.size()) {
                qsizetype at = end;
                while (at > start + 1 && (breaksBadly(paragraph[at - 1]) || breaksBadly(paragraph[at]) ||
                                          paragraph[at].isLowSurrogate()))
                    --at;
                if (at > start + 1 || !(breaksBadly(paragraph[at - 1]) || breaksBadly(paragraph[at])))
                    end = at;
            }
            lines.append({paragraph.mid(start, end - start), lineHeight});
            start = end;
        }
    }
    return lines;
}

} // namespace

QVector<ReportTextLine> reportTextLines(const ReportFont& font, double width, const QString& text, ReportTextWrap wrap)
{
    QVector<ReportTextLine> lines;
    if (text.isEmpty())
        return lines;
    const double px = kMeasureDpi / kMmPerInch;
    if (wrap == ReportTextWrap::Characters)
        return characterLines(reportQFont(font), width * px, text);
    QString laid = text;
    laid.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(laid, reportQFont(font), const_cast<QPaintDevice*>(&measureDevice()));
    layout.setTextOption(textOption(Qt::AlignLeft | Qt::AlignTop));
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width * px);
        QString piece = text.mid(line.textStart(), line.textLength());
        while (!piece.isEmpty() && (piece.back().isSpace() || piece.back() == QChar::LineSeparator))
            piece.chop(1);
        lines.append({piece, line.height() / px});
    }
    layout.endLayout();
    return lines;
}

double reportTextHeight(const ReportFont& font, double width, const QString& text, ReportTextWrap wrap)
{
    double height = 0;
    for (const ReportTextLine& line : reportTextLines(font, width, text, wrap))
        height += line.height;
    return height;
}

void paintReportPage(QPainter& painter, const ReportPage& page, double dpiX, double dpiY)
{
    const double sx = dpiX / kMmPerInch;
    const double sy = dpiY / kMmPerInch;
    auto toDevice = [sx, sy](const QRectF& r) { return QRectF(r.x() * sx, r.y() * sy, r.width() * sx, r.height() * sy); };
    auto penOf = [dpiX](double points) {
        QPen pen(Qt::black, points * dpiX / kPointsPerInch);
        pen.setCapStyle(Qt::SquareCap);
        pen.setJoinStyle(Qt::MiterJoin);
        return pen;
    };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setBrush(Qt::NoBrush);
    for (const ReportPrimitive& item : page.items) {
        switch (item.kind) {
        case ReportPrimitive::Kind::Rect:
            painter.setPen(penOf(item.pen));
            painter.drawRect(toDevice(item.rect));
            break;
        case ReportPrimitive::Kind::Line:
            painter.setPen(penOf(item.pen));
            painter.drawLine(QLineF(item.line.x1() * sx, item.line.y1() * sy, item.line.x2() * sx, item.line.y2() * sy));
            break;
        case ReportPrimitive::Kind::QrCode:
            paintReportQrCode(painter, item.text, toDevice(item.rect));
            break;
        case ReportPrimitive::Kind::Text: {
            const QRectF inner = item.rect.adjusted(kReportTextPaddingX, kReportTextPaddingY, -kReportTextPaddingX,
                                                    -kReportTextPaddingY);
            // The lines the layout measured, each where the layout put it: a
            // device that sets the text a little taller or wider (a PDF, a
            // printer) cannot push the last line out of its box.
            const QVector<ReportTextLine> lines = reportTextLines(item.font, inner.width(), item.text, item.wrap);
            double total = 0;
            for (const ReportTextLine& line : lines)
                total += line.height;
            double y = inner.top();
            if (item.align & Qt::AlignBottom)
                y = inner.bottom() - total;
            else if (item.align & Qt::AlignVCenter)
                y = inner.top() + (inner.height() - total) / 2;
            const int flags = int(item.align & Qt::AlignHorizontal_Mask) | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip;
            painter.setPen(Qt::black);
            painter.setFont(reportQFont(item.font));
            painter.save();
            painter.setClipRect(toDevice(item.rect));
            for (const ReportTextLine& line : lines) {
                painter.drawText(toDevice(QRectF(inner.left(), y, inner.width(), line.height)), flags, line.text);
                y += line.height;
            }
            painter.restore();
            break;
        }
        }
    }
    painter.restore();
}

void paintReportDocument(QPainter& painter, QPagedPaintDevice& device, const ReportDocument& document)
{
    for (qsizetype i = 0; i < document.pages.size(); ++i) {
        if (i > 0)
            device.newPage();
        paintReportPage(painter, document.pages[i], device.logicalDpiX(), device.logicalDpiY());
    }
}

void writeReportPdf(const ReportDocument& document, const QString& path)
{
    const QString failure = QStringLiteral("Não foi possível gravar o arquivo PDF \"%1\".").arg(QFileInfo(path).fileName());
    QPdfWriter writer(path);
    writer.setCreator(QStringLiteral("Lumerio"));
    writer.setTitle(document.title);
    writer.setResolution(kMeasureDpi);
    writer.setPageLayout(QPageLayout(document.layout.pageSize(), document.layout.orientation(), QMarginsF(0, 0, 0, 0)));
    QPainter painter;
    if (!painter.begin(&writer))
        throw ReportError(failure);
    paintReportDocument(painter, writer, document);
    if (!painter.end())
        throw ReportError(failure);
}
