#pragma once
// Contacts exported by phones and address books (.vcf), vCard 2.1, 3.0 and
// 4.0: folded lines, quoted-printable values with their soft line breaks,
// CHARSET per property, escaped commas and semicolons, several phones per
// contact. Each contact becomes one row under a fixed heading.

#include "import/TabelaLida.h"

#include <functional>

namespace Importacao {

// The heading of the rows read from a vCard file.
QStringList colunasVcard();

// `telefoneUtil` says whether a number can be used (a Brazilian phone): the
// contact's "Celular" column takes the first mobile that can, then any
// phone that can, then the first one; the other phones go to "Outros
// telefones". A contact without END:VCARD becomes a row with its error.
// Throws ErroLeitura for a file that is not a vCard.
TabelaLida lerVcard(const QString& caminho, const std::function<bool(const QString&)>& telefoneUtil = {},
                    const AcompanhamentoLeitura& acompanhamento = {});

// Quoted-printable to bytes ("=C3=A9" -> "é" in UTF-8); a "=" that starts no
// pair of hex digits stays as it is.
QByteArray decodificarQuotedPrintable(QByteArrayView texto);

} // namespace Importacao
