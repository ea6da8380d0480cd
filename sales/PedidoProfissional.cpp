#include "sales/PedidoProfissional.h"

#include "data/FbConnection.h"

namespace PedidoProfissional {

std::optional<Decimal> percentual(FbConnection& c, int idProduto, int idProfissional, FbTransaction* t)
{
    if (idProfissional <= 0)
        return std::nullopt;
    SqlParams p;
    p.set(QStringLiteral("PRODUTO"), idProduto);
    p.set(QStringLiteral("PROFISSIONAL"), idProfissional);
    const ResultSet rs = c.select(QStringLiteral("SELECT (SELECT COMISSAO FROM PRODUTO WHERE ID = :PRODUTO), "
                                                 "(SELECT COMISSAO FROM USUARIO WHERE ID = :PROFISSIONAL) "
                                                 "FROM RDB$DATABASE"),
                                  p, t);
    if (rs.rows.isEmpty())
        return std::nullopt;
    for (int i = 0; i < 2; ++i)
        if (!isNullValue(rs.rows.first().value(i)))
            return rs.rows.first().value(i).value<Decimal>();
    return std::nullopt;
}

Decimal comissao(Decimal valor, Decimal percentual)
{
    // Hundredths of a real times hundredths of a percent: 10^4 per centavo.
    const __int128 produto = __int128(valor.cents()) * percentual.cents();
    __int128 centavos = produto / 10000;
    const __int128 resto = produto % 10000;
    if (resto >= 5000)
        ++centavos;
    else if (resto <= -5000)
        --centavos;
    return Decimal::checked(centavos);
}

void incluirItem(FbTransaction& t, int idPedido, int idProduto, int idProfissional, const std::function<int()>& novoId)
{
    FbConnection& c = t.connection();
    SqlParams leitura;
    leitura.set(QStringLiteral("ID"), idProduto);
    const ResultSet rs = c.select(QStringLiteral("SELECT VALORUNIT, DESCRICAO FROM PRODUTO WHERE ID = :ID"), leitura, &t);
    if (rs.rows.isEmpty())
        return;
    const QVariant valor = isNullValue(rs.rows.first().value(0)) ? QVariant::fromValue(Decimal())
                                                                 : rs.rows.first().value(0);
    const auto pct = percentual(c, idProduto, idProfissional, &t);
    SqlParams p;
    p.set(QStringLiteral("ID"), novoId());
    p.set(QStringLiteral("PEDIDO"), idPedido);
    p.set(QStringLiteral("PRODUTO"), idProduto);
    p.set(QStringLiteral("DESCRICAO"), rs.rows.first().value(1));
    p.set(QStringLiteral("VALOR"), valor);
    p.set(QStringLiteral("QTDE"), QVariant::fromValue(Decimal::fromInt(1)));
    p.set(QStringLiteral("PROFISSIONAL"), idProfissional > 0 ? QVariant(idProfissional) : QVariant());
    p.set(QStringLiteral("COMISSAO"), pct ? QVariant::fromValue(*pct) : QVariant());
    c.execute(QStringLiteral("INSERT INTO ITENS_PEDIDO (ID, ID_PEDIDO, ID_PRODUTO, DESCRICAO, VALORUNIT, QTDE, "
                             "VALORTOTAL, ID_PROFISSIONAL, COMISSAO) VALUES (:ID, :PEDIDO, :PRODUTO, :DESCRICAO, "
                             ":VALOR, :QTDE, :VALOR, :PROFISSIONAL, :COMISSAO)"),
              p, &t);
    SqlParams total;
    total.set(QStringLiteral("VALOR"), valor);
    total.set(QStringLiteral("ID"), idPedido);
    c.execute(QStringLiteral("UPDATE PEDIDO SET VALOR = COALESCE(VALOR, 0) + :VALOR WHERE ID = :ID"), total, &t);
}

} // namespace PedidoProfissional
