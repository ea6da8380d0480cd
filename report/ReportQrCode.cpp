#include "report/ReportQrCode.h"

#include <QPainter>
#include <QPainterPath>

#include <qrencode.h>

namespace {
constexpr int kQuietZone = 4; // modules of white around the symbol
}

ReportQrSymbol reportQrSymbol(const QString& text)
{
    ReportQrSymbol s;
    const QByteArray bytes = text.toUtf8();
    if (bytes.isEmpty())
        return s;
    QRcode* code = QRcode_encodeData(int(bytes.size()), reinterpret_cast<const unsigned char*>(bytes.constData()), 0,
                                     QR_ECLEVEL_M);
    if (!code)
        return s;
    s.size = code->width;
    s.dark.resize(qsizetype(s.size) * s.size);
    for (int i = 0; i < s.size * s.size; ++i)
        s.dark[i] = (code->data[i] & 1) != 0;
    QRcode_free(code);
    return s;
}

void paintReportQrCode(QPainter& painter, const QString& text, const QRectF& box)
{
    const ReportQrSymbol s = reportQrSymbol(text);
    if (s.size == 0)
        return;
    const double side = std::min(box.width(), box.height());
    const double module = side / (s.size + 2 * kQuietZone);
    const QPointF origin(box.x() + (box.width() - side) / 2 + kQuietZone * module,
                         box.y() + (box.height() - side) / 2 + kQuietZone * module);
    // One path for all dark modules: no seams between neighbours.
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    for (int y = 0; y < s.size; ++y)
        for (int x = 0; x < s.size; ++x)
            if (s.dark[qsizetype(y) * s.size + x])
                path.addRect(QRectF(origin.x() + x * module, origin.y() + y * module, module, module));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(QRectF(origin.x() - kQuietZone * module, origin.y() - kQuietZone * module, side, side), Qt::white);
    painter.fillPath(path, Qt::black);
    painter.restore();
}
