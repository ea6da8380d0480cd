#pragma once
// The printout of the cash-flow window: the rows the grid shows, in its
// order and with its running balance, the filters in force in the heading
// and the three figures at the end, as a list report.

#include "report/ReportTable.h"

#include <QDateTime>
#include <QStringList>

class ClientDataSet;

struct FluxoCaixaFiltros {
    QString tipoRecebimento; // chosen means of payment; empty for none
    QString empresa;         // company search in force; null for none
    QString fatura;          // invoice search in force; null for none
};

struct FluxoCaixaTotaisImpressos {
    QString rotuloSaldo;     // "SALDO" or "SALDO FILTRADO"
    QString saldo, pagarHoje, receberHoje; // as the boxes show them
};

namespace FluxoCaixaImpressao {

// The heading lines for the filters ("Sem filtros" when there is none).
QStringList cabecalho(const FluxoCaixaFiltros& filtros);

ReportTable tabela(const ClientDataSet& lista, const FluxoCaixaFiltros& filtros,
                   const FluxoCaixaTotaisImpressos& totais, const QDateTime& emitidoEm);

} // namespace FluxoCaixaImpressao
