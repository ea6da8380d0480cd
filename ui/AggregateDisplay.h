#pragma once
// Shows an aggregate of a cache ("SUM(VALOR)" added with addAggregate) in a
// read-only QLineEdit or a QLabel, as money or as plain text, and keeps it up
// to date as rows come, go and change. Closed cache or no rows: empty.

#include "data/ClientDataSet.h"
#include "data/DataSource.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

class AggregateDisplay : public QObject {
    Q_OBJECT
public:
    AggregateDisplay(QWidget* target, DataSource* source, const QString& aggregate, bool currency = true);
    void refresh();
    QString text() const;

private:
    void connectDataSet();

    QPointer<QWidget> m_target;
    QPointer<DataSource> m_source;
    QPointer<ClientDataSet> m_connected;
    QString m_aggregate;
    bool m_currency;
};
