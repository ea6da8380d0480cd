#include "finance/FluxoCaixaRazao.h"

#include "data/Decimal.h"
#include "data/FbConnection.h"
#include "data/RowSource.h"
#include "data/SqlQuery.h"

#include <QHash>
#include <algorithm>
#include <deque>
#include <exception>
#include <limits>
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
    QVariant fatura, tipo, pedido, empresa, idEmpresa, idConta, origem;
    int sinal = 0; // +1 receivable, -1 payable, 0 neither
};

// The installment columns, in the order they are read.
enum ColunaParcela { PId, PIdConta, PVenc, PPagto, PStatus, PTipoRecebimento, PValor };

// One installment as the ledger needs it, read straight from the fetch
// buffer: plain numbers, and its two short texts as places in a table of the
// few distinct ones, so a hundred thousand rows cost no variant and no
// string each: their values are made only when the list asks for them.
struct Parcela {
    static constexpr qint64 SemData = std::numeric_limits<qint64>::min();
    qint64 id = 0;
    qint64 idConta = -1;    // -1: none
    qint64 venc = SemData;  // Julian days
    qint64 pagto = SemData;
    qint64 valor = 0;       // at the column's scale
    int status = 0;         // place in Textos; 0 = null
    int tipoRecebimento = 0;
    bool semIdConta = true;
    bool semValor = true;
};

// The distinct texts of a column, each made a variant once. There are a
// handful (situations, means of payment): a look along them, by the bytes in
// the fetch buffer, costs no allocation per row.
class Textos {
public:
    Textos() { m_valores.append(QVariant()); }
    int de(const FbRowView& linha, int coluna)
    {
        if (linha.isNull(coluna))
            return 0;
        const QByteArrayView b = linha.bytes(coluna);
        for (qsizetype i = 0; i < m_bytes.size(); ++i)
            if (m_bytes[i] == b)
                return int(i + 1);
        m_bytes.append(b.toByteArray());
        m_valores.append(linha.value(coluna)); // as any other read gives it
        return int(m_valores.size() - 1);
    }
    const QVariant& valor(int lugar) const { return m_valores[lugar]; }

private:
    QVector<QByteArray> m_bytes;  // m_bytes[i] is the text of m_valores[i + 1]
    QVector<QVariant> m_valores;
};

// Reads a query's rows into a map by the integer in its first column.
QHash<qint64, QVariant> segundaColunaPorId(FbConnection& c, FbTransaction& tr, const QString& sql)
{
    QHash<qint64, QVariant> out;
    c.selectEach(sql, {}, &tr, [&out](const FbRowView& l) { out.insert(l.integer(0), l.value(1)); });
    return out;
}

// The names the ledger gives customers and suppliers, as the procedures
// write them: trade name " - " legal name, empty when either part is.
struct Nomes {
    QHash<qint64, QVariant> clientes, fornecedores;
};

Nomes lerNomes(FbConnection& c, FbTransaction& tr)
{
    return {segundaColunaPorId(c, tr, QStringLiteral("SELECT ID, FANTASIA || ' - ' || RAZAOSOCIAL FROM CLIENTE")),
            segundaColunaPorId(c, tr, QStringLiteral("SELECT ID, FANTASIA || ' - ' || RAZAOSOCIAL FROM FORNECEDOR"))};
}

// The account's columns in the installments' read, after the installment's;
// in the joined read, its order's after them.
enum ColunaConta { CId = PValor + 1, CDescricao, CTipo, CIdEmpresa, COrigem, CIdPedido, CPedidoExiste, CIdCliente };

// The order an account names, when it exists: its customer.
using DoPedido = std::optional<QVariant>;

// An account with the values its rows show: the order it came from and the
// company name, the customer being the order's, else the account's own.
DaConta contaDa(const FbRowView& r, const Nomes& nomes, const DoPedido& pedido)
{
    DaConta d;
    d.idConta = r.value(CId);
    d.fatura = r.value(CDescricao);
    d.tipo = r.value(CTipo);
    const QString tipo = d.tipo.toString();
    d.sinal = tipo == QLatin1String("R") ? 1 : tipo == QLatin1String("P") ? -1 : 0;
    d.idEmpresa = r.value(CIdEmpresa);
    d.origem = r.value(COrigem);
    QVariant idCliente;
    if (pedido) {
        d.pedido = r.value(CIdPedido);
        idCliente = *pedido;
    }
    const QString origem = d.origem.toString();
    if (origem == QLatin1String("FOR")) {
        if (!isNullValue(d.idEmpresa))
            d.empresa = nomes.fornecedores.value(variantToInteger(d.idEmpresa));
    } else {
        if (isNullValue(idCliente) && origem == QLatin1String("CLI"))
            idCliente = d.idEmpresa;
        if (!isNullValue(idCliente))
            d.empresa = nomes.clientes.value(variantToInteger(idCliente));
    }
    return d;
}

// The accounts the ledger names, each with its place in a list, so that a
// row keeps a small place instead of looking its account up every time.
// A deque: tens of thousands of accounts grow it without moving them.
struct Contas {
    std::deque<DaConta> lista;
    QHash<qint64, int> lugar;
    void guardar(qint64 id, const FbRowView& r, const Nomes& nomes, const DoPedido& pedido)
    {
        if (lugar.contains(id))
            return;
        lugar.insert(id, int(lista.size()));
        lista.push_back(contaDa(r, nomes, pedido));
    }
};

// Every account, and the order each names. Reading the orders apart and
// finding them here is faster than the engine finding each one by its key.
Contas lerContas(FbConnection& c, FbTransaction& tr, const Nomes& nomes)
{
    const QHash<qint64, QVariant> clienteDoPedido =
        segundaColunaPorId(c, tr, QStringLiteral("SELECT ID, ID_CLIENTE FROM PEDIDO"));
    // The same columns at the same places as in the joined read, so one
    // reading of an account serves both.
    Contas out;
    c.selectEach(QStringLiteral("SELECT NULL, NULL, NULL, NULL, NULL, NULL, NULL, C.ID, C.DESCRICAO, C.TIPO, "
                                "C.ID_EMPRESA, C.ORIGEM, C.ID_PEDIDO FROM CONTA C"),
                 {}, &tr, [&](const FbRowView& r) {
                     DoPedido pedido;
                     if (!r.isNull(CIdPedido)) {
                         const auto found = clienteDoPedido.constFind(r.integer(CIdPedido));
                         if (found != clienteDoPedido.constEnd())
                             pedido = *found;
                     }
                     out.guardar(r.integer(CId), r, nomes, pedido);
                 });
    return out;
}

// Ledger order: a payment date first, then by that date or the due date
// (none first), then by ID.
bool antesNoRazao(const Parcela& a, const Parcela& b)
{
    const bool abertaA = a.pagto == Parcela::SemData;
    const bool abertaB = b.pagto == Parcela::SemData;
    if (abertaA != abertaB)
        return !abertaA;
    const qint64 dataA = abertaA ? a.venc : a.pagto;
    const qint64 dataB = abertaB ? b.venc : b.pagto;
    if (dataA != dataB)
        return dataA < dataB; // no date sorts first
    return a.id < b.id;
}

// The running balance, in centavos. It is added up wider than the engine's
// 64-bit numeric, so a sum past what the procedure's column holds is known
// as such rather than wrapping round.
using Centavos = __int128;

// A row's balance as kept: every figure the procedure's NUMERIC column
// holds (64 bits of centavos, wider than a stored amount may be), or
// SaldoNulo past that, where the procedure itself gives up.
constexpr qint64 SaldoNulo = std::numeric_limits<qint64>::min();
qint64 saldoGuardado(Centavos saldo)
{
    constexpr Centavos limite = std::numeric_limits<qint64>::max();
    return saldo > limite || saldo < -limite ? SaldoNulo : qint64(saldo);
}

// An amount at the column's scale, in centavos (as the engine rounds a
// wider scale when it adds into the balance's two decimals).
Centavos centavos(qint64 valor, int escala)
{
    if (escala == -2)
        return valor;
    return Decimal::fromScaled(valor, escala).cents();
}

QVariant dataOuNulo(qint64 julianDay)
{
    return julianDay == Parcela::SemData ? QVariant() : QVariant(QDate::fromJulianDay(julianDay));
}

// A ledger row as kept: its installment, the place of its account (-1:
// none) and the running balance up to it.
struct Linha {
    Parcela parcela;
    qint64 saldo = 0;
    int conta = -1;
};

// The ledger as read, in ledger order: each row's values are worked out when
// the list asks for them, from the installment and its account.
class RazaoLido final : public RowSource {
public:
    // Takes the installments in ledger order and writes each one's account
    // and running balance.
    RazaoLido(int escalaValor, std::vector<Linha> linhas, Textos textos, Contas contas)
        : m_escalaValor(escalaValor), m_linhas(std::move(linhas)), m_textos(std::move(textos)),
          m_contas(std::move(contas.lista))
    {
        Centavos saldo = 0;
        for (Linha& l : m_linhas) {
            const Parcela& p = l.parcela;
            l.conta = p.semIdConta ? -1 : contas.lugar.value(p.idConta, -1);
            // The amount paid, else the amount due; an empty one counts as zero.
            if (!p.semValor && l.conta >= 0)
                saldo += m_contas[size_t(l.conta)].sinal * centavos(p.valor, m_escalaValor);
            l.saldo = saldoGuardado(saldo);
        }
    }

    QVector<ColumnInfo> columns() const override { return colunas(); }
    int rowCount() const override { return int(m_linhas.size()); }

    QVariant value(int row, int column) const override
    {
        static const QVariant entrada = QStringLiteral("ENTRADA");
        static const QVariant saida = QStringLiteral("SAIDA");
        static const DaConta semConta;
        const Linha& l = m_linhas[size_t(row)];
        const Parcela& p = l.parcela;
        const DaConta& d = l.conta >= 0 ? m_contas[size_t(l.conta)] : semConta;
        switch (column) {
        case 0: return int(p.id);
        case 1: return d.fatura;
        case 2: return dataOuNulo(p.venc);
        case 3: return dataOuNulo(p.pagto);
        case 4: return d.sinal > 0 ? entrada : saida;
        case 5: return d.tipo;
        case 6: return p.semValor ? QVariant() : QVariant::fromValue(Decimal::fromScaled(p.valor, m_escalaValor));
        case 7: return l.saldo == SaldoNulo ? QVariant() : QVariant::fromValue(Decimal::fromCents(l.saldo));
        case 8: return row + 1;
        case 9: return d.pedido;
        case 10: return d.empresa;
        case 11: return m_textos.valor(p.tipoRecebimento);
        case 12: return d.idEmpresa;
        case 13: return m_textos.valor(p.status);
        case 14: return d.idConta;
        case 15: return d.origem;
        default: return {};
        }
    }

private:
    int m_escalaValor;
    std::vector<Linha> m_linhas;
    Textos m_textos;
    std::deque<DaConta> m_contas;
};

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

std::shared_ptr<const RowSource> lerLinhas(FbConnection& c, const std::optional<QString>& tipoRecebimento)
{
    // All reads in one snapshot, so the rows agree with each other.
    FbTransaction tr(c, FbTransaction::Isolation::ReadOnlySnapshot);
    // For one means of payment, each installment comes with its account
    // joined on the server (one fetch per installment, an account's values
    // taken from its first installment only). For the whole ledger, reading
    // the accounts apart is faster: the installments are put in order on a
    // second thread meanwhile.
    const Nomes nomes = lerNomes(c, tr);
    const bool juntarContas = tipoRecebimento.has_value();
    SqlParams params;
    QString sqlParcelas = QStringLiteral(
        "SELECT P.ID, P.ID_CONTA, P.DATA_VENC, P.DATA_PAGTO, P.STATUS, P.TIPO_RECEBIMENTO, "
        "COALESCE(P.VALOR_PAGO, P.VALOR)");
    if (juntarContas) {
        sqlParcelas += QStringLiteral(", C.ID, C.DESCRICAO, C.TIPO, C.ID_EMPRESA, C.ORIGEM, C.ID_PEDIDO, PE.ID, "
                                      "PE.ID_CLIENTE FROM PARCELA P LEFT JOIN CONTA C ON C.ID = P.ID_CONTA "
                                      "LEFT JOIN PEDIDO PE ON PE.ID = C.ID_PEDIDO "
                                      "WHERE P.TIPO_RECEBIMENTO = CAST(:TIPO AS VARCHAR(20))");
        params.set(QStringLiteral("TIPO"), *tipoRecebimento);
    } else {
        sqlParcelas += QStringLiteral(" FROM PARCELA P");
    }
    std::vector<Linha> linhas;
    Contas contas;
    Textos textos;
    int escalaValor = -2;
    c.selectEach(sqlParcelas, params, &tr, [&](const FbRowView& l) {
        Parcela p;
        p.id = l.integer(PId);
        p.semIdConta = l.isNull(PIdConta);
        if (!p.semIdConta)
            p.idConta = l.integer(PIdConta);
        if (!l.isNull(PVenc))
            p.venc = l.julianDay(PVenc);
        if (!l.isNull(PPagto))
            p.pagto = l.julianDay(PPagto);
        p.status = textos.de(l, PStatus);
        p.tipoRecebimento = textos.de(l, PTipoRecebimento);
        p.semValor = l.isNull(PValor);
        if (!p.semValor)
            p.valor = l.integer(PValor);
        escalaValor = l.scale(PValor);
        if (juntarContas && !l.isNull(CId))
            contas.guardar(l.integer(CId), l, nomes,
                           l.isNull(CPedidoExiste) ? DoPedido() : DoPedido(l.value(CIdCliente)));
        linhas.push_back({p});
    });
    EmParalelo ordenar([&] {
        std::sort(linhas.begin(), linhas.end(),
                  [](const Linha& a, const Linha& b) { return antesNoRazao(a.parcela, b.parcela); });
    });
    if (!juntarContas)
        contas = lerContas(c, tr, nomes);
    tr.commit();
    ordenar.esperar();
    return std::make_shared<RazaoLido>(escalaValor, std::move(linhas), std::move(textos), std::move(contas));
}

ResultSet ler(FbConnection& c, const std::optional<QString>& tipoRecebimento)
{
    const std::shared_ptr<const RowSource> razao = lerLinhas(c, tipoRecebimento);
    ResultSet out;
    out.columns = razao->columns();
    const int ncolunas = int(out.columns.size());
    out.rows.reserve(razao->rowCount());
    for (int row = 0; row < razao->rowCount(); ++row) {
        Row r(ncolunas);
        for (int col = 0; col < ncolunas; ++col)
            r[col] = razao->value(row, col);
        out.rows.append(std::move(r));
    }
    return out;
}

} // namespace FluxoCaixaRazao
