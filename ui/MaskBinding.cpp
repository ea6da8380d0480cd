#include "ui/MaskBinding.h"

#include "data/ClientDataSet.h"
#include "data/DbError.h"
#include "ui/UpperCaseInput.h"

#include <QLineEdit>

MaskBinding::MaskBinding(QLineEdit* edit, DataSource* source, const QString& field, const QString& mask,
                         BindOptions options)
    : FieldBinding(edit, source, field)
{
    if (options.testFlag(BindOption::Upper))
        setUpperCaseInput(edit);
    connect(edit, &QLineEdit::textEdited, this, [this] { userChanged(); });
    commitOn(edit);
    setEditMask(mask);
}

QLineEdit* MaskBinding::edit() const
{
    return static_cast<QLineEdit*>(widget());
}

void MaskBinding::setEditMask(const QString& mask)
{
    // Typed text belongs to the old mask: write it first.
    commit();
    m_maskText = mask;
    m_mask = translateEditMask(mask);
    edit()->setInputMask(m_mask.inputMask);
    refresh();
}

void MaskBinding::showValue(const QVariant& value, const FieldDef* def)
{
    QLineEdit* e = edit();
    if (m_mask.isEmpty() && def && def->size > 0
        && (def->type == FieldType::String || def->type == FieldType::FixedString))
        e->setMaxLength(def->size);
    QString stored = value.isValid() ? value.toString() : QString();
    if (m_mask.isEmpty()) {
        if (def && def->type == FieldType::FixedString)
            while (stored.endsWith(QLatin1Char(' ')))
                stored.chop(1);
        e->setText(stored);
    } else {
        e->setText(maskDisplayText(m_mask, stored));
    }
    if (!e->hasFocus())
        e->setCursorPosition(0);
}

QVariant MaskBinding::typedValue() const
{
    if (m_mask.isEmpty())
        return edit()->text();
    const QString shown = edit()->displayText();
    const QString value = maskStoredValue(m_mask, shown);
    if (!value.isEmpty() && !maskIsComplete(m_mask, shown)) {
        const FieldDef* def = fieldDef();
        throw DbError(QStringLiteral("Valor incompleto para o campo %2: '%1'.")
                          .arg(shown, def ? def->name : field()));
    }
    return value;
}
