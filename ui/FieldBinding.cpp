#include "ui/FieldBinding.h"

#include "data/ClientDataSet.h"
#include "data/DataSource.h"
#include "data/DbError.h"
#include "ui/Accessibility.h"
#include "ui/MessageService.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QWidget>
#include <QtDebug>

FieldBinding::FieldBinding(QWidget* widget, DataSource* source, const QString& field)
    : QObject(widget), m_widget(widget), m_source(source), m_field(field.toUpper())
{
    if (m_source)
        connect(m_source, &DataSource::dataSetChanged, this, [this] {
            connectDataSet();
            refresh();
        });
    connectDataSet();
}

FieldBinding::~FieldBinding() = default;

ClientDataSet* FieldBinding::dataSet() const
{
    return m_source ? m_source->dataSet() : nullptr;
}

void FieldBinding::connectDataSet()
{
    if (m_connected)
        disconnect(m_connected, nullptr, this, nullptr);
    m_connected = dataSet();
    if (!m_connected)
        return;
    m_connected->setFieldCaption(m_field, accessibleCaption(m_widget));
    auto whole = [this] {
        if (!m_holdDisplay)
            refresh();
    };
    connect(m_connected, &ClientDataSet::dataReset, this, whole);
    connect(m_connected, &ClientDataSet::afterScroll, this, whole);
    connect(m_connected, &ClientDataSet::stateChanged, this, whole);
    connect(m_connected, &ClientDataSet::beforePost, this, [this] {
        if (m_modified)
            commit();
    });
    connect(m_connected, &ClientDataSet::fieldChanged, this, [this](const QString& name) {
        if (!m_holdDisplay && name.compare(m_field, Qt::CaseInsensitive) == 0)
            refresh();
    });
    // A change of another field of the row must not wipe what the user is
    // typing here; it only reshows an untouched control.
    connect(m_connected, &ClientDataSet::rowChanged, this, [this](int row) {
        if (!m_holdDisplay && !m_modified && m_connected && row == m_connected->recNo())
            refresh();
    });
}

const FieldDef* FieldBinding::fieldDef() const
{
    const ClientDataSet* ds = dataSet();
    if (!ds || !ds->isActive())
        return nullptr;
    const int i = ds->fieldIndex(m_field);
    return i >= 0 ? &ds->fieldDef(i) : nullptr;
}

QString FieldBinding::caption() const
{
    const QString own = accessibleCaption(m_widget);
    if (!own.isEmpty())
        return own;
    if (const ClientDataSet* ds = dataSet())
        return ds->fieldCaption(m_field);
    QString words = m_field;
    return words.replace(QLatin1Char('_'), QLatin1Char(' '));
}

void FieldBinding::refresh()
{
    if (!m_widget)
        return;
    const ClientDataSet* ds = dataSet();
    const FieldDef* def = fieldDef();
    QVariant value;
    if (def) {
        value = ds->value(ds->fieldIndex(m_field));
    } else if (ds && ds->isActive() && !m_warnedMissing) {
        m_warnedMissing = true;
        qWarning("Campo %s não existe no conjunto de dados ligado a %s", qPrintable(m_field),
                 qPrintable(m_widget->objectName()));
    }
    QScopedValueRollback<bool> showing(m_showing, true);
    m_modified = false;
    showValue(value, def);
}

bool FieldBinding::beginEdit()
{
    ClientDataSet* ds = dataSet();
    if (!ds || !ds->isActive() || !fieldDef())
        return false;
    if (ds->isEditing())
        return true;
    if (!m_source->autoEdit() || ds->state() != ClientDataSet::State::Browse || ds->recNo() < 0)
        return false;
    // The control keeps the text being typed while the cache changes state.
    QScopedValueRollback<bool> hold(m_holdDisplay, true);
    try {
        ds->edit();
    } catch (const std::exception& e) {
        reportAndRestore(e);
        return false;
    }
    return true;
}

void FieldBinding::userChanged()
{
    if (m_showing || m_modified)
        return;
    if (!beginEdit()) {
        QApplication::beep();
        refresh();
        return;
    }
    m_modified = true;
}

bool FieldBinding::commit()
{
    // A message box shown while committing takes the focus: no second commit.
    if (!m_modified || m_committing)
        return true;
    QScopedValueRollback<bool> committing(m_committing, true);
    ClientDataSet* ds = dataSet();
    if (!ds || !ds->isEditing() || !fieldDef()) {
        // The row left edit mode before the text was committed.
        refresh();
        return false;
    }
    // The caption may have changed since binding ("CPF" / "CNPJ"): the
    // cache's own messages name the field as the screen shows it now.
    ds->setFieldCaption(m_field, accessibleCaption(m_widget));
    try {
        const QVariant value = typedValue();
        QScopedValueRollback<bool> hold(m_holdDisplay, true);
        ds->setValue(m_field, value);
    } catch (const std::exception& e) {
        reportAndRestore(e);
        return false;
    }
    // Show the value as the cache keeps it (cut to size, formatted).
    refresh();
    return true;
}

void FieldBinding::reportAndRestore(const std::exception& e)
{
    Msg::reportError(e, m_widget ? m_widget->window() : nullptr);
    refresh();
}

void FieldBinding::commitOn(QWidget* w)
{
    w->installEventFilter(this);
}

bool FieldBinding::eventFilter(QObject* watched, QEvent* event)
{
    Q_UNUSED(watched);
    if (event->type() == QEvent::FocusOut) {
        // A context menu or a drop-down list is not leaving the control.
        if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
            commit();
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            commit();
    }
    return false;
}

bool FieldBinding::commitAll(QObject* root)
{
    bool ok = true;
    if (!root)
        return ok;
    const auto bindings = root->findChildren<FieldBinding*>();
    for (FieldBinding* b : bindings)
        ok = b->commit() && ok;
    return ok;
}
