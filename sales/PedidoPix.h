#pragma once
// The PIX block of the printed order: the dataset "Pix" the template reads,
// one row with PAYLOAD (the static "copia e cola" code for the order's
// amount, drawn as a QR code), CHAMADA ("Pague com PIX") and COPIA_E_COLA
// (the code under its caption). Every field is empty when the order's
// company (else the first company) has no valid PIX key, or the code cannot
// be made (no amount above zero, no name or city): the order then prints
// as it always did.

#include "report/ReportDataSet.h"

#include <memory>
#include <optional>

namespace PedidoPix {

// The code for the first row of `pedido`, read from the `empresa` rows.
std::optional<QString> payload(const ReportDataSet& pedido, const ReportDataSet& empresa);

std::shared_ptr<const ReportDataSet> dataset(const ReportDataSet& pedido, const ReportDataSet& empresa);

} // namespace PedidoPix
