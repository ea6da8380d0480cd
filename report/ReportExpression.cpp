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
    auto valueText = [&](const Piece& p) -> QString {
        switch (p.kind) {
        case Piece::Kind::Field:
            return reportValueText(valueOf(p.text, p.field));
        case Piece::Kind::Page:
            return QString::number(page);
        case Piece::Kind::TotalPages:
            return QString(totalPagesMarker());
        case Piece::Kind::Literal:
            break;
        }
        return p.text;
    };
    QString out;
    if (!skipEmpty) {
        for (const Piece& p : m_pieces)
            out += valueText(p);
        return out;
    }

    // Brackets around a value belong to it: "([DDD]) - [TELEFONE]" without
    // the DDD prints no "()", and its separator goes with it.
    static const QString opening = QStringLiteral("([{");
    static const QString closing = QStringLiteral(")]}");
    auto isValue = [this](qsizetype i) {
        return i >= 0 && i < m_pieces.size() && m_pieces[i].kind != Piece::Kind::Literal;
    };
    QString separator;       // the literal waiting for the next value
    QString openingOfNext;   // the brackets that open the next value
    bool valueSeen = false;  // a value piece came (so a literal is no longer leading)
    bool valuePrinted = false;
    bool lastPrinted = false; // the value just before was printed
    for (qsizetype i = 0; i < m_pieces.size(); ++i) {
        const Piece& p = m_pieces[i];
        if (p.kind == Piece::Kind::Literal) {
            QString text = p.text;
            if (isValue(i - 1)) {
                qsizetype n = 0;
                while (n < text.size() && closing.contains(text[n]))
                    ++n;
                if (lastPrinted)
                    out += text.left(n);
                text.remove(0, n);
            }
            openingOfNext.clear();
            if (isValue(i + 1)) {
                qsizetype n = text.size();
                while (n > 0 && opening.contains(text[n - 1]))
                    --n;
                openingOfNext = text.mid(n);
                text.truncate(n);
            }
            if (valueSeen)
                separator = text;
            else
                out += text;
            continue;
        }
        const QString value = valueText(p);
        valueSeen = true;
        lastPrinted = !value.isEmpty();
        if (!lastPrinted)
            continue;
        if (valuePrinted)
            out += separator;
        separator.clear();
        out += openingOfNext + value;
        openingOfNext.clear();
        valuePrinted = true;
    }
    if (valueSeen && !m_pieces.isEmpty() && m_pieces.last().kind == Piece::Kind::Literal)
        out += separator; // the closing text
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
