// Document checks and web lookups of the registry record page: the document
// type from the typed CPF/CNPJ, the check digits on leaving the document
// edit (with the company-registry lookup for a valid CNPJ), and the
// postal-code lookup. TfrmBasico calls these at the right moments (field
// changes of CNPJ and CEP, focus leaving edtCnpj, after the typed text went
// into the field); their bodies belong here and nowhere else.

#include "registries/TfrmBasico.h"

void TfrmBasico::cdsCadastroCNPJChange()
{
}

void TfrmBasico::edtCnpjExit()
{
}

void TfrmBasico::cdsCadastroCEPChange()
{
}
