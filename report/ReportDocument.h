#pragma once
// A prepared report: its pages as positioned texts, lines and rectangles in
// millimetres from the paper's top-left corner, ready to be painted on any
// paged device (the preview's printer, a printer, a PDF file).

#include "report/ReportDefinition.h"

class QPagedPaintDevice;
class QPainter;
class QFont;

struct ReportPrimitive {
    enum class Kind { Text, Line, Rect, QrCode };
    Kind kind = Kind::Text;
    QRectF rect;   // text, rectangle and QR code (the symbol is fitted inside, with its quiet zone)
    QLineF line;
    QString text;
    ReportFont font;
    Qt::Alignment align;
    double pen = 0; // points
    bool multiPageOnly = false; // dropped when the document has a single page
    ReportTextWrap wrap = ReportTextWrap::Words;
};

struct ReportPage {
    QVector<ReportPrimitive> items;
};

struct ReportDocument {
    QString title;
    QPageLayout layout;
    QVector<ReportPage> pages;
};

// Inner gap between a text box's edges and its text, in mm.
constexpr double kReportTextPaddingX = 1.0;
constexpr double kReportTextPaddingY = 0.5;

QFont reportQFont(const ReportFont& font);
// Height in mm of a text set in `width` mm (padding not included).
double reportTextHeight(const ReportFont& font, double width, const QString& text,
                        ReportTextWrap wrap = ReportTextWrap::Words);
// The lines a text breaks into in `width` mm: each one's text (without the
// break) and height in mm. An empty text has none. Pages are painted with
// exactly these lines, so what the layout made room for is what is drawn.
struct ReportTextLine {
    QString text;
    double height = 0;
};
QVector<ReportTextLine> reportTextLines(const ReportFont& font, double width, const QString& text,
                                        ReportTextWrap wrap = ReportTextWrap::Words);

// Paints one page with the painter's origin at the paper's top-left corner.
void paintReportPage(QPainter& painter, const ReportPage& page, double dpiX, double dpiY);
// Paints every page, starting a new page of the device between them.
void paintReportDocument(QPainter& painter, QPagedPaintDevice& device, const ReportDocument& document);
// Writes the document as a PDF file; throws ReportError when the file cannot be written.
void writeReportPdf(const ReportDocument& document, const QString& path);
