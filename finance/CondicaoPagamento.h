#pragma once
// The payment condition ("30/60/90") split into installments: one per piece
// between the slashes, each due that many days after a base date, the value
// spread in cents with the rounding remainder on the last one. No window,
// no database: the accounts screen and the order emission both use it.

#include "data/Decimal.h"

#include <QDate>
#include <QString>
#include <QVector>
#include <optional>

namespace CondicaoPagamento {

// Days of each piece. Every piece counts, empty ones included (also before a
// leading or after a trailing "/"); an empty text has none. A piece is read
// with its blanks trimmed as a whole number of days, possibly negative; a
// piece that is not a whole number counts as 0 days. A whole number too large
// for any date gives nothing for that piece (see split()).
QVector<std::optional<qint64>> dias(const QString& condicao);

// Value of each installment when `valor` is spread over `pecas` pieces: the
// quotient rounded half to even, the remainder (possibly negative) on the last.
QVector<Decimal> valores(Decimal valor, int pecas);

struct Parcela {
    QDate vencimento;
    Decimal valor;
};

// Why a condition or a value cannot be turned into installments.
enum class Recusa { Nenhuma, SemParcelas, VencimentoForaDoIntervalo, ValorForaDoIntervalo };

struct Divisao {
    QVector<Parcela> parcelas;
    Recusa recusa = Recusa::Nenhuma;
    QString peca; // the piece whose due date is refused
};

// The installments of `condicao` from `base`, spreading `valor`; refuses an
// empty condition, a due date the database cannot store and a value beyond
// the range the accounts and the cash flow hold.
Divisao dividir(const QString& condicao, const QDate& base, Decimal valor);

// The message the user sees for a refusal.
QString mensagem(const Divisao& divisao);

// Dates the database stores (DATE: years 1 to 9999).
bool dataAceita(const QDate& date);

// Money the accounts keep: the cash-flow ledger sums in NUMERIC(15,2), so
// nothing beyond 9.999.999.999.999,99 either way.
constexpr Decimal kValorMaximo = Decimal::fromCents(999'999'999'999'999);
bool valorAceito(Decimal valor);
// "O valor R$... está fora do limite aceito ..."
QString mensagemValorForaDoLimite(Decimal valor);
// A settlement records money received or paid out, never below zero.
QString mensagemValorPagoNegativo();

} // namespace CondicaoPagamento
