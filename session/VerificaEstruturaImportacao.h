#pragma once
// Structure step of the imports: the table that records each import and
// its generator (db/EstruturaImportacao), created when missing, at every start.

namespace VerificaEstruturaImportacao {

void RegistroDeImportacoes();

} // namespace VerificaEstruturaImportacao
