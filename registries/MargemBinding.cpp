#include "registries/MargemBinding.h"

#include "data/DbError.h"
#include "data/FieldType.h"
#include "registries/ProdutoMargem.h"
#include "ui/DisplayFormat.h"

#include <QLineEdit>

MargemBinding::MargemBinding(QLineEdit* edit, DataSource* source, const QString& field)
    : FieldBinding(edit, source, field)
{
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(edit, &QLineEdit::textEdited, this, [this] { userChanged(); });
    commitOn(edit);
    refresh();
}

QLineEdit* MargemBinding::edit() const
{
    return static_cast<QLineEdit*>(widget());
}

void MargemBinding::showValue(const QVariant& value, const FieldDef*)
{
    if (isNullValue(value) || value.typeId() != qMetaTypeId<Decimal>())
        edit()->clear();
    else
        edit()->setText(Produtos::textoMargem(value.value<Decimal>()));
}

QVariant MargemBinding::typedValue() const
{
    QString text = edit()->text().trimmed();
    if (text.endsWith(QLatin1Char('%')))
        text.chop(1);
    if (isBlankMoneyText(text))
        return {};
    const auto d = parseMoneyText(text);
    if (!d)
        throw DbError(QStringLiteral("'%1' não é um percentual válido para o campo %2.").arg(edit()->text().trimmed(), field()));
    return QVariant::fromValue(*d);
}
