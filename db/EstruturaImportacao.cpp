#include "db/EstruturaImportacao.h"

#include "data/FbConnection.h"

namespace EstruturaImportacao {

const QVector<Objeto>& objetos()
{
    static const QVector<Objeto> lista = {
        {Objeto::Tabela, QStringLiteral("IMPORTACAO"),
         QStringLiteral("CREATE TABLE IMPORTACAO (ID INTEGER NOT NULL, TABELA VARCHAR(31) NOT NULL, "
                        "DATA TIMESTAMP, ARQUIVO VARCHAR(255), ID_USUARIO INTEGER, "
                        "ID_INICIAL INTEGER, ID_FINAL INTEGER, NOVOS INTEGER, ATUALIZADOS INTEGER, "
                        "DESFEITA CHAR(1) DEFAULT 'F', CONSTRAINT PK_IMPORTACAO PRIMARY KEY (ID))")},
        {Objeto::Gerador, QStringLiteral("GEN_IMPORTACAO_ID"), QStringLiteral("CREATE GENERATOR GEN_IMPORTACAO_ID")},
    };
    return lista;
}

bool existe(FbConnection& conexao, const Objeto& objeto)
{
    const QString sql = objeto.tipo == Objeto::Tabela
                            ? QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE TRIM(UPPER(RDB$RELATION_NAME)) = :NOME")
                            : QStringLiteral("SELECT 1 FROM RDB$GENERATORS WHERE TRIM(UPPER(RDB$GENERATOR_NAME)) = :NOME");
    SqlParams p;
    p.set(QStringLiteral("NOME"), objeto.nome.toUpper());
    return !conexao.select(sql, p).rows.isEmpty();
}

void criarFaltantes(FbConnection& conexao)
{
    for (const Objeto& o : objetos())
        if (!existe(conexao, o))
            conexao.executeDirect(o.comando);
}

} // namespace EstruturaImportacao
