#include "ui/DateBinding.h"

#include <QDateEdit>
#include <QEvent>
#include <QKeyEvent>
#include <QLocale>

DateBinding::DateBinding(QDateEdit* edit, DataSource* source, const QString& field)
    : FieldBinding(edit, source, field)
{
    edit->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
    // The minimum date shows the special text: a blank box for a null date.
    edit->setMinimumDate(blankDate());
    edit->setSpecialValueText(QStringLiteral(" "));
    connect(edit, &QDateEdit::dateChanged, this, [this] { userChanged(); });
    // A spin box reads its text on leaving, then signals: commit after that.
    connect(edit, &QDateEdit::editingFinished, this, [this] { commit(); });
    edit->installEventFilter(this);
    refresh();
}

QDateEdit* DateBinding::edit() const
{
    return static_cast<QDateEdit*>(widget());
}

void DateBinding::showValue(const QVariant& value, const FieldDef*)
{
    QDate d;
    if (value.typeId() == QMetaType::QDateTime)
        d = value.toDateTime().date();
    else if (value.typeId() == QMetaType::QDate)
        d = value.toDate();
    edit()->setDate(d.isValid() && d > blankDate() ? d : blankDate());
}

QVariant DateBinding::typedValue() const
{
    const QDate d = edit()->date();
    return d.isValid() && d != blankDate() ? QVariant(d) : QVariant();
}

bool DateBinding::eventFilter(QObject*, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier && !edit()->isReadOnly()) {
            edit()->setDate(blankDate());
            return true;
        }
    }
    return false;
}
