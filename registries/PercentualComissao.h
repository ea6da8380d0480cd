#pragma once
// The commission percent typed on the user and product registries: empty,
// or a number from 0 to 100 with at most two decimals, in the workstation's
// format ("40", "12,5").

#include "data/Decimal.h"

#include <QString>

namespace PercentualComissao {

struct Leitura {
    bool valido = false;
    std::optional<Decimal> valor; // nothing for an empty box
    QString motivo;               // why it was refused
};
Leitura ler(const QString& texto);

// The stored percent as the box shows it ("" for none).
QString texto(const QVariant& armazenado);

} // namespace PercentualComissao
