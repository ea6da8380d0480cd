#include "registries/CadastroPessoas.h"

#include "data/ClientDataSet.h"
#include "data/SqlQuery.h"

namespace CadastroPessoas {

QString consultaLista(const QString& tabela, bool exibirInativos)
{
    QString sql = QStringLiteral("SELECT * FROM ") + tabela + QLatin1Char(' ');
    if (!exibirInativos)
        sql += QStringLiteral("WHERE INATIVO <> 'T' ");
    return sql;
}

void reabrirLista(SqlQuery* consulta, ClientDataSet* lista, const QString& sql)
{
    lista->close();
    consulta->setSql(sql);
    lista->open();
}

} // namespace CadastroPessoas
