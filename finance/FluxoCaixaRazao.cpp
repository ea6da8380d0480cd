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
    QVariant fatura, tipo, pedido, empresa, idEmpresa, idConta, origem;
    int sinal = 0; // +1 receivable, -1 payable, 0 neither
};

// The installment columns, in the order they are read.
enum ColunaParcela { PId, PIdConta, PVenc, PPagto, PStatus, PTipoRecebimento, PValor };

// One installment as the ledger needs it, read straight from the fetch
// buffer: plain numbers, and its two short texts as places in a table of the
// few distinct ones, so a hundred thousand rows cost no variant and no
// string each until their ledger row is built.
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
    int quantos() const { return int(m_valores.size()); }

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

// The account's columns in the installments' read, after the installment's.
enum ColunaConta { CId = PValor + 1, CDescricao, CTipo, CIdEmpresa, COrigem, CIdPedido, CPedidoExiste, CIdCliente };

// An account with the values its rows show: the order it came from and the
// company name, the customer being the order's, else the account's own.
DaConta contaDa(const FbRowView& r, const Nomes& nomes)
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
    if (!r.isNull(CPedidoExiste)) {
        d.pedido = r.value(CIdPedido);
        idCliente = r.value(CIdCliente);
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

// Every account, from one read of the accounts with their orders joined.
QHash<qint64, DaConta> lerContas(FbConnection& c, FbTransaction& tr, const Nomes& nomes)
{
    // The same columns at the same places as in the joined read, so one
    // reading of an account serves both.
    QHash<qint64, DaConta> out;
    c.selectEach(QStringLiteral("SELECT NULL, NULL, NULL, NULL, NULL, NULL, NULL, C.ID, C.DESCRICAO, C.TIPO, "
                                "C.ID_EMPRESA, C.ORIGEM, C.ID_PEDIDO, PE.ID, PE.ID_CLIENTE FROM CONTA C "
                                "LEFT JOIN PEDIDO PE ON PE.ID = C.ID_PEDIDO"),
                 {}, &tr, [&](const FbRowView& r) { out.insert(r.integer(CId), contaDa(r, nomes)); });
    return out;
}

// Ledger order of the installments, as indexes into them: a payment date
// first, then by that date or the due date (none first), then by ID.
QVector<int> ordemDoRazao(const std::vector<Parcela>& parcelas)
{
    QVector<int> ordem(qsizetype(parcelas.size()));
    for (int i = 0; i < ordem.size(); ++i)
        ordem[i] = i;
    std::sort(ordem.begin(), ordem.end(), [&parcelas](int ia, int ib) {
        const Parcela& a = parcelas[size_t(ia)];
        const Parcela& b = parcelas[size_t(ib)];
        const bool abertaA = a.pagto == Parcela::SemData;
        const bool abertaB = b.pagto == Parcela::SemData;
        if (abertaA != abertaB)
            return !abertaA;
        const qint64 dataA = abertaA ? a.venc : a.pagto;
        const qint64 dataB = abertaB ? b.venc : b.pagto;
        if (dataA != dataB)
            return dataA < dataB; // no date sorts first
        return a.id < b.id;
    });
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

// Builds the ledger rows at positions [de, ate) from the installments in
// `ordem`, with each one's account values and the running balance, counted
// on from what the rows before `de` came to.
// Each thread allocates the rows it builds, so the two never wait on each
// other's memory. The vectors are reached through spans: the threads share
// them, and a non-const QVector access could try to detach.
struct Fonte {
    int colunas;
    std::span<const Parcela> parcelas;
    std::span<const int> ordem;
    const QHash<qint64, DaConta>& contas;
    const Textos& textos;
    int escalaValor;
    Centavos saldoInicial; // what the rows before this part came to
};

// A thread's own copy of a value that most rows share: two threads adding
// references to one shared string would fight over its counter.
QVariant copiaPropria(const QVariant& v)
{
    if (v.typeId() != QMetaType::QString)
        return v;
    const QString texto = v.toString();
    return QString(texto.constData(), texto.size());
}

void montar(std::span<Row> linhas, const Fonte& f, int de, int ate)
{
    const QVariant entrada = QStringLiteral("ENTRADA");
    const QVariant saida = QStringLiteral("SAIDA");
    QVector<QVariant> textos;
    for (int i = 0; i < f.textos.quantos(); ++i)
        textos.append(copiaPropria(f.textos.valor(i)));
    const DaConta semConta;
    Centavos saldo = f.saldoInicial;
    for (int i = de; i < ate; ++i) {
        const Parcela& p = f.parcelas[size_t(f.ordem[size_t(i)])];
        const DaConta* d = &semConta;
        if (!p.semIdConta) {
            const auto found = f.contas.constFind(p.idConta);
            if (found != f.contas.constEnd())
                d = &*found;
        }
        // The amount paid, else the amount due; an empty one counts as zero.
        if (!p.semValor)
            saldo += d->sinal * centavos(p.valor, f.escalaValor);
        Row r(f.colunas);
        r[7] = saldoDaLinha(saldo);
        r[0] = int(p.id);
        r[1] = d->fatura;
        r[2] = dataOuNulo(p.venc);
        r[3] = dataOuNulo(p.pagto);
        r[4] = d->sinal > 0 ? entrada : saida;
        r[5] = d->tipo;
        if (!p.semValor)
            r[6] = QVariant::fromValue(Decimal::fromScaled(p.valor, f.escalaValor));
        r[8] = i + 1;
        r[9] = d->pedido;
        r[10] = d->empresa;
        r[11] = textos[p.tipoRecebimento];
        r[12] = d->idEmpresa;
        r[13] = textos[p.status];
        r[14] = d->idConta;
        if (f.colunas > 15)
            r[15] = d->origem;
        linhas[size_t(i)] = std::move(r);
    }
}

} // namespace

QVector<ColumnInfo> colunas(Origem origem)
{
    QVector<ColumnInfo> todas = {coluna("ID", FieldType::Integer),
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
    if (origem == Origem::Sem)
        todas.removeLast();
    return todas;
}

ResultSet ler(FbConnection& c, const std::optional<QString>& tipoRecebimento, Origem origem)
{
    // All reads in one snapshot, so the rows agree with each other; then
    // each of two threads builds half of the rows. The database is only ever
    // used from this thread.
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
    std::vector<Parcela> parcelas;
    QHash<qint64, DaConta> contas;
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
        if (juntarContas && !l.isNull(CId)) {
            const qint64 idConta = l.integer(CId);
            if (!contas.contains(idConta))
                contas.insert(idConta, contaDa(l, nomes));
        }
        parcelas.push_back(p);
    });
    QVector<int> ordem;
    EmParalelo ordenar([&] { ordem = ordemDoRazao(parcelas); });
    if (!juntarContas)
        contas = lerContas(c, tr, nomes);
    tr.commit();
    ordenar.esperar();

    const int n = int(ordem.size());
    const int meio = n / 2;
    // What the first half comes to, so that each thread writes its rows'
    // balances as it goes: a sum over plain numbers, no row touched twice.
    Centavos primeiraMetade = 0;
    for (int i = 0; i < meio; ++i) {
        const Parcela& p = parcelas[size_t(ordem[i])];
        if (p.semValor || p.semIdConta)
            continue;
        const auto conta = contas.constFind(p.idConta);
        if (conta != contas.constEnd())
            primeiraMetade += conta->sinal * centavos(p.valor, escalaValor);
    }
    QVector<Row> linhas(n);
    const std::span<Row> destino(linhas.data(), size_t(n));
    const int ncolunas = origem == Origem::Com ? 16 : 15;
    const std::span<const Parcela> todas(parcelas);
    const std::span<const int> posicoes(ordem.constData(), size_t(n));
    const Fonte inicio{ncolunas, todas, posicoes, contas, textos, escalaValor, 0};
    const Fonte fim{ncolunas, todas, posicoes, contas, textos, escalaValor, primeiraMetade};
    EmParalelo paralelo([&] { montar(destino, inicio, 0, meio); });
    montar(destino, fim, meio, n);
    paralelo.esperar();

    ResultSet out;
    out.columns = colunas(origem);
    out.rows = std::move(linhas);
    return out;
}

} // namespace FluxoCaixaRazao
