#pragma once
// What a printed report is made of: bands stacked down the page, each holding
// text boxes, lines and frames placed in millimetres from the band's top-left
// corner (the page's left margin). Texts may hold [Dataset."FIELD"]
// expressions, plus [Page#] and [TotalPages#].
//
// A band taller than what is left of the page goes whole to the next page
// when it fits there; a band taller than a whole page begins where it is and
// its growing texts go on over the next pages, line by line, so nothing is
// lost on paper; its other items (a QR code, a total) are never cut by the
// page's end. The detail header (the items' column heading) is printed
// before the first detail row and again at the top of every page the rows
// continue on; the summary stays on the page of at least the last row.

#include <QLineF>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <QVector>
#include <stdexcept>

struct ReportFont {
    QString family = QStringLiteral("Arial");
    double size = 10;  // points
    bool bold = false;
    bool italic = false;
};

// How a text breaks into lines: between words (a word wider than the box
// breaks anywhere), or at character counts for a code that is copied back
// out of the PDF: every character kept, none added, and never a break beside
// a blank or a hyphen (PDF readers drop a blank at a line's end and take a
// hyphen there for a word split, and the code would come back altered).
enum class ReportTextWrap { Words, Characters };

struct ReportItem {
    enum class Kind { Text, Line, Frame, QrCode };
    Kind kind = Kind::Text;
    QRectF rect;           // text and frame: box in mm within the band
    QLineF line;           // line: end points in mm within the band
    QString text;          // text and QR code (the QR code's content)
    ReportFont font;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    double border = 0;     // points; a text or frame with 0 has no border
    double lineWidth = 0.5; // points, for lines
    bool grow = false;     // text: the box grows down to fit its text
    bool stretch = false;  // reaches down to the band's bottom when the band grows
    bool skipEmpty = false; // text: empty values are left out with the separator before them
    bool multiPageOnly = false; // text: printed only when the document has more than one page
    ReportTextWrap wrap = ReportTextWrap::Words;
    int sourceLine = 0;    // line of the template it came from (0: built in code)
};

struct ReportBand {
    enum class Kind { PageHeader, Master, Child, DetailHeader, Detail, Summary, PageFooter };
    Kind kind = Kind::Detail;
    double height = 0;     // mm
    QString dataset;       // master and detail: the dataset whose rows it repeats for
    // Kept on one page whenever it fits on one: when the rest of the page is
    // too short it starts on the next (the summary takes the last row along).
    // One taller than a page still goes on over the next pages, but only its
    // growing texts taller than a page are split.
    bool keepTogether = false;
    QVector<ReportItem> items;
    int sourceLine = 0;
};

struct ReportDefinition {
    QString name;
    QPageSize::PageSizeId pageSize = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins{10, 10, 10, 10}; // mm
    QVector<ReportBand> bands;

    // The band of that kind, or null (a definition holds at most one of each).
    const ReportBand* band(ReportBand::Kind kind) const;
    QPageLayout pageLayout() const;
};

// Band kind from its template word ("master", "pagefooter", ...) and back.
bool reportBandKindFromName(const QString& name, ReportBand::Kind& kind);
QString reportBandKindName(ReportBand::Kind kind);

// A report that cannot be read or laid out. `line` is the template line at
// fault, 0 when none applies.
class ReportError : public std::runtime_error {
public:
    explicit ReportError(const QString& message, int line = 0)
        : std::runtime_error(message.toStdString()), m_message(message), m_line(line) {}
    const QString& message() const { return m_message; }
    int line() const { return m_line; }

private:
    QString m_message;
    int m_line;
};
