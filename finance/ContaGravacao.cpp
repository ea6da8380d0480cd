#include "finance/ContaGravacao.h"

#include "data/FbConnection.h"
#include "data/SqlQuery.h"

namespace ContaGravacao {

namespace {
QVariant inteiroOuNulo(int v)
{
    return v == 0 ? QVariant() : QVariant(v);
}

QVariant textoOuNulo(const QString& s)
{
    return s.isEmpty() ? QVariant() : QVariant(s);
}

ResultSet consultar(FbTransaction& t, const QString& sql, const SqlParams& params)
{
    return t.connection().select(sql, params, &t);
}

// An installment that counts as paid: settled, or with an amount paid.
// (`alias` prefixes the columns: "P." or empty.)
QString parcelaPaga(const QString& alias)
{
    return QStringLiteral("(%1VALOR_PAGO IS NOT NULL OR %1STATUS IS NOT DISTINCT FROM 'PG')").arg(alias);
}

// True when the COUNT(*) query finds at least one row.
bool existe(FbTransaction& t, const QString& sqlContagem, const SqlParams& params)
{
    const ResultSet rs = consultar(t, sqlContagem, params);
    return !rs.rows.isEmpty() && variantToInteger(rs.rows.first().value(0)) > 0;
}
} // namespace

Totais lerTotais(FbTransaction& transacao, int idConta)
{
    SqlParams p;
    p.set(QStringLiteral("ID_CONTA"), idConta);
    const ResultSet rs = consultar(transacao,
                                   QStringLiteral("SELECT COUNT(*) AS N, COALESCE(SUM(VALOR), 0) AS VALOR, "
                                                  "COALESCE(SUM(CASE WHEN VALOR_PAGO IS NULL THEN VALOR ELSE 0 END), 0) "
                                                  "AS ABERTO FROM PARCELA WHERE ID_CONTA = :ID_CONTA"),
                                   p);
    Totais t;
    if (rs.rows.isEmpty())
        return t;
    const Row& r = rs.rows.first();
    t.parcelas = int(variantToInteger(r.value(rs.indexOf(QStringLiteral("N")))));
    t.valor = variantToDecimal(r.value(rs.indexOf(QStringLiteral("VALOR"))));
    t.emAberto = variantToDecimal(r.value(rs.indexOf(QStringLiteral("ABERTO"))));
    return t;
}

void inserirConta(FbTransaction& transacao, const NovaConta& conta,
                  const QVector<CondicaoPagamento::Parcela>& parcelas)
{
    Decimal total;
    for (const auto& p : parcelas)
        total += p.valor;
    SqlParams c;
    c.set(QStringLiteral("ID"), conta.id);
    c.set(QStringLiteral("ID_EMP"), inteiroOuNulo(conta.idEmp));
    c.set(QStringLiteral("DESCRICAO"), textoOuNulo(conta.descricao));
    c.set(QStringLiteral("DATA"), conta.data);
    c.set(QStringLiteral("VALOR"), QVariant::fromValue(total));
    c.set(QStringLiteral("ABERTO"), QVariant::fromValue(total));
    c.set(QStringLiteral("ID_EMPRESA"), inteiroOuNulo(conta.idEmpresa));
    c.set(QStringLiteral("ID_PEDIDO"), inteiroOuNulo(conta.idPedido));
    c.set(QStringLiteral("TIPO"), conta.tipo);
    c.set(QStringLiteral("ORIGEM"), conta.origem);
    c.set(QStringLiteral("CONDPAGTO"), textoOuNulo(conta.condPagto));
    transacao.connection().execute(
        QStringLiteral("INSERT INTO CONTA (ID, ID_EMP, DESCRICAO, DATA, VALOR, VALOR_EM_ABERTO, ID_EMPRESA, "
                       "ID_PEDIDO, TIPO, ORIGEM, CONDPAGTO) VALUES (:ID, :ID_EMP, :DESCRICAO, :DATA, :VALOR, "
                       ":ABERTO, :ID_EMPRESA, :ID_PEDIDO, :TIPO, :ORIGEM, :CONDPAGTO)"),
        c, &transacao);
    if (parcelas.isEmpty())
        return;
    // The installments' keys: the next values of GEN_PARCELA_ID, taken in one step.
    const ResultSet chaves = consultar(transacao,
                                       QStringLiteral("SELECT GEN_ID(GEN_PARCELA_ID, %1) AS ULTIMO FROM RDB$DATABASE")
                                           .arg(parcelas.size()),
                                       {});
    qint64 id = variantToInteger(chaves.rows.value(0).value(0)) - parcelas.size();
    FbStatement inserir = transacao.connection().prepare(
        QStringLiteral("INSERT INTO PARCELA (ID, ID_CONTA, VALOR, DATA_VENC) VALUES (:ID, :ID_CONTA, :VALOR, :DATA_VENC)"),
        &transacao);
    for (const auto& parcela : parcelas) {
        SqlParams p;
        p.set(QStringLiteral("ID"), int(++id));
        p.set(QStringLiteral("ID_CONTA"), conta.id);
        p.set(QStringLiteral("VALOR"), QVariant::fromValue(parcela.valor));
        p.set(QStringLiteral("DATA_VENC"), parcela.vencimento);
        inserir.execute(p, &transacao);
    }
}

bool pedidoTemParcelaPaga(FbTransaction& transacao, int idPedido)
{
    SqlParams p;
    p.set(QStringLiteral("ID_PEDIDO"), idPedido);
    return existe(transacao,
                  QStringLiteral("SELECT COUNT(*) FROM PARCELA P JOIN CONTA C ON C.ID = P.ID_CONTA "
                                 "WHERE C.ID_PEDIDO = :ID_PEDIDO AND ")
                      + parcelaPaga(QStringLiteral("P.")),
                  p);
}

bool excluirContasDoPedido(FbTransaction& transacao, int idPedido)
{
    SqlParams p;
    p.set(QStringLiteral("ID_PEDIDO"), idPedido);
    const ResultSet contas = consultar(
        transacao, QStringLiteral("SELECT ID FROM CONTA WHERE ID_PEDIDO = :ID_PEDIDO ORDER BY ID WITH LOCK"), p);
    for (const Row& r : contas.rows)
        if (!excluirConta(transacao, int(variantToInteger(r.value(0)))))
            return false;
    return true;
}

bool excluirConta(FbTransaction& transacao, int idConta)
{
    SqlParams p;
    p.set(QStringLiteral("ID"), idConta);
    FbConnection& c = transacao.connection();
    // The account's row is locked first: every change of its installments
    // locks it too (the cash totals' trigger), so from here until the commit
    // no other workstation can settle one of them, and what is read below
    // stays true.
    consultar(transacao, QStringLiteral("SELECT ID FROM CONTA WHERE ID = :ID WITH LOCK"), p);
    if (contaTemParcelaPaga(transacao, idConta))
        return false;
    // Only open installments are deleted, and the account only when none is
    // left, so not even a settlement that slipped past the lock is removed.
    c.execute(QStringLiteral("DELETE FROM PARCELA WHERE ID_CONTA = :ID AND NOT ") + parcelaPaga(QString()), p,
              &transacao);
    if (existe(transacao, QStringLiteral("SELECT COUNT(*) FROM PARCELA WHERE ID_CONTA = :ID"), p))
        return false;
    c.execute(QStringLiteral("DELETE FROM CONTA WHERE ID = :ID"), p, &transacao);
    return true;
}

bool contaTemParcelaPaga(FbTransaction& transacao, int idConta)
{
    SqlParams p;
    p.set(QStringLiteral("ID"), idConta);
    return existe(transacao, QStringLiteral("SELECT COUNT(*) FROM PARCELA WHERE ID_CONTA = :ID AND ") + parcelaPaga(QString()),
                  p);
}

} // namespace ContaGravacao
