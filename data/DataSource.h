#pragma once
// Binds a cache to controls ("dts…"): controls follow the source, so a
// screen can point several controls at another cache in one place.

#include <QObject>
#include <QPointer>

class ClientDataSet;

class DataSource : public QObject {
    Q_OBJECT
public:
    explicit DataSource(ClientDataSet* dataSet = nullptr, QObject* parent = nullptr)
        : QObject(parent), m_dataSet(dataSet) {}
    ClientDataSet* dataSet() const { return m_dataSet; }
    void setDataSet(ClientDataSet* dataSet)
    {
        m_dataSet = dataSet;
        Q_EMIT dataSetChanged();
    }
    // Typing into a bound control puts the cache into edit mode by itself.
    bool autoEdit() const { return m_autoEdit; }
    void setAutoEdit(bool on) { m_autoEdit = on; }

Q_SIGNALS:
    void dataSetChanged();

private:
    QPointer<ClientDataSet> m_dataSet;
    bool m_autoEdit = true;
};
