#pragma once
// The queries of the dashboard's six caches, each with the integer
// parameters :MES and :ANO. The five money figures are summed straight from
// PARCELA and CONTA, taking what the cash-flow ledger takes (the amount paid,
// else the amount due, and the account's kind), with the month read through
// the index on the payment date instead of running the whole ledger. The
// daily sales read PEDIDO. The points of "Despesas Vs. Receitas" come in date
// order, payments before receipts on the same day.

#include <QString>

namespace DashboardConsultas {

QString receitaDiaria();          // DIA, TOTAL_VALOR: receivables paid per day
QString receitasRecebimento();    // TIPO_RECEBIMENTO, TOTAL_VALOR: settled receivables per payment type
QString despesaDiaria();          // DIA, TOTAL_VALOR: payables paid per day
QString despesaPagamento();       // TIPO_RECEBIMENTO, TOTAL_VALOR: settled payables per payment type
QString caixa();                  // DIA, RECEBER, PAGAR: settled installments per day and kind
QString vendasDiaria();           // DIA, TOTAL_VALOR: emitted orders per emission day
QString vendasProfissional();     // PROFISSIONAL, TOTAL_VALOR: emitted items per professional

} // namespace DashboardConsultas
