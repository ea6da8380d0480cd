#include "finance/FechamentoCaixaAviso.h"

#include "data/ClientDataSet.h"
#include "finance/FechamentoCaixaDados.h"
#include "session/Tdm.h"
#include "ui/DisplayFormat.h"
#include "ui/MessageService.h"

namespace FechamentoCaixaAviso {

QString pergunta(const QDate& dia)
{
    return QStringLiteral("O caixa de %1 já foi fechado. Deseja lançar mesmo assim?").arg(shortDateText(dia));
}

bool podeLancar(const QDate& dia, const QVariant& idEmp, QWidget* parent)
{
    if (!dia.isValid() || !FechamentoCaixaDados::diaFechado(*dm->Conexao, dia, idEmp))
        return true;
    return Msg::confirm(pergunta(dia), parent);
}

bool podeLancar(const QDate& dia, const ClientDataSet& conta, QWidget* parent)
{
    const QString campo = QStringLiteral("ID_EMP");
    const bool temEmpresa = conta.isActive() && !conta.isEmpty() && conta.fieldIndex(campo) >= 0;
    return podeLancar(dia, temEmpresa ? conta.value(campo) : QVariant(), parent);
}

} // namespace FechamentoCaixaAviso
