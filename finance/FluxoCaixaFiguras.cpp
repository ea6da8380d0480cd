#include "finance/FluxoCaixaFiguras.h"

#include "data/DbError.h"
#include "data/FbConnection.h"
#include "data/SqlQuery.h"

#include <utility>

namespace {

// The trigger rows are folded into one per means of payment once there are
// this many, so the sum stays a handful of rows.
constexpr qint64 LinhasParaCompactar = 500;

// Through the due-date index alone ("+ 0" keeps the engine from also walking
// the payment-date index over every open installment).
QString dueToday(const char* tipo)
{
    return QStringLiteral("(SELECT COALESCE(SUM(COALESCE(P.VALOR_PAGO, P.VALOR)), 0) FROM PARCELA P "
                          "JOIN CONTA C ON C.ID = P.ID_CONTA "
                          "WHERE P.DATA_VENC = CURRENT_DATE AND P.DATA_PAGTO + 0 IS NULL AND C.TIPO = '%1')")
        .arg(QLatin1String(tipo));
}

QVariant first(const ResultSet& rs, int column)
{
    return rs.rows.isEmpty() ? QVariant() : rs.rows.first()[column];
}

Decimal saldoPeloRazao(FbConnection& c, const std::optional<QString>& tipo)
{
    SqlParams params;
    QString origem = QStringLiteral("CAIXA");
    if (tipo) {
        origem = QStringLiteral("CAIXA_TIPO_RECEBIMENTO(:TIPO)");
        params.set(QStringLiteral("TIPO"), *tipo);
    }
    const ResultSet rs = c.select(QStringLiteral("SELECT FIRST 1 COALESCE(C.SALDO_ACUMULADO,0) AS VALOR FROM ") + origem
                                      + QStringLiteral(" C WHERE C.STATUS = 'PG' ORDER BY C.POSICAO DESC"),
                                  params);
    return variantToDecimal(first(rs, 0));
}

} // namespace

FluxoCaixaFiguras FluxoCaixaFiguras::ler(FbConnection& c, const std::optional<QString>& tipo)
{
    SqlParams params;
    QString filtro;
    if (tipo) {
        filtro = QStringLiteral(" WHERE T.TIPO_RECEBIMENTO = CAST(:TIPO AS VARCHAR(20))");
        params.set(QStringLiteral("TIPO"), *tipo);
    }
    const ResultSet rs = c.select(
        QStringLiteral("SELECT (SELECT COALESCE(SUM(T.SALDO), 0) FROM CAIXA_TOTAL T%1), "
                       "(SELECT COALESCE(SUM(T.IRREGULARES), 0) FROM CAIXA_TOTAL T%1), "
                       "(SELECT COUNT(*) FROM CAIXA_TOTAL), %2, %3, "
                       "(SELECT COUNT(*) FROM CAIXA_DIA WHERE NOVO = 1) FROM RDB$DATABASE")
            .arg(filtro, dueToday("P"), dueToday("R")),
        params);
    FluxoCaixaFiguras f;
    f.pagarHoje = variantToDecimal(first(rs, 3));
    f.receberHoje = variantToDecimal(first(rs, 4));
    if (variantToInteger(first(rs, 1)) != 0) {
        f.saldo = saldoPeloRazao(c, tipo);
        f.saldoDoRazao = true;
    } else {
        f.saldo = variantToDecimal(first(rs, 0));
    }
    // The same for the ledger counted by day, which the list reads.
    const std::pair<int, const char*> compactar[] = {{2, "EXECUTE PROCEDURE CAIXA_TOTAL_COMPACTAR"},
                                                     {5, "EXECUTE PROCEDURE CAIXA_DIA_COMPACTAR"}};
    for (const auto& [coluna, sql] : compactar) {
        if (variantToInteger(first(rs, coluna)) <= LinhasParaCompactar)
            continue;
        try {
            c.executeDirect(QLatin1String(sql));
        } catch (const DbError&) {
            // Another workstation is folding the same rows; they stay correct as they are.
        }
    }
    return f;
}

FluxoCaixaFiguras FluxoCaixaFiguras::lerDoRazao(FbConnection& c, const std::optional<QString>& tipo)
{
    auto soma = [&](const char* kind) {
        return variantToDecimal(first(
            c.select(QStringLiteral("SELECT COALESCE(CAST(SUM(C.VALOR) AS NUMERIC(15,2)),0) AS VALOR FROM CAIXA C "
                                    "WHERE C.TIPO = '%1' AND C.DATA_VENC = CURRENT_DATE AND C.DATA_PAGTO IS NULL")
                         .arg(QLatin1String(kind))),
            0));
    };
    FluxoCaixaFiguras f;
    f.saldo = saldoPeloRazao(c, tipo);
    f.pagarHoje = soma("P");
    f.receberHoje = soma("R");
    f.saldoDoRazao = true;
    return f;
}
