#pragma once
// What the customer and supplier registries share beyond the registry base:
// their list query for the "EXIBIR INATIVOS" box.

#include <QString>

class ClientDataSet;
class SqlQuery;

namespace CadastroPessoas {

// "SELECT * FROM <tabela> " with every row, or without the inactive ones
// (INATIVO <> 'T', which also leaves out rows without the flag).
QString consultaLista(const QString& tabela, bool exibirInativos);

// Reopens a list with another query; a search filter in force stays.
void reabrirLista(SqlQuery* consulta, ClientDataSet* lista, const QString& sql);

} // namespace CadastroPessoas
