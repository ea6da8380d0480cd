#include "ui/TextBinding.h"

#include "data/ClientDataSet.h"
#include "data/DbError.h"
#include "ui/DisplayFormat.h"
#include "ui/UpperCaseInput.h"

#include <QLineEdit>

namespace {
// QLineEdit's own default: no limit worth the name.
constexpr int kUnlimitedLength = 32767;

bool isText(FieldType t)
{
    return t == FieldType::String || t == FieldType::FixedString;
}
} // namespace

TextBinding::TextBinding(QLineEdit* edit, DataSource* source, const QString& field, BindOptions options)
    : FieldBinding(edit, source, field), m_refuseLonger(options.testFlag(BindOption::RefuseLonger))
{
    if (options.testFlag(BindOption::Upper))
        setUpperCaseInput(edit); // before the edit signal below: it sees the converted text
    // textChanged, not textEdited: text put in by assistive tools (dictation,
    // the accessibility interface) or by code is stored like typed text.
    connect(edit, &QLineEdit::textChanged, this, [this, edit](const QString& text) {
        // The length limit counts UTF-16 units and can cut an emoji in half;
        // the lone half would be stored as "?", so it goes.
        if (!text.isEmpty() && text.back().isHighSurrogate()) {
            edit->setText(text.left(text.size() - 1));
            return;
        }
        userChanged();
    });
    commitOn(edit);
    refresh();
}

QLineEdit* TextBinding::edit() const
{
    return static_cast<QLineEdit*>(widget());
}

void TextBinding::showValue(const QVariant& value, const FieldDef* def)
{
    QLineEdit* e = edit();
    QString text = valueDisplayText(value, def && def->currency);
    if (def && def->type == FieldType::FixedString)
        while (text.endsWith(QLatin1Char(' ')))
            text.chop(1);
    // A stored value wider than the field (written by another tool) shows
    // whole. A field that refuses longer texts takes them in, to refuse them.
    if (m_refuseLonger)
        e->setMaxLength(kUnlimitedLength);
    else if (def && isText(def->type) && def->size > 0)
        e->setMaxLength(std::max<int>(def->size, int(text.size())));
    e->setText(text);
    if (!e->hasFocus())
        e->setCursorPosition(0); // the start of a long text is what shows
}

QVariant TextBinding::typedValue() const
{
    const QString text = edit()->text();
    const FieldDef* def = fieldDef();
    if (def && def->type == FieldType::Decimal) {
        if (isBlankMoneyText(text))
            return {};
        const auto d = parseMoneyText(text);
        if (!d)
            throw DbError(QStringLiteral("'%1' não é um valor válido para o campo %2.").arg(text.trimmed(), caption()));
        return QVariant::fromValue(*d);
    }
    if (def && def->type == FieldType::Date) {
        if (text.trimmed().isEmpty())
            return {};
        const QDate d = parseShortDate(text);
        if (!d.isValid())
            throw DbError(QStringLiteral("'%1' não é uma data válida para o campo %2.").arg(text.trimmed(), caption()));
        return d;
    }
    if (m_refuseLonger && def && isText(def->type) && def->size > 0 && text.size() > def->size)
        throw DbError(QStringLiteral("O campo %1 aceita no máximo %2 caracteres e o texto informado tem %3: "
                                     "corrija-o; ele não foi gravado nem encurtado.")
                          .arg(caption())
                          .arg(def->size)
                          .arg(text.size()));
    return text;
}
