#pragma once
// The month's best-selling products on emitted items, highest revenue first.

#include "reports/TfrmRelVendasPadrao.h"

class TfrmRelProdutosMaisVendidos : public TfrmRelVendasPadrao {
    Q_OBJECT
public:
    explicit TfrmRelProdutosMaisVendidos(QWidget* parent = nullptr);
};
