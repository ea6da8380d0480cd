#include "ui/LookupBinding.h"

#include "data/ClientDataSet.h"
#include "data/DataSource.h"
#include "ui/DisplayFormat.h"

#include <QComboBox>
#include <QScopedValueRollback>

LookupBinding::LookupBinding(QComboBox* combo, DataSource* source, const QString& field, DataSource* listSource,
                             const QString& keyField, const QString& listField)
    : FieldBinding(combo, source, field), m_listSource(listSource), m_keyField(keyField.toUpper()),
      m_listField(listField.toUpper())
{
    combo->setEditable(false);
    connect(combo, &QComboBox::activated, this, [this] {
        userChanged();
        commit();
    });
    if (m_listSource)
        connect(m_listSource, &DataSource::dataSetChanged, this, [this] {
            connectList();
            reloadItems();
        });
    connectList();
    reloadItems();
}

QComboBox* LookupBinding::combo() const
{
    return static_cast<QComboBox*>(widget());
}

void LookupBinding::connectList()
{
    if (m_list)
        disconnect(m_list, nullptr, this, nullptr);
    m_list = m_listSource ? m_listSource->dataSet() : nullptr;
    if (!m_list)
        return;
    connect(m_list, &ClientDataSet::dataReset, this, &LookupBinding::reloadItems);
    connect(m_list, &ClientDataSet::rowChanged, this, &LookupBinding::reloadItems);
}

void LookupBinding::reloadItems()
{
    QComboBox* c = combo();
    if (!c)
        return;
    {
        QSignalBlocker block(c);
        c->clear();
        if (m_list && m_list->isActive() && m_list->hasField(m_keyField) && m_list->hasField(m_listField)) {
            const int key = m_list->fieldIndex(m_keyField);
            const int name = m_list->fieldIndex(m_listField);
            for (int row = 0; row < m_list->rowCount(); ++row)
                c->addItem(valueDisplayText(m_list->rowValue(row, name)), m_list->rowValue(row, key));
        }
    }
    refresh();
}

void LookupBinding::showValue(const QVariant& value, const FieldDef*)
{
    QComboBox* c = combo();
    int found = -1;
    if (value.isValid() && !value.isNull())
        for (int i = 0; i < c->count(); ++i)
            if (sameValue(c->itemData(i), value)) {
                found = i;
                break;
            }
    c->setCurrentIndex(found);
}

QVariant LookupBinding::typedValue() const
{
    const int i = combo()->currentIndex();
    return i >= 0 ? combo()->itemData(i) : QVariant();
}
