#pragma once
// A customer's installments, by the rule the cash-flow ledger names the
// customer of an installment with: the customer of the order its account
// came from, else the account's own customer (an account with origin 'CLI').
// So an installment belongs to one customer only, the one the ledger shows,
// and the credit page and the overdue figure agree with it. Each query reads
// through the keys (orders of the customer, accounts naming him), not the
// whole ledger. Parameter: ID_CLIENTE.

#include <QString>

namespace FluxoCaixaCliente {

// The open installments of the credit page, by due date: ID, FATURA,
// DATA_VENC, DIAS_ATRASO, MOVIMENTACAO, TIPO, VALOR, PEDIDO, ID_CONTA.
QString sqlParcelasAberto();

// The customer's receivables past due and unpaid: one row, column VALOR
// (0 when there are none).
QString sqlEmAtraso();

} // namespace FluxoCaixaCliente
