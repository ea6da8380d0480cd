#include "finance/FluxoCaixaRazao.h"

#include "data/Decimal.h"
#include "data/FbConnection.h"
#include "data/SqlQuery.h"

#include <QHash>
#include <algorithm>
#include <exception>
#include <limits>
#include <span>
#include <thread>
#include <vector>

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

// Runs a piece of work on a second thread; `esperar` waits for it and hands
// back what it threw. The destructor waits too, so the thread never outlives
// the data it works on when the caller leaves by an exception.
class EmParalelo {
public:
    template <typename F>
    explicit EmParalelo(F&& trabalho)
        : m_thread([this, t = std::forward<F>(trabalho)]() mutable {
              try {
                  t();
              } catch (...) {
                  m_erro = std::current_exception();
              }
          })
    {
    }
    ~EmParalelo()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    void esperar()
    {
        m_thread.join();
        if (m_erro)
            std::rethrow_exception(m_erro);
    }

private:
    std::exception_ptr m_erro;
    std::thread m_thread;
};

// What a ledger row takes from its account, worked out once per account.
struct DaConta {
    QVariant fatura, tipo, movimentacao, pedido, empresa, idEmpresa, idConta, origem;
    int sinal = 0; // +1 receivable, -1 payable, 0 neither
};

// The installment columns, in the order they are read.
enum ColunaParcela { PId, PIdConta, PVenc, PPagto, PStatus, PTipoRecebimento, PValor };

// Reads a query's rows into a map by the integer in its first column.
QHash<qint64, QVariant> segundaColunaPorId(FbConnection& c, FbTransaction& tr, const QString& sql)
{
    const ResultSet rs = c.select(sql, {}, &tr);
    QHash<qint64, QVariant> out;
    out.reserve(rs.rows.size());
    for (const Row& r : rs.rows)
        out.insert(variantToInteger(r[0]), r[1]);
    return out;
}

// Every account with the values its rows show: the order it came from, the
// company name as the procedures write it (trade name " - " legal name,
// empty when either part is), the customer being the order's, else the
// account's own.
QHash<qint64, DaConta> lerContas(FbConnection& c, FbTransaction& tr)
{
    const QHash<qint64, QVariant> clientePorPedido =
        segundaColunaPorId(c, tr, QStringLiteral("SELECT ID, ID_CLIENTE FROM PEDIDO"));
    const QHash<qint64, QVariant> clientes = segundaColunaPorId(
        c, tr, QStringLiteral("SELECT ID, FANTASIA || ' - ' || RAZAOSOCIAL FROM CLIENTE"));
    const QHash<qint64, QVariant> fornecedores = segundaColunaPorId(
        c, tr, QStringLiteral("SELECT ID, FANTASIA || ' - ' || RAZAOSOCIAL FROM FORNECEDOR"));
    const ResultSet contas =
        c.select(QStringLiteral("SELECT ID, DESCRICAO, TIPO, ID_EMPRESA, ORIGEM, ID_PEDIDO FROM CONTA"), {}, &tr);

    const QVariant entrada = QStringLiteral("ENTRADA");
    const QVariant saida = QStringLiteral("SAIDA");
    QHash<qint64, DaConta> out;
    out.reserve(contas.rows.size());
    for (const Row& r : contas.rows) {
        DaConta d;
        const QString tipo = r[2].toString();
        d.sinal = tipo == QLatin1String("R") ? 1 : tipo == QLatin1String("P") ? -1 : 0;
        d.idConta = r[0];
        d.fatura = r[1];
        d.tipo = r[2];
        d.movimentacao = d.sinal > 0 ? entrada : saida;
        d.idEmpresa = r[3];
        d.origem = r[4];
        QVariant idCliente;
        if (!isNullValue(r[5])) {
            const auto pedido = clientePorPedido.constFind(variantToInteger(r[5]));
            if (pedido != clientePorPedido.constEnd()) {
                d.pedido = r[5];
                idCliente = *pedido;
            }
        }
        const QString origem = r[4].toString();
        if (origem == QLatin1String("FOR")) {
            if (!isNullValue(d.idEmpresa))
                d.empresa = fornecedores.value(variantToInteger(d.idEmpresa));
        } else {
            if (isNullValue(idCliente) && origem == QLatin1String("CLI"))
                idCliente = d.idEmpresa;
            if (!isNullValue(idCliente))
                d.empresa = clientes.value(variantToInteger(idCliente));
        }
        out.insert(variantToInteger(r[0]), d);
    }
    return out;
}

// Ledger order of the installment rows, as indexes into them: a payment
// date first, then by that date or the due date (none first), then by ID.
QVector<int> ordemDoRazao(const QVector<Row>& parcelas)
{
    struct Chave {
        bool aberta;
        QDate data;
        qint64 id;
        int linha;
    };
    QVector<Chave> chaves;
    chaves.reserve(parcelas.size());
    for (int i = 0; i < parcelas.size(); ++i) {
        const Row& p = parcelas[i];
        const bool aberta = isNullValue(p[PPagto]);
        chaves.append({aberta, variantToDate(aberta ? p[PVenc] : p[PPagto]), variantToInteger(p[PId]), i});
    }
    std::sort(chaves.begin(), chaves.end(), [](const Chave& a, const Chave& b) {
        if (a.aberta != b.aberta)
            return !a.aberta;
        if (a.data != b.data)
            return !a.data.isValid() || (b.data.isValid() && a.data < b.data);
        return a.id < b.id;
    });
    QVector<int> ordem;
    ordem.reserve(chaves.size());
    for (const Chave& k : chaves)
        ordem.append(k.linha);
    return ordem;
}

// The running balance, in centavos. It is added up wider than the engine's
// 64-bit numeric, so a sum past what the procedure's column holds is known
// as such rather than wrapping round.
using Centavos = __int128;

// A row's running balance as the procedure writes it: every figure its
// NUMERIC column holds (64 bits of centavos, wider than a stored amount may
// be), or null past that, where the procedure itself gives up.
QVariant saldoDaLinha(Centavos saldo)
{
    constexpr Centavos limite = std::numeric_limits<std::int64_t>::max();
    if (saldo > limite || saldo < -limite)
        return {};
    return QVariant::fromValue(Decimal::fromCents(std::int64_t(saldo)));
}

Centavos centavos(const QVariant& valor)
{
    return isNullValue(valor) ? 0 : Centavos(variantToDecimal(valor).cents());
}

// Builds the ledger rows at positions [de, ate) from the installments in
// `ordem`, moving each installment's values into its row and filling in its
// account's; the running balance, counted from zero, goes to `saldos` (the
// caller adds what the rows before `de` came to).
// Each thread allocates the rows it builds, so the two never wait on each
// other's memory.
// The vectors are reached through spans: the threads share them, and a
// non-const QVector access could try to detach.
void montar(std::span<Row> linhas, std::span<Centavos> saldos, std::span<Row> parcelas,
            std::span<const int> ordem, int de, int ate, const QHash<qint64, DaConta>& contas)
{
    static const DaConta semConta{{}, {}, QStringLiteral("SAIDA"), {}, {}, {}, {}, {}, 0};
    Centavos saldo = 0;
    for (int i = de; i < ate; ++i) {
        Row& p = parcelas[size_t(ordem[size_t(i)])];
        const DaConta* d = &semConta;
        if (!isNullValue(p[PIdConta])) {
            const auto found = contas.constFind(variantToInteger(p[PIdConta]));
            if (found != contas.constEnd())
                d = &*found;
        }
        // The amount paid, else the amount due; an empty one counts as zero.
        saldo += d->sinal * centavos(p[PValor]);
        saldos[size_t(i)] = saldo;
        Row r(16);
        r[0] = std::move(p[PId]);
        r[1] = d->fatura;
        r[2] = std::move(p[PVenc]);
        r[3] = std::move(p[PPagto]);
        r[4] = d->movimentacao;
        r[5] = d->tipo;
        r[6] = std::move(p[PValor]);
        r[8] = i + 1;
        r[9] = d->pedido;
        r[10] = d->empresa;
        r[11] = std::move(p[PTipoRecebimento]);
        r[12] = d->idEmpresa;
        r[13] = std::move(p[PStatus]);
        r[14] = d->idConta;
        r[15] = d->origem;
        linhas[size_t(i)] = std::move(r);
    }
}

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
    // The work is split over two threads so the list opens at the speed of
    // the reads: while the accounts and names are read, the installments are
    // put in order; then each thread builds half of the rows. The database is
    // only ever used from this thread.
    FbTransaction tr(c, FbTransaction::Isolation::ReadOnlySnapshot);
    SqlParams params;
    QString sqlParcelas = QStringLiteral(
        "SELECT ID, ID_CONTA, DATA_VENC, DATA_PAGTO, STATUS, TIPO_RECEBIMENTO, COALESCE(VALOR_PAGO, VALOR) "
        "FROM PARCELA");
    if (tipoRecebimento) {
        sqlParcelas += QStringLiteral(" WHERE TIPO_RECEBIMENTO = CAST(:TIPO AS VARCHAR(20))");
        params.set(QStringLiteral("TIPO"), *tipoRecebimento);
    }
    ResultSet parcelas = c.select(sqlParcelas, params, &tr);

    QVector<int> ordem;
    EmParalelo ordenar([&] { ordem = ordemDoRazao(parcelas.rows); });
    // All tables are read in one snapshot, so the rows agree with each other.
    const QHash<qint64, DaConta> contas = lerContas(c, tr);
    tr.commit();
    ordenar.esperar();

    const int n = int(ordem.size());
    const int meio = n / 2;
    QVector<Row> linhas(n);
    std::vector<Centavos> saldos(static_cast<size_t>(n));
    const std::span<Row> destino(linhas.data(), size_t(n));
    const std::span<Centavos> saldosDestino(saldos.data(), saldos.size());
    const std::span<Row> origem(parcelas.rows.data(), size_t(parcelas.rows.size()));
    const std::span<const int> posicoes(ordem.constData(), size_t(n));
    EmParalelo primeiraMetade([&] { montar(destino, saldosDestino, origem, posicoes, 0, meio, contas); });
    montar(destino, saldosDestino, origem, posicoes, meio, n, contas);
    primeiraMetade.esperar();
    // The second half's balances were counted from zero.
    const Centavos saldoPrimeiraMetade = meio > 0 ? saldos[size_t(meio - 1)] : 0;
    for (int i = 0; i < n; ++i)
        linhas[i][7] = saldoDaLinha(saldos[size_t(i)] + (i >= meio ? saldoPrimeiraMetade : 0));

    ResultSet out;
    out.columns = colunas();
    out.rows = std::move(linhas);
    return out;
}

} // namespace FluxoCaixaRazao
