#include "registries/PercentualComissao.h"

#include "data/FieldType.h"

#include <QLocale>
#include <QRegularExpression>

namespace PercentualComissao {

Leitura ler(const QString& bruto)
{
    const QString t = bruto.trimmed().remove(QLatin1Char('%')).trimmed();
    if (t.isEmpty())
        return {true, std::nullopt, {}};
    static const QRegularExpression numero(QStringLiteral("^-?\\d{1,3}([.,]\\d+)?$"));
    const QString recusa = QStringLiteral("COMISSÃO (%) deve ser um número de 0 a 100, com até duas casas decimais.");
    if (!numero.match(t).hasMatch())
        return {false, std::nullopt, recusa};
    const int virgula = int(t.indexOf(QRegularExpression(QStringLiteral("[.,]"))));
    if (virgula >= 0 && t.size() - virgula - 1 > 2)
        return {false, std::nullopt, recusa};
    const auto d = Decimal::parse(t);
    if (!d || *d < Decimal() || *d > Decimal::fromInt(100))
        return {false, std::nullopt, recusa};
    return {true, d, {}};
}

QString texto(const QVariant& armazenado)
{
    if (isNullValue(armazenado))
        return {};
    return armazenado.value<Decimal>().format(QLocale());
}

} // namespace PercentualComissao
