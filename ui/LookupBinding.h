#pragma once
// A drop-down (QComboBox, not editable) that stores a key and shows a name:
// its items are the rows of a second cache (the list), showing the list
// field and holding the key field; picking one writes its key into the
// bound field. A value with no matching row shows no item.

#include "ui/FieldBinding.h"

#include <QPointer>

class QComboBox;

class LookupBinding : public FieldBinding {
    Q_OBJECT
public:
    LookupBinding(QComboBox* combo, DataSource* source, const QString& field, DataSource* listSource,
                  const QString& keyField, const QString& listField);
    QComboBox* combo() const;

    // Re-reads the items from the list cache (done by itself when it changes).
    void reloadItems();

protected:
    void showValue(const QVariant& value, const FieldDef* def) override;
    QVariant typedValue() const override;

private:
    void connectList();

    QPointer<DataSource> m_listSource;
    QPointer<ClientDataSet> m_list;
    QString m_keyField;
    QString m_listField;
};
