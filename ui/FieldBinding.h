#pragma once
// Base of the data-aware controls: keeps a standard widget showing one field
// of the current row of a data source's cache, and writes what the user
// typed back to the field when the user commits it (leaves the control or
// presses Enter). The binding is a child of its widget and dies with it.
//
// Showing follows the cache: a reset, a scroll or a state change reshows
// every binding; a field change reshows the bindings of that field. A closed
// or empty cache shows an empty control.
//
// The first change the user makes puts the cache into edit mode when the
// source allows it (DataSource::autoEdit, cache browsing a row); otherwise
// the change is undone. A value the cache refuses is reported through the
// message service and the control shows the field's value again.

#include "data/ClientDataSet.h"
#include "data/DataSource.h"

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QWidget>

class FieldBinding : public QObject {
    Q_OBJECT
public:
    FieldBinding(QWidget* widget, DataSource* source, const QString& field);
    ~FieldBinding() override;

    QWidget* widget() const { return m_widget; }
    DataSource* source() const { return m_source; }
    QString field() const { return m_field; }
    ClientDataSet* dataSet() const;

    // Shows the current value again, dropping what the user typed.
    void refresh();
    // Writes what the user typed; false when nothing could be written (the
    // error was already reported). True when there was nothing to write.
    bool commit();
    // The user changed the control since it last showed the field.
    bool isModified() const { return m_modified; }

    // Commits every binding below `root` that holds typed text (before a
    // post started by a shortcut, while the focus is still in a control).
    static bool commitAll(QObject* root);

protected:
    // Puts the value into the control (an invalid QVariant = empty). `def` is
    // the field's definition, or null when the cache is closed.
    virtual void showValue(const QVariant& value, const FieldDef* def) = 0;
    // The value typed in the control; throws DbError when it is not one.
    virtual QVariant typedValue() const = 0;

    // Subclasses call this from the control's "changed by the user" signal.
    void userChanged();
    // Watches `w` for focus-out and Enter, which commit.
    void commitOn(QWidget* w);
    // True while the binding itself is updating the control.
    bool isShowing() const { return m_showing; }
    // The field's definition in the open cache, or null.
    const FieldDef* fieldDef() const;
    // The name the user knows the field by: the control's caption (its
    // label), else what the cache calls it. Messages name the field by it.
    QString caption() const;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void connectDataSet();
    bool beginEdit();
    void reportAndRestore(const std::exception& e);

    QPointer<QWidget> m_widget;
    QPointer<DataSource> m_source;
    QPointer<ClientDataSet> m_connected;
    QString m_field;
    bool m_showing = false;
    bool m_holdDisplay = false;
    bool m_committing = false;
    bool m_modified = false;
    bool m_warnedMissing = false;
};
