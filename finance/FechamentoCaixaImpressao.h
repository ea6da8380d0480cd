#pragma once
// The printed cash closing of a day: the company, the day and who closed it
// in the heading, one line per means of payment, the opening cash and the
// notes at the end, and a line for the signature of who counted.

#include "finance/FechamentoCaixaDados.h"
#include "report/ReportTable.h"

#include <QDateTime>

class QWidget;
class ReportPreview;

namespace FechamentoCaixaImpressao {

struct Dados {
    QDate dia;
    QString empresa;
    Decimal saldoInicial;
    QVector<FechamentoCaixaRegras::Meio> linhas;
    std::optional<FechamentoCaixaDados::Fechamento> fechamento; // none: a day not closed yet
    QString obs;
    QDateTime emitidoEm;
};

ReportTable tabela(const Dados& dados);
// The table's layout with the signature line after the totals.
ReportDefinition definicao(const ReportTable& tabela);
// The table's data and the notes (dataset "Fechamento", field OBS).
ReportData dados(const ReportTable& tabela, const Dados& dados);
ReportPreview* abrir(const Dados& dados, QWidget* parent);

} // namespace FechamentoCaixaImpressao
