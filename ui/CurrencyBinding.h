#pragma once
// A QLineEdit on a money field: " R$ 1.234,50" while the focus is elsewhere,
// "1.234,50" while it is being edited; typed text is read in the locale's
// form (see parseMoneyText). Right-aligned.

#include "ui/FieldBinding.h"

class QLineEdit;

class CurrencyBinding : public FieldBinding {
    Q_OBJECT
public:
    CurrencyBinding(QLineEdit* edit, DataSource* source, const QString& field);
    QLineEdit* edit() const;

protected:
    void showValue(const QVariant& value, const FieldDef* def) override;
    QVariant typedValue() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_editForm = false; // the focus is in the edit
};
