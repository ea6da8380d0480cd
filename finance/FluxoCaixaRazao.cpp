#include "finance/FluxoCaixaRazao.h"

#include "data/Decimal.h"
#include "data/FbConnection.h"
#include "data/SqlQuery.h"

#include <QHash>
#include <algorithm>

namespace FluxoCaixaRazao {

namespace {

ColumnInfo coluna(const char* name, FieldType type, int size = 0)
{
    ColumnInfo c;
    c.name = QLatin1String(name);
    c.type = type;
    c.size = size;
    return c;
}

struct Conta {
    QVariant descricao, tipo, idEmpresa, origem, idPedido;
};

struct Pedido {
    QVariant id, idCliente;
};

// Reads a query's rows into a map by the integer in its first column.
template <typename T, typename F>
QHash<qint64, T> porId(FbConnection& c, FbTransaction& tr, const QString& sql, F&& make)
{
    const ResultSet rs = c.select(sql, {}, &tr);
    QHash<qint64, T> out;
    out.reserve(rs.rows.size());
    for (const Row& r : rs.rows)
        out.insert(variantToInteger(r[0]), make(r));
    return out;
}

bool isNull(const QVariant& v) { return !v.isValid() || v.isNull(); }

} // namespace

QVector<ColumnInfo> colunas()
{
    return {coluna("ID", FieldType::Integer),
            coluna("FATURA", FieldType::String, 100),
            coluna("DATA_VENC", FieldType::Date),
            coluna("DATA_PAGTO", FieldType::Date),
            coluna("MOVIMENTACAO", FieldType::String, 10),
            coluna("TIPO", FieldType::FixedString, 1),
            coluna("VALOR", FieldType::Decimal),
            coluna("SALDO_ACUMULADO", FieldType::Decimal),
            coluna("POSICAO", FieldType::Integer),
            coluna("PEDIDO", FieldType::Integer),
            coluna("EMPRESA", FieldType::String, 200),
            coluna("TIPO_RECEBIMENTO", FieldType::String, 50),
            coluna("ID_EMPRESA", FieldType::Integer),
            coluna("STATUS", FieldType::String, 20),
            coluna("ID_CONTA", FieldType::Integer),
            coluna("ORIGEM", FieldType::FixedString, 3)};
}

ResultSet ler(FbConnection& c, const std::optional<QString>& tipoRecebimento)
{
    FbTransaction tr(c, FbTransaction::Isolation::ReadOnlySnapshot);
    SqlParams params;
    QString sqlParcelas = QStringLiteral(
        "SELECT ID, ID_CONTA, VALOR, VALOR_PAGO, DATA_VENC, DATA_PAGTO, STATUS, TIPO_RECEBIMENTO FROM PARCELA");
    if (tipoRecebimento) {
        sqlParcelas += QStringLiteral(" WHERE TIPO_RECEBIMENTO = CAST(:TIPO AS VARCHAR(20))");
        params.set(QStringLiteral("TIPO"), *tipoRecebimento);
    }
    const ResultSet parcelas = c.select(sqlParcelas, params, &tr);

    const auto contas = porId<Conta>(c, tr,
        QStringLiteral("SELECT ID, DESCRICAO, TIPO, ID_EMPRESA, ORIGEM, ID_PEDIDO FROM CONTA"),
        [](const Row& r) { return Conta{r[1], r[2], r[3], r[4], r[5]}; });
    const auto pedidos = porId<Pedido>(c, tr, QStringLiteral("SELECT ID, ID_CLIENTE FROM PEDIDO"),
                                       [](const Row& r) { return Pedido{r[0], r[1]}; });
    // Names as the procedures write them: trade name " - " legal name, empty
    // when either part is.
    const auto clientes = porId<QVariant>(c, tr,
        QStringLiteral("SELECT ID, FANTASIA || ' - ' || RAZAOSOCIAL FROM CLIENTE"),
        [](const Row& r) { return r[1]; });
    const auto fornecedores = porId<QVariant>(c, tr,
        QStringLiteral("SELECT ID, FANTASIA || ' - ' || RAZAOSOCIAL FROM FORNECEDOR"),
        [](const Row& r) { return r[1]; });
    tr.commit();

    // Ledger order: a payment date first, then by that date or the due date
    // (none first), then by ID.
    struct Chave {
        bool aberta;
        QDate data;
        qint64 id;
        int linha;
    };
    QVector<Chave> ordem;
    ordem.reserve(parcelas.rows.size());
    for (int i = 0; i < parcelas.rows.size(); ++i) {
        const Row& p = parcelas.rows[i];
        const bool aberta = isNull(p[5]);
        ordem.append({aberta, variantToDate(aberta ? p[4] : p[5]), variantToInteger(p[0]), i});
    }
    std::sort(ordem.begin(), ordem.end(), [](const Chave& a, const Chave& b) {
        if (a.aberta != b.aberta)
            return !a.aberta;
        if (a.data != b.data)
            return !a.data.isValid() || (b.data.isValid() && a.data < b.data);
        return a.id < b.id;
    });

    ResultSet out;
    out.columns = colunas();
    out.rows.reserve(ordem.size());
    const QVariant entrada = QStringLiteral("ENTRADA");
    const QVariant saida = QStringLiteral("SAIDA");
    const QString receber = QStringLiteral("R");
    const QString pagar = QStringLiteral("P");
    Decimal saldo;
    int posicao = 0;
    for (const Chave& k : ordem) {
        const Row& p = parcelas.rows[k.linha];
        Row r(16);
        r[0] = p[0];
        r[2] = p[4];
        r[3] = p[5];
        r[6] = isNull(p[3]) ? p[2] : p[3];
        r[11] = p[7];
        r[13] = p[6];
        const auto conta = isNull(p[1]) ? contas.constEnd() : contas.constFind(variantToInteger(p[1]));
        QString tipo;
        if (conta != contas.constEnd()) {
            tipo = conta->tipo.toString();
            r[1] = conta->descricao;
            r[5] = conta->tipo;
            r[12] = conta->idEmpresa;
            r[14] = p[1];
            r[15] = conta->origem;
            QVariant idCliente;
            if (!isNull(conta->idPedido)) {
                const auto pedido = pedidos.constFind(variantToInteger(conta->idPedido));
                if (pedido != pedidos.constEnd()) {
                    r[9] = pedido->id;
                    idCliente = pedido->idCliente;
                }
            }
            const QString origem = conta->origem.toString();
            if (origem == QLatin1String("FOR")) {
                if (!isNull(conta->idEmpresa))
                    r[10] = fornecedores.value(variantToInteger(conta->idEmpresa));
            } else {
                // The customer is the order's, else the account's own.
                if (isNull(idCliente) && origem == QLatin1String("CLI"))
                    idCliente = conta->idEmpresa;
                if (!isNull(idCliente))
                    r[10] = clientes.value(variantToInteger(idCliente));
            }
        }
        r[4] = tipo == receber ? entrada : saida;
        const Decimal valor = variantToDecimal(r[6]); // an empty amount counts as zero
        if (tipo == receber)
            saldo += valor;
        else if (tipo == pagar)
            saldo -= valor;
        r[7] = QVariant::fromValue(saldo);
        r[8] = ++posicao;
        out.rows.append(std::move(r));
    }
    return out;
}

} // namespace FluxoCaixaRazao
