#include "ui/MaskBinding.h"

#include "data/ClientDataSet.h"
#include "data/DbError.h"
#include "ui/UpperCaseInput.h"

#include <QLineEdit>
#include <QScopedValueRollback>

MaskBinding::MaskBinding(QLineEdit* edit, DataSource* source, const QString& field, const QString& mask,
                         BindOptions options)
    : FieldBinding(edit, source, field)
{
    if (options.testFlag(BindOption::Upper))
        setUpperCaseInput(edit);
    // Any change of the text counts, however it came (see TextBinding).
    connect(edit, &QLineEdit::textChanged, this, [this] {
        if (!m_changingMask)
            userChanged();
    });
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
    {
        // A new mask rewrites the text: no change of the user's.
        QScopedValueRollback<bool> quiet(m_changingMask, true);
        edit()->setInputMask(m_mask.inputMask);
    }
    refresh();
}

void MaskBinding::showValue(const QVariant& value, const FieldDef* def)
{
    QLineEdit* e = edit();
    QString stored = value.isValid() ? value.toString() : QString();
    if (m_mask.isEmpty()) {
        if (def && def->type == FieldType::FixedString)
            while (stored.endsWith(QLatin1Char(' ')))
                stored.chop(1);
        if (def && def->size > 0 && (def->type == FieldType::String || def->type == FieldType::FixedString))
            e->setMaxLength(std::max<int>(def->size, int(stored.size())));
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
    if (!value.isEmpty() && !maskIsComplete(m_mask, shown))
        throw DbError(QStringLiteral("Valor incompleto para o campo %2: '%1'.").arg(shown, caption()));
    return value;
}
