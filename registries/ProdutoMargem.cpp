#include "registries/ProdutoMargem.h"

#include <QLocale>
#include <cstdlib>

namespace Produtos {

std::optional<Decimal> margemLucro(std::optional<Decimal> custo, std::optional<Decimal> valorUnit)
{
    const Decimal valor = valorUnit.value_or(Decimal());
    return Decimal::percentOf(valor - custo.value_or(Decimal()), valor);
}

QString textoMargem(Decimal lucro)
{
    const std::int64_t cents = lucro.cents();
    const std::int64_t absolute = std::llabs(cents);
    QString text = QString::number(absolute / 100);
    int fraction = int(absolute % 100);
    if (fraction != 0) {
        QString digits = QStringLiteral("%1").arg(fraction, 2, 10, QLatin1Char('0'));
        if (digits.endsWith(QLatin1Char('0')))
            digits.chop(1);
        text += QLocale().decimalPoint() + digits;
    }
    if (cents < 0)
        text.prepend(QLatin1Char('-'));
    return text + QLatin1Char('%');
}

} // namespace Produtos
