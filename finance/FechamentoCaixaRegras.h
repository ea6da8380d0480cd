#pragma once
// The figures of one day's cash closing, by means of payment: what the
// settled installments brought in and paid out, the change handed back on
// cash, what should be in the drawer (cash: the opening balance plus what
// came in less the change and what went out) or on the card machine's and
// the bank's statements (the others: in less out), and the difference to
// what was counted. Pure functions; no window needed.

#include "data/Decimal.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

namespace FechamentoCaixaRegras {

// The means the closing always shows, in this order; anything else typed as
// a means of payment is added up under kOutros.
const QStringList& meios();
extern const QString kDinheiro;
extern const QString kOutros;

// Settled installments of the day, summed by means and kind of account.
struct Movimento {
    QString tipoRecebimento; // as stored (may be empty or any typed text)
    bool receber = true;     // receivable ('R'); false: payable ('P')
    Decimal valor;           // amount paid, else amount due
    Decimal troco;           // receivable in cash paid with more than due: the excess
};

struct Meio {
    QString tipo;
    Decimal recebido, troco, pago, esperado;
    std::optional<Decimal> contado;
    // contado - esperado; nothing until counted.
    std::optional<Decimal> diferenca() const;
};

// One line per means of meios(), plus kOutros when the day had other means.
// `saldoInicial` opens the cash line.
QVector<Meio> montar(const QVector<Movimento>& movimentos, Decimal saldoInicial);

// Which line a stored means of payment counts in.
QString meioDe(const QString& tipoRecebimento);

// A counted amount as typed: nothing for a blank box; refuses letters,
// negatives and amounts beyond what the closing stores, with the message.
struct Contagem {
    std::optional<Decimal> valor;
    QString erro; // empty when accepted
};
Contagem lerContado(const QString& texto);

} // namespace FechamentoCaixaRegras
