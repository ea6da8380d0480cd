#include "ui/AggregateDisplay.h"

#include "data/ClientDataSet.h"
#include "data/DataSource.h"
#include "ui/DisplayFormat.h"

#include <QLabel>
#include <QLineEdit>
#include <QtDebug>

AggregateDisplay::AggregateDisplay(QWidget* target, DataSource* source, const QString& aggregate, bool currency)
    : QObject(target), m_target(target), m_source(source), m_aggregate(aggregate), m_currency(currency)
{
    if (auto* edit = qobject_cast<QLineEdit*>(target))
        edit->setReadOnly(true);
    if (m_source)
        connect(m_source, &DataSource::dataSetChanged, this, [this] {
            connectDataSet();
            refresh();
        });
    connectDataSet();
    refresh();
}

void AggregateDisplay::connectDataSet()
{
    if (m_connected)
        disconnect(m_connected, nullptr, this, nullptr);
    m_connected = m_source ? m_source->dataSet() : nullptr;
    if (!m_connected)
        return;
    connect(m_connected, &ClientDataSet::dataReset, this, &AggregateDisplay::refresh);
    connect(m_connected, &ClientDataSet::rowChanged, this, &AggregateDisplay::refresh);
    connect(m_connected, &ClientDataSet::stateChanged, this, &AggregateDisplay::refresh);
}

QString AggregateDisplay::text() const
{
    const ClientDataSet* ds = m_connected;
    if (!ds || !ds->isActive())
        return {};
    try {
        return valueDisplayText(ds->aggregateValue(m_aggregate), m_currency);
    } catch (const std::exception& e) {
        // Shown empty like a closed cache; the name is wrong in the screen.
        qWarning("%s", e.what());
        return {};
    }
}

void AggregateDisplay::refresh()
{
    if (auto* edit = qobject_cast<QLineEdit*>(m_target.data()))
        edit->setText(text());
    else if (auto* label = qobject_cast<QLabel*>(m_target.data()))
        label->setText(text());
}
