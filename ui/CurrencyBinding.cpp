#include "ui/CurrencyBinding.h"

#include "data/ClientDataSet.h"
#include "data/DbError.h"
#include "ui/DisplayFormat.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>

namespace {
std::optional<Decimal> asDecimal(const QVariant& v)
{
    if (isNullValue(v))
        return std::nullopt;
    if (v.typeId() == qMetaTypeId<Decimal>())
        return v.value<Decimal>();
    if (v.typeId() == QMetaType::Double)
        return Decimal::fromDouble(v.toDouble());
    if (v.typeId() == QMetaType::QString)
        return parseMoneyText(v.toString());
    return Decimal::fromInt(v.toLongLong());
}
} // namespace

CurrencyBinding::CurrencyBinding(QLineEdit* edit, DataSource* source, const QString& field)
    : FieldBinding(edit, source, field)
{
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Any change of the text counts, however it came (see TextBinding).
    connect(edit, &QLineEdit::textChanged, this, [this] { userChanged(); });
    commitOn(edit);
    m_editForm = edit->hasFocus();
    refresh();
}

QLineEdit* CurrencyBinding::edit() const
{
    return static_cast<QLineEdit*>(widget());
}

void CurrencyBinding::showValue(const QVariant& value, const FieldDef*)
{
    const auto d = asDecimal(value);
    if (!d)
        edit()->clear();
    else
        edit()->setText(m_editForm ? d->format(QLocale()) : moneyText(*d));
}

QVariant CurrencyBinding::typedValue() const
{
    const QString text = edit()->text();
    if (isBlankMoneyText(text))
        return {};
    const auto d = parseMoneyText(text);
    if (!d)
        throw DbError(QStringLiteral("'%1' não é um valor válido para o campo %2.").arg(text.trimmed(), caption()));
    return QVariant::fromValue(*d);
}

bool CurrencyBinding::eventFilter(QObject* watched, QEvent* event)
{
    const bool handled = FieldBinding::eventFilter(watched, event);
    // Switch between the shown and the edited form of the figure.
    if ((event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
        && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
        m_editForm = event->type() == QEvent::FocusIn;
        if (!isModified())
            refresh();
    }
    return handled;
}
