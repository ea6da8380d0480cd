#pragma once
// Sales of the month order by order, by emission date.

#include "reports/TfrmRelVendasPadrao.h"

class TfrmRelVendasMensal : public TfrmRelVendasPadrao {
    Q_OBJECT
public:
    explicit TfrmRelVendasMensal(QWidget* parent = nullptr);
};
