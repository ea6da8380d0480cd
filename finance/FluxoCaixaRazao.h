#pragma once
// The cash-flow ledger built on the workstation from plain reads of the
// tables: the rows, order, running balances and positions that the database
// procedures CAIXA and CAIXA_TIPO_RECEBIMENTO give, without running the
// procedure's joins and row-by-row loop on the server. At a hundred thousand
// installments this is several times faster than selecting from the
// procedure, which is what lets the cash-flow window open without a wait.

#include "data/FieldType.h"

#include <QString>
#include <memory>
#include <optional>

class FbConnection;
class RowSource;

namespace FluxoCaixaRazao {

// The sixteen columns of the ledger row, in the procedures' order.
QVector<ColumnInfo> colunas();

// Every installment (no type), or only those settled with `tipoRecebimento`
// (plain SQL equality, as the per-type procedure compares), in ledger order:
// rows with a payment date first by that date, then the others by due date
// (no due date first), the installment's ID breaking ties. The balance adds
// receivables, subtracts payables and counts an empty amount as zero; it is
// shown as the procedure shows it, also past the largest amount a column
// stores, and is null only past what the procedure itself can count.
// All tables are read in one snapshot, so the rows agree with each other.
// The rows are kept compact and each value is worked out when asked for
// (what the cash-flow list shows); ler() builds every row.
std::shared_ptr<const RowSource> lerLinhas(FbConnection& connection,
                                           const std::optional<QString>& tipoRecebimento = std::nullopt);
ResultSet ler(FbConnection& connection, const std::optional<QString>& tipoRecebimento = std::nullopt);

} // namespace FluxoCaixaRazao
