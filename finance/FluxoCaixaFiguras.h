#pragma once
// The three figures of the cash-flow window, read without running the ledger
// procedure: the balance from the totals the database triggers keep per
// means of payment, what falls due today through the due-date index. They
// equal the figures read from the ledger:
//   balance  = SALDO_ACUMULADO of the last settled ledger row (0 without one),
//   due today = sum of VALOR of the unpaid rows of that kind due CURRENT_DATE.
// While some installment has a payment date without 'PG' status, or 'PG'
// without a date (no screen writes such rows, other tools might), the last
// settled row is not the last dated one, and the balance is read from the
// ledger itself.

#include "data/Decimal.h"

#include <QString>
#include <optional>

class FbConnection;

struct FluxoCaixaFiguras {
    Decimal saldo;
    Decimal pagarHoje;
    Decimal receberHoje;
    bool saldoDoRazao = false; // the balance came from the ledger procedure

    // Reads the figures; `tipoRecebimento` narrows the balance to one means of
    // payment (the amounts due today never narrow).
    static FluxoCaixaFiguras ler(FbConnection& connection,
                                 const std::optional<QString>& tipoRecebimento = std::nullopt);

    // The same figures from the ledger procedure itself (the reference).
    static FluxoCaixaFiguras lerDoRazao(FbConnection& connection,
                                        const std::optional<QString>& tipoRecebimento = std::nullopt);
};
