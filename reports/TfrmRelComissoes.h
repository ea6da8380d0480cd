#pragma once
// Commissions of the month per professional: every item they did in the
// orders emitted and not reversed in the month, with its percent and
// commission, a subtotal per professional and the total; printed through
// the report engine and exported like the sales reports.

#include "reports/TfrmRelVendasPadrao.h"

#include "report/ReportTable.h"

class TfrmRelComissoes : public TfrmRelVendasPadrao {
    Q_OBJECT
public:
    explicit TfrmRelComissoes(QWidget* parent = nullptr);

    // The printout of the rows shown (tests read it without a preview).
    ReportTable tabelaImpressa() const;

protected:
    void btnImprimirClick();
};
