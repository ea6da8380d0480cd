#pragma once
// Picks the reader of a file by its extension (.csv/.txt/.tsv, .xlsx,
// .vcf), or by its first bytes when the extension says nothing.

#include "import/TabelaLida.h"

#include <functional>

namespace Importacao {

enum class TipoArquivo { Csv, Xlsx, Vcard };

TipoArquivo tipoDoArquivo(const QString& caminho);

// `planilha`: the XLSX sheet (empty: the first). `telefoneUtil`: see lerVcard.
TabelaLida lerArquivo(const QString& caminho, const QString& planilha = {},
                      const std::function<bool(const QString&)>& telefoneUtil = {},
                      const AcompanhamentoLeitura& acompanhamento = {});

} // namespace Importacao
