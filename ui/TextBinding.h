#pragma once
// A QLineEdit on a field of any kind: texts as they are, numbers and dates
// in the locale's form (a decimal marked as currency as " R$ 1.234,50").
// A text field's size limits what can be typed (a longer text pasted in is
// cut to fit); with RefuseLonger nothing is cut: a text longer than the
// field is refused with a message, for values that must never be shortened
// (a PIX key cut short pays another account).

#include "ui/BindOptions.h"
#include "ui/FieldBinding.h"

class QLineEdit;

class TextBinding : public FieldBinding {
    Q_OBJECT
public:
    TextBinding(QLineEdit* edit, DataSource* source, const QString& field, BindOptions options = {});
    QLineEdit* edit() const;

protected:
    void showValue(const QVariant& value, const FieldDef* def) override;
    QVariant typedValue() const override;

private:
    bool m_refuseLonger = false;
};
