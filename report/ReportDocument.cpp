#include "report/ReportDocument.h"

#include "report/ReportQrCode.h"

#include <QFileInfo>
#include <QFont>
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

QVector<ReportTextLine> reportTextLines(const ReportFont& font, double width, const QString& text)
{
    QVector<ReportTextLine> lines;
    if (text.isEmpty())
        return lines;
    const double px = kMeasureDpi / kMmPerInch;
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

double reportTextHeight(const ReportFont& font, double width, const QString& text)
{
    double height = 0;
    for (const ReportTextLine& line : reportTextLines(font, width, text))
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
            painter.setPen(Qt::black);
            painter.setFont(reportQFont(item.font));
            painter.save();
            painter.setClipRect(toDevice(item.rect));
            painter.drawText(toDevice(inner), item.text, textOption(item.align));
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
