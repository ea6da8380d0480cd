/*
 * Turns a filter text into a tree and tests that tree against one row at a time. tokenize splits
 * the text into strings, numbers, identifiers and comparison symbols, and ends the list with an
 * End token. Parser builds a tree of Node by recursive descent: OR binds loosest, then AND, then
 * NOT, then single predicates. eval walks the tree and asks the caller's FieldLookup for each
 * field value through evalOperand. The constructor parses once and throws DbError on malformed
 * text, so a built FilterExpression holds a complete tree until it is moved from.
 */
#include "data/FilterExpression.h"

#include "data/DbError.h"
#include "data/Decimal.h"
#include "data/FieldType.h"

#include <QDate>
#include <QLocale>
#include <QVector>

struct FilterExpression::Node {
    // Each kind uses only some fields: op for Compare, name for Field (already upper case), value
    // for Literal (invalid for NULL), and the unary kinds Not, IsNull, Upper, Lower and Trim use
    // only left.
    enum Kind { Or, And, Not, Compare, Like, Containing, IsNull, Field, Literal, Upper, Lower, Trim } kind;
    QString op;
    QString name;
    QVariant value;
    std::unique_ptr<Node> left, right;
};

namespace {

using Node = FilterExpression::Node;

struct Token {
    enum Type { Ident, String, Number, Symbol, End } type;
    QString text;
};

QVector<Token> tokenize(const QString& s)
{
    QVector<Token> out;
    int i = 0;
    const int n = s.size();
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('\'')) {
            // Inside a literal a doubled quote stands for one quote, so 'D''AVILA' yields D'AVILA.
            QString v;
            ++i;
            bool closed = false;
            while (i < n) {
                if (s[i] == QLatin1Char('\'')) {
                    if (i + 1 < n && s[i + 1] == QLatin1Char('\'')) {
                        v += QLatin1Char('\'');
                        i += 2;
                        continue;
                    }
                    closed = true;
                    ++i;
                    break;
                }
                v += s[i++];
            }
            // Text that ends inside a literal is refused rather than read as an unterminated
            // string.
            if (!closed)
                throw DbError(QStringLiteral("Filtro inválido: texto sem aspas de fechamento."));
            out.append(Token{Token::String, v});
        } else if (c.isDigit() || (c == QLatin1Char('-') && i + 1 < n && s[i + 1].isDigit())) {
            // A leading minus joins the number only when a digit follows it. Digits and dots are
            // taken without checking their shape, so operand() tells integer from decimal by the
            // dot alone.
            int j = i + 1;
            while (j < n && (s[j].isDigit() || s[j] == QLatin1Char('.')))
                ++j;
            out.append(Token{Token::Number, s.mid(i, j - i)});
            i = j;
        } else if (c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char('"') || c == QLatin1Char('[')) {
            if (c == QLatin1Char('"') || c == QLatin1Char('[')) {
                // A quoted name ends at the first closing character, with no escape, so it may
                // hold spaces: [NOME FANTASIA] becomes NOME FANTASIA.
                const QChar close = c == QLatin1Char('"') ? QLatin1Char('"') : QLatin1Char(']');
                const int j = s.indexOf(close, i + 1);
                if (j < 0)
                    throw DbError(QStringLiteral("Filtro inválido: nome de campo sem fechamento."));
                out.append(Token{Token::Ident, s.mid(i + 1, j - i - 1)});
                i = j + 1;
            } else {
                int j = i + 1;
                // Dots are kept in bare names so that a qualified name such as C.NOME stays one
                // token; operand() later keeps only the part after the last dot.
                while (j < n && (s[j].isLetterOrNumber() || s[j] == QLatin1Char('_') || s[j] == QLatin1Char('.')))
                    ++j;
                out.append(Token{Token::Ident, s.mid(i, j - i)});
                i = j;
            }
        } else {
            // Two-character operators are tried first so that <= is not read as < followed by =.
            // != is stored as <>, so the evaluator has one spelling of inequality.
            static const QStringList twoChar = {QStringLiteral("<>"), QStringLiteral("<="), QStringLiteral(">="),
                                                QStringLiteral("!=")};
            const QString two = s.mid(i, 2);
            if (twoChar.contains(two)) {
                out.append(Token{Token::Symbol, two == QStringLiteral("!=") ? QStringLiteral("<>") : two});
                i += 2;
            } else if (QStringLiteral("=<>()").contains(c)) {
                out.append(Token{Token::Symbol, QString(c)});
                ++i;
            } else {
                throw DbError(QStringLiteral("Filtro inválido: caractere inesperado '%1'.").arg(c));
            }
        }
    }
    // The End sentinel lets peek() look one token past the last real one without a bounds check,
    // and parse() uses it to detect trailing text.
    out.append(Token{Token::End, {}});
    return out;
}

// Recursive descent with p as the read position; each helper leaves p just after what it consumed,
// and fail() reports the token at p.
class Parser {
public:
    explicit Parser(QVector<Token> tokens) : t(std::move(tokens)) {}

    std::unique_ptr<Node> parse()
    {
        auto e = orExpr();
        if (peek().type != Token::End)
            fail();
        return e;
    }

private:
    QVector<Token> t;
    int p = 0;

    const Token& peek() const { return t[p]; }
    bool keyword(const char* k)
    {
        if (peek().type == Token::Ident && peek().text.compare(QLatin1String(k), Qt::CaseInsensitive) == 0) {
            ++p;
            return true;
        }
        return false;
    }
    bool symbol(const char* s)
    {
        if (peek().type == Token::Symbol && peek().text == QLatin1String(s)) {
            ++p;
            return true;
        }
        return false;
    }
    [[noreturn]] void fail() const
    {
        throw DbError(QStringLiteral("Filtro inválido perto de '%1'.").arg(peek().text));
    }
    // `node`, or NOT `node` when the predicate was written with NOT.
    static std::unique_ptr<Node> negated(std::unique_ptr<Node> node, bool negate)
    {
        if (!negate)
            return node;
        auto x = make(Node::Not);
        x->left = std::move(node);
        return x;
    }
    static std::unique_ptr<Node> make(Node::Kind k)
    {
        auto n = std::make_unique<Node>();
        n->kind = k;
        return n;
    }

    std::unique_ptr<Node> orExpr()
    {
        // Chaining is left-associative, so A OR B OR C becomes Or(Or(A, B), C). Each side comes
        // from andExpr, so A OR B AND C groups as A OR (B AND C).
        auto l = andExpr();
        while (keyword("OR")) {
            auto n = make(Node::Or);
            n->left = std::move(l);
            n->right = andExpr();
            l = std::move(n);
        }
        return l;
    }
    std::unique_ptr<Node> andExpr()
    {
        auto l = notExpr();
        while (keyword("AND")) {
            auto n = make(Node::And);
            n->left = std::move(l);
            n->right = notExpr();
            l = std::move(n);
        }
        return l;
    }
    std::unique_ptr<Node> notExpr()
    {
        if (keyword("NOT")) {
            auto n = make(Node::Not);
            n->left = notExpr();
            return n;
        }
        return predicate();
    }
    std::unique_ptr<Node> predicate()
    {
        // A parenthesis at the start of a predicate is always read as a grouped condition, never
        // as a bracketed operand.
        if (symbol("(")) {
            auto inner = orExpr();
            if (!symbol(")"))
                fail();
            return inner;
        }
        auto l = operand();
        if (keyword("IS")) {
            // IS NOT NULL is built as Not(IsNull(x)).
            const bool negate = keyword("NOT");
            if (!keyword("NULL"))
                fail();
            auto n = make(Node::IsNull);
            n->left = std::move(l);
            return negated(std::move(n), negate);
        }
        bool negate = false;
        if (keyword("NOT"))
            negate = true;
        // CONTAINING is Firebird's: the text anywhere, case-insensitive, no wildcards.
        const bool like = keyword("LIKE");
        if (like || keyword("CONTAINING")) {
            auto n = make(like ? Node::Like : Node::Containing);
            n->left = std::move(l);
            n->right = operand();
            return negated(std::move(n), negate);
        }
        // NOT after an operand is allowed only before LIKE or CONTAINING, so A NOT = 1 is rejected
        // here.
        if (negate)
            fail();
        // Any symbol other than a parenthesis is taken as the operator; the tokenizer only yields
        // =, <, >, <>, <= and >=.
        if (peek().type == Token::Symbol && peek().text != QLatin1String("(") && peek().text != QLatin1String(")")) {
            auto n = make(Node::Compare);
            n->op = t[p++].text;
            n->left = std::move(l);
            n->right = operand();
            return n;
        }
        fail();
    }
    std::unique_ptr<Node> operand()
    {
        const Token tok = peek();
        if (tok.type == Token::String) {
            ++p;
            auto n = make(Node::Literal);
            n->value = tok.text;
            return n;
        }
        if (tok.type == Token::Number) {
            ++p;
            auto n = make(Node::Literal);
            // With a dot, 12.50 becomes a Decimal when Decimal::parse accepts it and a double
            // otherwise; without a dot the text becomes a qlonglong.
            if (tok.text.contains(QLatin1Char('.'))) {
                const auto d = Decimal::parse(tok.text);
                n->value = d ? QVariant::fromValue(*d) : QVariant(tok.text.toDouble());
            } else {
                n->value = tok.text.toLongLong();
            }
            return n;
        }
        if (tok.type == Token::Symbol && tok.text == QLatin1String("(")) {
            ++p;
            auto e = operand();
            if (!symbol(")"))
                fail();
            return e;
        }
        if (tok.type == Token::Ident) {
            ++p;
            // A function name counts only when an opening parenthesis follows it, so a field named
            // UPPER is still read as a field.
            static const struct { const char* name; Node::Kind kind; } functions[] = {
                {"UPPER", Node::Upper}, {"LOWER", Node::Lower}, {"TRIM", Node::Trim}};
            for (const auto& f : functions)
                if (tok.text.compare(QLatin1String(f.name), Qt::CaseInsensitive) == 0
                    && peek().type == Token::Symbol && peek().text == QLatin1String("(")) {
                    ++p;
                    auto n = make(f.kind);
                    n->left = operand();
                    if (!symbol(")"))
                        fail();
                    return n;
                }
            if (tok.text.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0)
                return make(Node::Literal);
            auto n = make(Node::Field);
            // Only the part after the last dot is kept, in upper case, so c.Nome looks up NOME,
            // the same as an unqualified NOME.
            n->name = tok.text.section(QLatin1Char('.'), -1).toUpper();
            return n;
        }
        fail();
    }
};

// The three text functions pass a null through untouched and turn any other value into text first,
// so UPPER(ID) yields a string. Boolean node kinds fall to the default and yield an invalid value.
QVariant evalOperand(const Node& n, const FilterExpression::FieldLookup& field)
{
    switch (n.kind) {
    case Node::Field: return field(n.name);
    case Node::Literal: return n.value;
    case Node::Upper: {
        const QVariant v = evalOperand(*n.left, field);
        return isNullValue(v) ? v : QVariant(v.toString().toUpper());
    }
    case Node::Lower: {
        const QVariant v = evalOperand(*n.left, field);
        return isNullValue(v) ? v : QVariant(v.toString().toLower());
    }
    case Node::Trim: {
        const QVariant v = evalOperand(*n.left, field);
        return isNullValue(v) ? v : QVariant(v.toString().trimmed());
    }
    default: return {};
    }
}

// Brings a text literal compared with a number or a date to that kind.
QVariant coerce(const QVariant& literal, const QVariant& other)
{
    // Only a text literal set against a non-null value is converted. Text that Decimal::parse
    // rejects is returned unchanged, as is a literal set against any other kind.
    if (literal.typeId() != QMetaType::QString || isNullValue(other))
        return literal;
    const int t = other.typeId();
    if (t == QMetaType::Int || t == QMetaType::LongLong || t == qMetaTypeId<Decimal>() || t == QMetaType::Double) {
        if (const auto d = Decimal::parse(literal.toString()))
            return QVariant::fromValue(*d);
    } else if (t == QMetaType::QDate) {
        // The locale's short date format is tried first, then ISO; if neither reads, the result is
        // an invalid QDate.
        const QDate d = QLocale().toDate(literal.toString(), QLocale::ShortFormat);
        if (d.isValid())
            return d;
        return QDate::fromString(literal.toString(), Qt::ISODate);
    }
    return literal;
}

bool eval(const Node& n, const FilterExpression::FieldLookup& field)
{
    switch (n.kind) {
    case Node::Or: return eval(*n.left, field) || eval(*n.right, field);
    case Node::And: return eval(*n.left, field) && eval(*n.right, field);
    case Node::Not: return !eval(*n.left, field);
    case Node::IsNull: {
        const QVariant v = evalOperand(*n.left, field);
        return isNullValue(v);
    }
    case Node::Like: {
        const QVariant a = evalOperand(*n.left, field);
        const QVariant b = evalOperand(*n.right, field);
        if (isNullValue(a) || isNullValue(b))
            return false;
        return likeMatch(a.toString(), b.toString());
    }
    case Node::Containing: {
        const QVariant a = evalOperand(*n.left, field);
        const QVariant b = evalOperand(*n.right, field);
        if (isNullValue(a) || isNullValue(b))
            return false;
        return a.toString().contains(b.toString(), Qt::CaseInsensitive);
    }
    case Node::Compare: {
        QVariant a = evalOperand(*n.left, field);
        QVariant b = evalOperand(*n.right, field);
        // Any comparison with a null is false, <> included, so NOT (A = 1) is true for a row where
        // A is null.
        if (isNullValue(a) || isNullValue(b))
            return false;
        // Coercion runs both ways, so whichever side is the text literal is converted toward the
        // other. ID = '10' turns '10' into a Decimal, and when both sides are texts nothing
        // changes.
        a = coerce(a, b);
        b = coerce(b, a);
        const int c = compareValues(a, b);
        if (n.op == QLatin1String("="))
            return c == 0;
        if (n.op == QLatin1String("<>"))
            return c != 0;
        if (n.op == QLatin1String("<"))
            return c < 0;
        if (n.op == QLatin1String(">"))
            return c > 0;
        if (n.op == QLatin1String("<="))
            return c <= 0;
        if (n.op == QLatin1String(">="))
            return c >= 0;
        return false;
    }
    default: {
        // A bare operand used as a condition, such as ATIVO alone, matches when its value is not
        // null and converts to true.
        const QVariant v = evalOperand(n, field);
        return !isNullValue(v) && v.toBool();
    }
    }
}

// Walks both children depth-first and adds each field name once, in the order it first appears.
void collect(const Node* n, QStringList& out)
{
    if (!n)
        return;
    if (n->kind == Node::Field && !out.contains(n->name))
        out << n->name;
    collect(n->left.get(), out);
    collect(n->right.get(), out);
}

// Greedy matcher: on a mismatch only the last '%' is widened by one
// character, so a pattern with many '%' never backtracks exponentially.
bool likeAt(const QString& s, const QString& p)
{
    // starP and starS hold the pattern position after the last % and the text position that % was
    // last tried from. Example: text XAB, pattern %AB. The % sets starP 1 and starS 0. A fails
    // against X, so the % absorbs X (si 1). Then A and B match and the text ends with the pattern.
    qsizetype si = 0, pi = 0;
    qsizetype starP = -1, starS = 0;
    while (si < s.size()) {
        if (pi < p.size() && p[pi] == QLatin1Char('%')) {
            starP = ++pi;
            starS = si;
        } else if (pi < p.size() && (p[pi] == QLatin1Char('_') || p[pi] == s[si])) {
            ++si;
            ++pi;
        } else if (starP >= 0) {
            pi = starP;
            si = ++starS;
        } else {
            return false;
        }
    }
    // Trailing % signs match an empty rest, so an empty text matches the pattern %.
    while (pi < p.size() && p[pi] == QLatin1Char('%'))
        ++pi;
    return pi == p.size();
}

} // namespace

bool likeMatch(const QString& text, const QString& pattern)
{
    // CHAR values carry trailing blanks; a pattern without them must still match.
    QString t = text;
    // For example, 'ANA   ' against the pattern 'ANA' is trimmed to ANA and matches. When the
    // pattern itself ends with a blank, the text is left as it is.
    while (t.endsWith(QLatin1Char(' ')) && !pattern.endsWith(QLatin1Char(' ')))
        t.chop(1);
    return likeAt(t, pattern);
}

// Parsing happens here, so a DbError from tokenize or the parser escapes construction and no
// object is made.
FilterExpression::FilterExpression(const QString& text) : m_root(Parser(tokenize(text)).parse()) {}
FilterExpression::~FilterExpression() = default;
FilterExpression::FilterExpression(FilterExpression&&) noexcept = default;
FilterExpression& FilterExpression::operator=(FilterExpression&&) noexcept = default;

bool FilterExpression::matches(const FieldLookup& field) const
{
    // The null check covers a moved-from object, which matches no row.
    return m_root && eval(*m_root, field);
}

QStringList FilterExpression::fieldNames() const
{
    QStringList out;
    collect(m_root.get(), out);
    return out;
}
