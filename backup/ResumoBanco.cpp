#include "backup/ResumoBanco.h"

#include "data/DbError.h"
#include "data/FbConnection.h"

#include <QStringList>

namespace {
QVariant valor(FbConnection& c, const QString& sql)
{
    const ResultSet r = c.select(sql);
    return r.rows.isEmpty() ? QVariant() : r.rows.first().value(0);
}
} // namespace

ResumoBanco ResumoBanco::ler(FbConnection& c)
{
    static const QStringList tabelas = {QStringLiteral("CLIENTE"), QStringLiteral("PEDIDO"),
                                        QStringLiteral("CONTA"), QStringLiteral("PARCELA"),
                                        QStringLiteral("EMPRESA"), QStringLiteral("USUARIO")};
    const ResultSet existentes = c.select(QStringLiteral(
        "SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"));
    QStringList nomes;
    for (const auto& linha : existentes.rows)
        nomes << linha.value(0).toString();
    for (const QString& t : tabelas)
        if (!nomes.contains(t))
            throw DbError(QStringLiteral("o arquivo é uma cópia de segurança, mas não de um banco do Lumerio "
                                         "(falta a tabela %1)").arg(t));
    ResumoBanco r;
    r.clientes = valor(c, QStringLiteral("SELECT COUNT(*) FROM CLIENTE")).toLongLong();
    r.pedidos = valor(c, QStringLiteral("SELECT COUNT(*) FROM PEDIDO")).toLongLong();
    r.contas = valor(c, QStringLiteral("SELECT COUNT(*) FROM CONTA")).toLongLong();
    r.ultimoPedido = valor(c, QStringLiteral("SELECT MAX(DATA) FROM PEDIDO")).toDate();
    if (nomes.contains(QStringLiteral("UPDATES")))
        r.versaoEstrutura = valor(c, QStringLiteral("SELECT MAX(DATA) FROM UPDATES")).toDate();
    return r;
}
