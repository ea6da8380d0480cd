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
        "SELECT ID, ID_CONTA, COALESCE(VALOR_PAGO, VALOR), DATA_VENC, DATA_PAGTO, STATUS, TIPO_RECEBIMENTO "
        "FROM PARCELA");
    if (tipoRecebimento) {
        sqlParcelas += QStringLiteral(" WHERE TIPO_RECEBIMENTO = CAST(:TIPO AS VARCHAR(20))");
        params.set(QStringLiteral("TIPO"), *tipoRecebimento);
    }
    ResultSet parcelas = c.select(sqlParcelas, params, &tr);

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
        const bool aberta = isNull(p[4]);
        ordem.append({aberta, variantToDate(aberta ? p[3] : p[4]), variantToInteger(p[0]), i});
    }
    std::sort(ordem.begin(), ordem.end(), [](const Chave& a, const Chave& b) {
        if (a.aberta != b.aberta)
            return !a.aberta;
        if (a.data != b.data)
            return !a.data.isValid() || (b.data.isValid() && a.data < b.data);
        return a.id < b.id;
    });

    // What a row takes from its account, worked out once per account.
    struct DaConta {
        QVariant fatura, tipo, movimentacao, pedido, empresa, idEmpresa, idConta, origem;
        int sinal = 0; // +1 receivable, -1 payable, 0 neither
    };
    const QVariant entrada = QStringLiteral("ENTRADA");
    const QVariant saida = QStringLiteral("SAIDA");
    const DaConta semConta{{}, {}, saida, {}, {}, {}, {}, {}, 0};
    QHash<qint64, DaConta> resolvidas;
    resolvidas.reserve(contas.size());
    auto resolver = [&](const QVariant& idConta) -> const DaConta& {
        if (isNull(idConta))
            return semConta;
        const qint64 id = variantToInteger(idConta);
        auto found = resolvidas.constFind(id);
        if (found != resolvidas.constEnd())
            return *found;
        const auto conta = contas.constFind(id);
        if (conta == contas.constEnd())
            return *resolvidas.insert(id, semConta);
        DaConta d;
        const QString tipo = conta->tipo.toString();
        d.sinal = tipo == QLatin1String("R") ? 1 : tipo == QLatin1String("P") ? -1 : 0;
        d.fatura = conta->descricao;
        d.tipo = conta->tipo;
        d.movimentacao = d.sinal > 0 ? entrada : saida;
        d.idEmpresa = conta->idEmpresa;
        d.idConta = idConta;
        d.origem = conta->origem;
        QVariant idCliente;
        if (!isNull(conta->idPedido)) {
            const auto pedido = pedidos.constFind(variantToInteger(conta->idPedido));
            if (pedido != pedidos.constEnd()) {
                d.pedido = pedido->id;
                idCliente = pedido->idCliente;
            }
        }
        const QString origem = conta->origem.toString();
        if (origem == QLatin1String("FOR")) {
            if (!isNull(conta->idEmpresa))
                d.empresa = fornecedores.value(variantToInteger(conta->idEmpresa));
        } else {
            // The customer is the order's, else the account's own.
            if (isNull(idCliente) && origem == QLatin1String("CLI"))
                idCliente = conta->idEmpresa;
            if (!isNull(idCliente))
                d.empresa = clientes.value(variantToInteger(idCliente));
        }
        return *resolvidas.insert(id, d);
    };

    ResultSet out;
    out.columns = colunas();
    out.rows.resize(ordem.size());
    Decimal saldo;
    int posicao = 0;
    for (const Chave& k : ordem) {
        // Each installment row is used once: its values move into the ledger row.
        Row& p = parcelas.rows[k.linha];
        const DaConta& d = resolver(p[1]);
        Row& r = out.rows[posicao];
        r.resize(16);
        r[0] = std::move(p[0]);
        r[1] = d.fatura;
        r[2] = std::move(p[3]);
        r[3] = std::move(p[4]);
        r[4] = d.movimentacao;
        r[5] = d.tipo;
        r[6] = std::move(p[2]); // the amount paid, else the amount due
        // An empty amount counts as zero.
        if (d.sinal > 0)
            saldo += variantToDecimal(r[6]);
        else if (d.sinal < 0)
            saldo -= variantToDecimal(r[6]);
        r[7] = QVariant::fromValue(saldo);
        r[8] = ++posicao;
        r[9] = d.pedido;
        r[10] = d.empresa;
        r[11] = std::move(p[6]);
        r[12] = d.idEmpresa;
        r[13] = std::move(p[5]);
        r[14] = d.idConta;
        r[15] = d.origem;
    }
    return out;
}

} // namespace FluxoCaixaRazao
