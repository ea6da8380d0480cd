#include "reports/ReportDocument.h"

#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>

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

int textFlags(Qt::Alignment align)
{
    return int(align) | Qt::TextWordWrap;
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

double reportTextHeight(const ReportFont& font, double width, const QString& text)
{
    if (text.isEmpty())
        return 0;
    const QFontMetricsF metrics(reportQFont(font), const_cast<QPaintDevice*>(&measureDevice()));
    const double px = kMeasureDpi / kMmPerInch;
    const QRectF bound = metrics.boundingRect(QRectF(0, 0, width * px, 1e7), textFlags(Qt::AlignLeft | Qt::AlignTop), text);
    return bound.height() / px;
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
        case ReportPrimitive::Kind::Text: {
            const QRectF inner = item.rect.adjusted(kReportTextPaddingX, kReportTextPaddingY, -kReportTextPaddingX,
                                                    -kReportTextPaddingY);
            painter.setPen(Qt::black);
            painter.setFont(reportQFont(item.font));
            painter.save();
            painter.setClipRect(toDevice(item.rect));
            painter.drawText(toDevice(inner), textFlags(item.align), item.text);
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
