#pragma once
// Sales of the month by customer: every customer, those without sales at 0,
// largest first.

#include "reports/TfrmRelVendasPadrao.h"

class TfrmRelVendasCliente : public TfrmRelVendasPadrao {
    Q_OBJECT
public:
    explicit TfrmRelVendasCliente(QWidget* parent = nullptr);
};
