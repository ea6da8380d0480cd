#include "report/ReportExpression.h"

#include "data/Decimal.h"
#include "data/FieldType.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>

namespace {

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Reads [Name."FIELD"] starting at `at` (on the '['); gives the length read, 0 when it is none.
qsizetype readFieldRef(const QString& text, qsizetype at, QString& dataset, QString& field)
{
    qsizetype i = at + 1;
    const qsizetype nameStart = i;
    while (i < text.size() && isNameChar(text[i]))
        ++i;
    if (i == nameStart || i + 1 >= text.size() || text[i] != QLatin1Char('.') || text[i + 1] != QLatin1Char('"'))
        return 0;
    dataset = text.mid(nameStart, i - nameStart);
    i += 2;
    const qsizetype fieldStart = i;
    while (i < text.size() && text[i] != QLatin1Char('"'))
        ++i;
    if (i == fieldStart || i + 1 >= text.size() || text[i + 1] != QLatin1Char(']'))
        return 0;
    field = text.mid(fieldStart, i - fieldStart);
    return i + 2 - at;
}

} // namespace

ReportExpression ReportExpression::parse(const QString& text)
{
    ReportExpression e;
    QString literal;
    auto flush = [&] {
        if (!literal.isEmpty())
            e.m_pieces.append({Piece::Kind::Literal, literal, {}});
        literal.clear();
    };
    static const QString page = QStringLiteral("[Page#]");
    static const QString total = QStringLiteral("[TotalPages#]");
    for (qsizetype i = 0; i < text.size();) {
        if (text[i] != QLatin1Char('[')) {
            literal += text[i++];
            continue;
        }
        QString dataset, field;
        if (const qsizetype n = readFieldRef(text, i, dataset, field)) {
            flush();
            e.m_pieces.append({Piece::Kind::Field, dataset, field});
            i += n;
        } else if (QStringView(text).sliced(i).startsWith(page)) {
            flush();
            e.m_pieces.append({Piece::Kind::Page, {}, {}});
            i += page.size();
        } else if (QStringView(text).sliced(i).startsWith(total)) {
            flush();
            e.m_pieces.append({Piece::Kind::TotalPages, {}, {}});
            i += total.size();
        } else {
            literal += text[i++];
        }
    }
    flush();
    return e;
}

bool ReportExpression::hasFields() const
{
    for (const Piece& p : m_pieces)
        if (p.kind == Piece::Kind::Field)
            return true;
    return false;
}

QString ReportExpression::evaluate(const std::function<QVariant(const QString&, const QString&)>& valueOf, int page,
                                   bool skipEmpty) const
{
    QString out;
    QString separator;       // with skipEmpty: the literal waiting for the next value
    bool valueSeen = false;  // a value piece came (so a literal is no longer leading)
    bool valuePrinted = false;
    for (const Piece& p : m_pieces) {
        QString value;
        switch (p.kind) {
        case Piece::Kind::Literal:
            if (skipEmpty && valueSeen)
                separator = p.text;
            else
                out += p.text;
            continue;
        case Piece::Kind::Field:
            value = reportValueText(valueOf(p.text, p.field));
            break;
        case Piece::Kind::Page:
            value = QString::number(page);
            break;
        case Piece::Kind::TotalPages:
            value = totalPagesMarker();
            break;
        }
        if (!skipEmpty) {
            out += value;
            continue;
        }
        valueSeen = true;
        if (value.isEmpty())
            continue;
        if (valuePrinted)
            out += separator;
        separator.clear();
        out += value;
        valuePrinted = true;
    }
    if (skipEmpty && !m_pieces.isEmpty() && m_pieces.last().kind == Piece::Kind::Literal)
        out += m_pieces.last().text; // the closing text
    return out;
}

QString reportValueText(const QVariant& value)
{
    if (isNullValue(value))
        return {};
    if (value.typeId() == qMetaTypeId<Decimal>())
        return value.value<Decimal>().format(QLocale());
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm"));
    case QMetaType::Double:
        return QLocale().toString(value.toDouble(), 'f', 2);
    case QMetaType::QString: {
        QString s = value.toString();
        qsizetype end = s.size();
        while (end > 0 && s[end - 1] == QLatin1Char(' '))
            --end;
        s.truncate(end);
        return s;
    }
    default:
        return value.toString();
    }
}
