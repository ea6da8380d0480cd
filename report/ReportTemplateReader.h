#pragma once
// Reads a report template: a UTF-8 text file, one statement a line.
//
//   # a comment; blank lines are skipped
//   report NAME
//   page size=A4 orientation=portrait margins=LEFT,TOP,RIGHT,BOTTOM
//   band KIND height=MM [dataset=NAME]
//   text  x=MM y=MM w=MM h=MM [attributes] | the text, to the end of the line
//   frame x=MM y=MM w=MM h=MM [border=PT] [stretch]
//   line  x1=MM y1=MM x2=MM y2=MM [width=PT] [stretch]
//
// KIND is pageheader, master, child (printed right after the master),
// detailheader (the column heading of the detail rows, repeated on every
// page they continue on), detail, summary or pagefooter; master and detail
// repeat for each row of their dataset. Items belong to the band above them
// and are placed from its top-left corner (the page's left margin). Text
// attributes: font=NAME (quoted when it holds blanks), size=PT, bold,
// italic, align=left|center|right, valign=top|center|bottom, border=PT, grow
// (the box grows down to fit the text), stretch (reaches the band's bottom
// when the band grows), skipempty (an empty value is left out with its
// separator: "[A], [B]" without A prints "B", not ", B"; brackets around
// a value go with it: "([A]) - [B]" without A prints "B"), multipage
// (printed only when the document has more than one page). In a text, \n
// starts a new line and \\ is a backslash. Measures are plain numbers with a
// decimal point; nan, inf, "6,5" and "0x10" are refused with their line.
// The README shows a whole template.

#include "report/ReportDefinition.h"

class ReportTemplateReader {
public:
    // Throws ReportError with the line at fault.
    static ReportDefinition parse(const QByteArray& content);
    // Reads a file; an unreadable one throws ReportError without a line.
    static ReportDefinition readFile(const QString& path);
};
