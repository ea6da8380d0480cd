#include "ui/CheckBinding.h"

#include "data/FieldType.h"

#include <QCheckBox>

CheckBinding::CheckBinding(QCheckBox* box, DataSource* source, const QString& field, const QVariant& checkedValue,
                           const QVariant& uncheckedValue)
    : FieldBinding(box, source, field), m_checked(checkedValue), m_unchecked(uncheckedValue)
{
    connect(box, &QCheckBox::clicked, this, [this] {
        userChanged();
        commit();
    });
    refresh();
}

QCheckBox* CheckBinding::box() const
{
    return static_cast<QCheckBox*>(widget());
}

void CheckBinding::showValue(const QVariant& value, const FieldDef*)
{
    const bool on = value.isValid() && !value.isNull() && sameValue(value, m_checked);
    box()->setChecked(on);
}

QVariant CheckBinding::typedValue() const
{
    return box()->isChecked() ? m_checked : m_unchecked;
}
