#pragma once
// Brazilian tax documents: the check digits of CPF (natural persons, 11
// digits) and CNPJ (legal entities, 14 digits), and the person type a typed
// document implies. Pure functions; no window needed.

#include <QString>

namespace Documentos {

// The characters '0' to '9' of a text, in their order.
QString apenasDigitos(const QString& texto);

// True when the digits of the text (everything else is ignored) form a CPF
// with both check digits right and not all digits equal.
bool ValidarCPF(const QString& cpf);
// The same for a CNPJ.
bool ValidarCNPJ(const QString& cnpj);

// Person type for a typed document: "" when nothing was typed (the type is
// left alone), "PJ" for the 14 digits of a CNPJ, "PF" for anything else.
// Digits are counted, so the punctuation an edit mask shows does not count.
QString tipoPeloDocumento(const QString& documento);

} // namespace Documentos
