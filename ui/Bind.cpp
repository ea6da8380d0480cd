#include "ui/Bind.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {
template <typename B, typename W, typename... Args>
B* make(W* widget, Args&&... args)
{
    if (!widget)
        return nullptr;
    unbind(widget);
    return new B(widget, std::forward<Args>(args)...);
}
} // namespace

FieldBinding* bindingOf(const QWidget* widget)
{
    return widget ? widget->findChild<FieldBinding*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void unbind(QWidget* widget)
{
    if (!widget)
        return;
    const auto old = widget->findChildren<QObject*>(QString(), Qt::FindDirectChildrenOnly);
    for (QObject* o : old)
        if (qobject_cast<FieldBinding*>(o) || qobject_cast<AggregateDisplay*>(o))
            delete o;
}

TextBinding* bindText(QLineEdit* edit, DataSource* source, const QString& field, BindOptions options)
{
    return make<TextBinding>(edit, source, field, options);
}

MaskBinding* bindMask(QLineEdit* edit, DataSource* source, const QString& field, const QString& mask,
                      BindOptions options)
{
    return make<MaskBinding>(edit, source, field, mask, options);
}

CurrencyBinding* bindCurrency(QLineEdit* edit, DataSource* source, const QString& field)
{
    return make<CurrencyBinding>(edit, source, field);
}

MemoBinding* bindMemo(QPlainTextEdit* edit, DataSource* source, const QString& field)
{
    return make<MemoBinding>(edit, source, field);
}

MemoBinding* bindMemo(QTextEdit* edit, DataSource* source, const QString& field)
{
    return make<MemoBinding>(edit, source, field);
}

DateBinding* bindDate(QDateEdit* edit, DataSource* source, const QString& field)
{
    return make<DateBinding>(edit, source, field);
}

ComboBinding* bindCombo(QComboBox* combo, DataSource* source, const QString& field, BindOptions options)
{
    return make<ComboBinding>(combo, source, field, options);
}

CheckBinding* bindCheck(QCheckBox* box, DataSource* source, const QString& field, const QVariant& checkedValue,
                        const QVariant& uncheckedValue)
{
    return make<CheckBinding>(box, source, field, checkedValue, uncheckedValue);
}

LookupBinding* bindLookup(QComboBox* combo, DataSource* source, const QString& field, DataSource* listSource,
                          const QString& keyField, const QString& listField)
{
    return make<LookupBinding>(combo, source, field, listSource, keyField, listField);
}

AggregateDisplay* bindAggregate(QWidget* target, DataSource* source, const QString& aggregate, bool currency)
{
    return make<AggregateDisplay>(target, source, aggregate, currency);
}
