#pragma once
// Statements on CONTA and PARCELA that run inside a transaction the caller
// owns: an account generated with its installments, the account's totals
// recomputed from its installments, and the removal of accounts. Nothing
// here commits, so a caller can make them part of a larger write.

#include "data/Decimal.h"
#include "finance/CondicaoPagamento.h"

#include <QDate>
#include <QString>
#include <QVector>

class FbTransaction;

namespace ContaGravacao {

// VALOR is the sum of the installments' VALOR; VALOR_EM_ABERTO the sum over
// those without VALOR_PAGO.
struct Totais {
    int parcelas = 0;
    Decimal valor;
    Decimal emAberto;
};
Totais lerTotais(FbTransaction& transacao, int idConta);

struct NovaConta {
    int id = 0;
    int idPedido = 0;     // 0: none
    int idEmpresa = 0;    // counterpart (customer or supplier)
    int idEmp = 0;        // company; 0: none
    QString descricao;
    QDate data;
    QString condPagto;
    QString tipo;         // "R" / "P"
    QString origem;       // "CLI" / "FOR"
};
// Writes the account and its installments (keys taken together from
// GEN_PARCELA_ID), with
// VALOR and VALOR_EM_ABERTO as their sums.
void inserirConta(FbTransaction& transacao, const NovaConta& conta,
                  const QVector<CondicaoPagamento::Parcela>& parcelas);

// Whether an account of the order holds a paid installment (settled, or
// with an amount paid).
bool pedidoTemParcelaPaga(FbTransaction& transacao, int idPedido);
// Removes one account with its installments, unless one of them is paid as
// the transaction sees it after locking the account: then false, and the
// caller rolls the transaction back. A check made before (in another
// transaction, or before a question to the user) may be out of date by now;
// this one is not, and a paid installment is never deleted.
bool excluirConta(FbTransaction& transacao, int idConta);
// excluirConta for every account of the order; false (roll back) as soon as
// one of them holds a paid installment.
bool excluirContasDoPedido(FbTransaction& transacao, int idPedido);
// Whether an installment of the account is paid.
bool contaTemParcelaPaga(FbTransaction& transacao, int idConta);

} // namespace ContaGravacao
