#pragma once
// The texts of a report: literal text with [Dataset."FIELD"] references,
// [Page#] (this page's number) and [TotalPages#] (the number of pages).
// Anything else in brackets is literal.

#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>

class ReportExpression {
public:
    struct Piece {
        enum class Kind { Literal, Field, Page, TotalPages };
        Kind kind = Kind::Literal;
        QString text;     // the literal, or the dataset name of a field
        QString field;
    };

    static ReportExpression parse(const QString& text);
    const QVector<Piece>& pieces() const { return m_pieces; }
    bool hasFields() const;

    // The text with each field's value put in. [TotalPages#] comes out as
    // totalPagesMarker(), to be replaced once the page count is known.
    // With `skipEmpty`, the literals between values are separators: one is
    // printed only between two values that are there (the one just before
    // the next value), so "[A], [B] - [C]" without A gives "B - C", and
    // without B "A - C"; text before the first value and after the last stays.
    // Brackets right around a value go with it: "([A]) - [B]" without A
    // gives "B", without B "(A)".
    QString evaluate(const std::function<QVariant(const QString& dataset, const QString& field)>& valueOf, int page,
                     bool skipEmpty = false) const;
    static QChar totalPagesMarker() { return QChar(0xE000); }

private:
    QVector<Piece> m_pieces;
};

// A value as a report prints it: money and other decimals with two places in
// the locale's form (1.234,56), dates dd/mm/yyyy, texts without the blanks
// that pad fixed-width columns.
QString reportValueText(const QVariant& value);
