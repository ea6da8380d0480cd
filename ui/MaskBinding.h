#pragma once
// A QLineEdit with an edit mask in the application's notation
// ("!00000\-0000;1;_"). The field keeps the literals or only the typed
// characters, as the mask's second part says. Without a mask it behaves as
// a plain text binding. The mask can change while the screen runs (the
// document field switches between CPF and CNPJ).

#include "ui/BindOptions.h"
#include "ui/EditMask.h"
#include "ui/FieldBinding.h"

class QLineEdit;

class MaskBinding : public FieldBinding {
    Q_OBJECT
public:
    MaskBinding(QLineEdit* edit, DataSource* source, const QString& field, const QString& mask = {},
                BindOptions options = {});
    QLineEdit* edit() const;

    void setEditMask(const QString& mask);
    QString editMaskText() const { return m_maskText; }
    const EditMask& editMask() const { return m_mask; }

protected:
    void showValue(const QVariant& value, const FieldDef* def) override;
    QVariant typedValue() const override;

private:
    QString m_maskText;
    EditMask m_mask;
    bool m_changingMask = false;
};
