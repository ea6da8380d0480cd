#pragma once
// QR codes on printed pages, drawn with libqrencode: the symbol (byte mode,
// error correction level M) is fitted into a box with its four-module quiet
// zone and painted as solid squares, so it stays sharp at any resolution.

#include <QRectF>
#include <QString>
#include <QVector>

class QPainter;

struct ReportQrSymbol {
    int size = 0;           // modules per side; 0 when the text cannot be encoded
    QVector<bool> dark;     // size * size, row by row
};

// Modules of the QR code of `text` (UTF-8).
ReportQrSymbol reportQrSymbol(const QString& text);

// Paints the QR code of `text` inside `box` (device units). Nothing when it
// cannot be encoded.
void paintReportQrCode(QPainter& painter, const QString& text, const QRectF& box);
