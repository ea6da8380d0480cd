#pragma once
// A QComboBox on a text field: the items are the choices ("PF", "PJ"); an
// editable combo also takes typed text. Picking an item writes it at once;
// typed text is written when the user leaves the combo or presses Enter.

#include "ui/BindOptions.h"
#include "ui/FieldBinding.h"

class QComboBox;

class ComboBinding : public FieldBinding {
    Q_OBJECT
public:
    ComboBinding(QComboBox* combo, DataSource* source, const QString& field, BindOptions options = {});
    QComboBox* combo() const;

protected:
    void showValue(const QVariant& value, const FieldDef* def) override;
    QVariant typedValue() const override;
};
