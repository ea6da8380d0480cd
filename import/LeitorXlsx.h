#pragma once
// XLSX workbooks (Excel, LibreOffice, Google Sheets): each part of the ZIP
// is inflated as Qt's XML stream reader reads it, so a sheet of a
// million rows goes through without being held whole. Shared and inline
// strings, numbers (written as a Brazilian sheet shows them, "10,5"), dates
// stored as serial numbers ("25/12/2024"), booleans and empty cells. A
// formula is never evaluated: its value as the spreadsheet last saved it
// is read, and a text that looks like a formula stays a text.

#include "import/TabelaLida.h"

namespace Importacao {

// The sheets of the workbook, in their order. Throws ErroLeitura for a file
// that is not an XLSX workbook.
QStringList planilhasXlsx(const QString& caminho);

// Reads one sheet (the first when `planilha` is empty). The first row that
// is not blank becomes the heading; blank rows are left out.
TabelaLida lerXlsx(const QString& caminho, const QString& planilha = {},
                   const AcompanhamentoLeitura& acompanhamento = {});

} // namespace Importacao
