#pragma once
// The queries of the accounts windows and the fields their caches keep.

#include "data/ClientDataSet.h"

#include <QString>
#include <QVector>

namespace ContaConsultas {

// The accounts list of each kind, ordered by ID; the counterpart as CLIENTE.
QString listaReceber();
QString listaPagar();
// One account (parameter ID) with the list's columns plus ID_EMP and CONDPAGTO.
QString contaReceber();
QString contaPagar();
// The installments of an account (parameter ID_CONTA) by due date.
QString parcelas();

QVector<FieldDef> camposLista();
QVector<FieldDef> camposConta();
QVector<FieldDef> camposParcela();

} // namespace ContaConsultas
