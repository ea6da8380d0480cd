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

// Whether an account of the order holds a settled installment.
bool pedidoTemParcelaPaga(FbTransaction& transacao, int idPedido);
// Removes every account of the order with its installments; how many.
int excluirContasDoPedido(FbTransaction& transacao, int idPedido);
// Removes one account with its installments.
void excluirConta(FbTransaction& transacao, int idConta);
// Whether an installment of the account is settled or has an amount paid.
bool contaTemParcelaPaga(FbTransaction& transacao, int idConta);

} // namespace ContaGravacao
