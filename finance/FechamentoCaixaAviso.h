#pragma once
// Before a settlement or a reversal changes a day whose cash is already
// closed, the user is asked whether to go on. The closing then shows that a
// change came after it (the database marks it in the same transaction).

#include <QDate>
#include <QVariant>

class ClientDataSet;
class QWidget;

namespace FechamentoCaixaAviso {

// "O caixa de 12/12/2026 já foi fechado. Deseja lançar mesmo assim?"
QString pergunta(const QDate& dia);

// True when the day holds no closing for the account's company (`idEmp`,
// null for an account without company), or the user answers Yes.
bool podeLancar(const QDate& dia, const QVariant& idEmp, QWidget* parent);
// The same for the account shown in `conta` (its ID_EMP).
bool podeLancar(const QDate& dia, const ClientDataSet& conta, QWidget* parent);

} // namespace FechamentoCaixaAviso
