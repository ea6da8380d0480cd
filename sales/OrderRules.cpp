#include "sales/OrderRules.h"

#include "ui/DisplayFormat.h"

std::optional<Decimal> parseQuantity(const QString& text)
{
    // Read as money is typed: "1,5", "1.5" (keypad point) and "1.000" alike.
    const auto d = parseMoneyText(text);
    if (!d || *d <= Decimal())
        return std::nullopt;
    return d;
}

Decimal itemTotal(Decimal quantity, Decimal unitValue)
{
    return quantity * unitValue;
}

QString orderTotalLabel(std::optional<Decimal> value)
{
    QString text = QStringLiteral("VALOR PEDIDO R$ ");
    if (value)
        text += decimalText(*value);
    return text;
}

bool readsAsTrue(const QString& flag)
{
    if (flag.isEmpty())
        return false;
    const QChar c = flag.at(0);
    return c == QLatin1Char('T') || c == QLatin1Char('t') || c == QLatin1Char('Y') || c == QLatin1Char('y');
}

bool isReversedOrder(const QString& estornado, const QDate& dataEstorno, const QString& emitido)
{
    return estornado.trimmed() == QLatin1String("T") && dataEstorno.isValid() && emitido.trimmed() == QLatin1String("F");
}
