#include "ui/EditMask.h"

namespace {

// Characters that mean something to QLineEdit::setInputMask and so must be
// escaped when they are meant as literals.
bool isQtMaskChar(QChar c)
{
    static const QString special = QStringLiteral("AaNnXx90Dd#HhBb><!{}[]\\;");
    return special.contains(c);
}

struct Parts {
    QString mask;
    QString save;
    QString blank;
    int count = 1;
};

// Splits at the ';' that are not escaped.
Parts splitParts(const QString& text)
{
    Parts p;
    QString* current = &p.mask;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\\') && i + 1 < text.size() && current == &p.mask) {
            current->append(c);
            current->append(text[++i]);
            continue;
        }
        if (c == QLatin1Char(';') && p.count < 3) {
            current = p.count == 1 ? &p.save : &p.blank;
            ++p.count;
            continue;
        }
        current->append(c);
    }
    return p;
}

} // namespace

EditMask translateEditMask(const QString& text)
{
    EditMask m;
    if (text.isEmpty())
        return m;
    const Parts parts = splitParts(text);
    m.storeLiterals = parts.count < 2 || parts.save.trimmed() != QLatin1String("0");
    if (parts.count >= 3)
        m.blank = parts.blank.isEmpty() ? QLatin1Char(' ') : parts.blank.at(0);

    QString qt;
    auto literal = [&](QChar c) {
        if (isQtMaskChar(c))
            qt.append(QLatin1Char('\\'));
        qt.append(c);
        m.positions.append({c, false, false});
    };
    auto editable = [&](QChar qtChar, bool required) {
        qt.append(qtChar);
        m.positions.append({QChar(), true, required});
    };

    const QString& s = parts.mask;
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        switch (c.unicode()) {
        case '\\':
            if (i + 1 < s.size())
                literal(s[++i]);
            break;
        case '!': m.leadingBlanks = true; break;
        case '>': qt.append(QLatin1Char('>')); break;
        case '<':
            if (i + 1 < s.size() && s[i + 1] == QLatin1Char('>')) {
                qt.append(QLatin1Char('!'));
                ++i;
            } else {
                qt.append(QLatin1Char('<'));
            }
            break;
        case '0': editable(QLatin1Char('9'), true); break;
        case '9': editable(QLatin1Char('0'), false); break;
        case '#': editable(QLatin1Char('#'), false); break;
        case 'L': editable(QLatin1Char('A'), true); break;
        case 'l': editable(QLatin1Char('a'), false); break;
        case 'A': editable(QLatin1Char('N'), true); break;
        case 'a': editable(QLatin1Char('n'), false); break;
        case 'C': editable(QLatin1Char('X'), true); break;
        case 'c': editable(QLatin1Char('x'), false); break;
        case '_': literal(QLatin1Char(' ')); break;
        default: literal(c); break;
        }
    }
    if (m.positions.isEmpty())
        return EditMask{};
    m.inputMask = qt + QLatin1Char(';') + m.blank;
    return m;
}

QString maskDisplayText(const EditMask& mask, const QString& storedValue)
{
    if (mask.isEmpty())
        return storedValue;
    QString stored = storedValue;
    while (!stored.isEmpty() && stored.back() == QLatin1Char(' '))
        stored.chop(1);
    const int n = int(mask.positions.size());
    QString out(n, mask.blank);
    const bool literalsInValue = mask.storeLiterals;

    // Fill from the left, or from the right when short values keep their
    // unfilled positions at the start.
    if (!mask.leadingBlanks) {
        int p = 0;
        for (int i = 0; i < n; ++i) {
            const auto& pos = mask.positions[i];
            if (!pos.editable) {
                out[i] = pos.literal;
                if (literalsInValue && p < stored.size() && stored[p] == pos.literal)
                    ++p;
                continue;
            }
            if (p < stored.size())
                out[i] = stored[p++];
        }
    } else {
        int p = int(stored.size()) - 1;
        for (int i = n - 1; i >= 0; --i) {
            const auto& pos = mask.positions[i];
            if (!pos.editable) {
                out[i] = pos.literal;
                if (literalsInValue && p >= 0 && stored[p] == pos.literal)
                    --p;
                continue;
            }
            if (p >= 0)
                out[i] = stored[p--];
        }
    }
    return out;
}

QString maskStoredValue(const EditMask& mask, const QString& displayText)
{
    if (mask.isEmpty())
        return displayText;
    QString typed;
    QString withLiterals;
    for (int i = 0; i < mask.positions.size() && i < displayText.size(); ++i) {
        const auto& pos = mask.positions[i];
        if (!pos.editable) {
            withLiterals.append(pos.literal);
            continue;
        }
        const QChar c = displayText[i];
        if (c == mask.blank)
            continue;
        typed.append(c);
        withLiterals.append(c);
    }
    if (typed.isEmpty())
        return {};
    return mask.storeLiterals ? withLiterals : typed;
}

bool maskIsComplete(const EditMask& mask, const QString& displayText)
{
    for (int i = 0; i < mask.positions.size(); ++i) {
        const auto& pos = mask.positions[i];
        if (pos.editable && pos.required && (i >= displayText.size() || displayText[i] == mask.blank))
            return false;
    }
    return true;
}
