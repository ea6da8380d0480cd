#pragma once
// The product's margin edit: LUCRO shown as "25%" and read back from "25",
// "25%" or "12,5".

#include "ui/FieldBinding.h"

class QLineEdit;

class MargemBinding : public FieldBinding {
    Q_OBJECT
public:
    MargemBinding(QLineEdit* edit, DataSource* source, const QString& field);
    QLineEdit* edit() const;

protected:
    void showValue(const QVariant& value, const FieldDef* def) override;
    QVariant typedValue() const override;
};
