#pragma once
// CSV from spreadsheets, address books and other programs: the separator
// (";", "," or tab) and the encoding are found from the file; fields in
// double quotes may hold separators, doubled quotes and line breaks. A quote
// inside an unquoted field is an ordinary character, as spreadsheets read it.

#include "import/TabelaLida.h"

namespace Importacao {

// The first row that is not blank becomes the heading; blank rows are left
// out. Throws ErroLeitura naming the line for a file that is not text, a
// quote opened and never closed, or a row past the limits.
TabelaLida lerCsv(const QString& caminho, const AcompanhamentoLeitura& acompanhamento = {});

// The separator a sample of the text uses most consistently (";" when it
// holds none of the three).
QChar detectarSeparador(const QString& amostra);

} // namespace Importacao
