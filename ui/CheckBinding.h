#pragma once
// A QCheckBox on a flag field: ticked when the field holds the "checked"
// value ("T" by default; trailing blanks of a CHAR column do not count),
// unticked otherwise. A click writes the checked or unchecked value at once.

#include "ui/FieldBinding.h"

class QCheckBox;

class CheckBinding : public FieldBinding {
    Q_OBJECT
public:
    CheckBinding(QCheckBox* box, DataSource* source, const QString& field,
                 const QVariant& checkedValue = QStringLiteral("T"),
                 const QVariant& uncheckedValue = QStringLiteral("F"));
    QCheckBox* box() const;

protected:
    void showValue(const QVariant& value, const FieldDef* def) override;
    QVariant typedValue() const override;

private:
    QVariant m_checked;
    QVariant m_unchecked;
};
