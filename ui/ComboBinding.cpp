#include "ui/ComboBinding.h"

#include "data/ClientDataSet.h"
#include "ui/UpperCaseInput.h"

#include <QComboBox>
#include <QLineEdit>

ComboBinding::ComboBinding(QComboBox* combo, DataSource* source, const QString& field, BindOptions options)
    : FieldBinding(combo, source, field)
{
    // Enter must not add the typed text to the list of choices.
    combo->setInsertPolicy(QComboBox::NoInsert);
    if (QLineEdit* line = combo->lineEdit()) {
        if (options.testFlag(BindOption::Upper))
            setUpperCaseInput(line);
        connect(line, &QLineEdit::textChanged, this, [this] { userChanged(); });
        commitOn(line);
    }
    connect(combo, &QComboBox::activated, this, [this] {
        // Picking the item already shown changes nothing.
        const ClientDataSet* ds = dataSet();
        const FieldDef* def = fieldDef();
        if (def && !isModified() && sameValue(ds->value(def->name), this->combo()->currentText()))
            return;
        userChanged();
        commit();
    });
    commitOn(combo);
    refresh();
}

QComboBox* ComboBinding::combo() const
{
    return static_cast<QComboBox*>(widget());
}

void ComboBinding::showValue(const QVariant& value, const FieldDef* def)
{
    QComboBox* c = combo();
    QString text = value.isValid() ? value.toString() : QString();
    if (def && def->type == FieldType::FixedString)
        while (text.endsWith(QLatin1Char(' ')))
            text.chop(1);
    if (QLineEdit* line = c->lineEdit()) {
        if (def && def->size > 0 && (def->type == FieldType::String || def->type == FieldType::FixedString))
            line->setMaxLength(def->size);
        const int i = c->findText(text);
        c->setCurrentIndex(i);
        c->setEditText(text);
    } else {
        c->setCurrentIndex(c->findText(text));
    }
}

QVariant ComboBinding::typedValue() const
{
    return combo()->currentText();
}
