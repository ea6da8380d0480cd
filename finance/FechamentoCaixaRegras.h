#pragma once
// The figures of one day's cash closing, by means of payment: what the
// settled installments brought in and paid out, the change handed back on
// cash, what should be in the drawer (cash: the opening balance plus what
// came in less the change and what went out) or on the card machine's and
// the bank's statements (the others: in less out), and the difference to
// what was counted. Accounts without a company (old ones entered by hand)
// belong to no drawer: they show on a line of their own, never counted and
// never in any means' expected amount. Pure functions; no window needed.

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
// The line of the accounts without a company: "Sem empresa".
extern const QString kSemEmpresa;

// Settled installments of the day, summed by means and kind of account.
struct Movimento {
    QString tipoRecebimento; // as stored (may be empty or any typed text)
    bool receber = true;     // receivable ('R'); false: payable ('P')
    Decimal valor;           // amount paid, else amount due
    Decimal troco;           // receivable in cash paid with more than due: the excess
    bool semEmpresa = false; // of an account without a company
};

struct Meio {
    QString tipo;
    Decimal recebido, troco, pago, esperado;
    std::optional<Decimal> contado;
    // contado - esperado; nothing until counted.
    std::optional<Decimal> diferenca() const;
};

// One line per means of meios(), plus kOutros when the day had other means
// and kSemEmpresa when accounts without a company moved. `saldoInicial`
// opens the cash line.
QVector<Meio> montar(const QVector<Movimento>& movimentos, Decimal saldoInicial);

// Whether a line takes a counted amount (every line but kSemEmpresa).
bool contavel(const Meio& linha);

// Whether two sets of lines hold the same figures (counts aside).
bool mesmasFiguras(const QVector<Meio>& a, const QVector<Meio>& b);

// A count so far from the day that it is likelier a slip of the keyboard
// than money in the drawer: its difference is over R$ 10.000,00 and over ten
// times the day's scale on that means, the larger of what moved (in plus
// out) and what should be there. Such a count is typed a second time.
bool contagemDesproporcional(const Meio& linha);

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
