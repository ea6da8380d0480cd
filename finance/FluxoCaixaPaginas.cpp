#include "finance/FluxoCaixaPaginas.h"

#include "data/Decimal.h"
#include "data/DbError.h"
#include "data/FbConnection.h"
#include "data/SqlQuery.h"
#include "db/DatabaseScripts.h"
#include "finance/FluxoCaixaRazao.h"

#include <QDebug>
#include <algorithm>
#include <limits>
#include <map>

namespace {

// Rows read at a time, and pages kept: a few screens around the ones shown,
// a few hundred kilobytes whatever the ledger's length.
constexpr int LinhasPorPagina = 128;
constexpr size_t PaginasGuardadas = 24;
constexpr qint64 UmDia = qint64(1) << 32; // from a day's first key to the next day's

// The running balance in centavos, added up wider than the procedure's
// column, and kept as a null past what the procedure can count (as the whole
// ledger read does).
using Centavos = __int128;
QVariant saldoMostrado(Centavos saldo)
{
    constexpr Centavos limite = std::numeric_limits<qint64>::max();
    if (saldo > limite || saldo < -limite)
        return {};
    return QVariant::fromValue(Decimal::fromCents(qint64(saldo)));
}

Centavos centavos(qint64 valor, int escala)
{
    return escala == -2 ? Centavos(valor) : Centavos(Decimal::fromScaled(valor, escala).cents());
}

// What a row of the ledger's kind adds to the balance: receivables add,
// payables subtract, an empty amount counts as zero.
Centavos movimento(QByteArrayView tipo, bool semValor, qint64 valor, int escala)
{
    if (semValor || tipo.size() != 1)
        return 0;
    const Centavos c = centavos(valor, escala);
    return tipo[0] == 'R' ? c : tipo[0] == 'P' ? -c : 0;
}

// The page read: the installment with its account, order and company joined
// as the procedures join them, in ledger order from a key.
enum Coluna { KChave, KId, KFatura, KVenc, KPagto, KTipo, KValor, KPedido, KEmpresa, KRecebimento, KIdEmpresa,
              KStatus, KIdConta, KOrigem };

QString sqlPagina(bool continuacao, bool porTipo)
{
    const QString chave = DatabaseScripts::ledgerOrderKey(QStringLiteral("P"));
    return QStringLiteral(
               "SELECT %1, P.ID, C.DESCRICAO, P.DATA_VENC, P.DATA_PAGTO, C.TIPO, COALESCE(P.VALOR_PAGO, P.VALOR), "
               "PED.ID, CASE WHEN C.ORIGEM = 'FOR' THEN F.FANTASIA || ' - ' || F.RAZAOSOCIAL "
               "ELSE CLI.FANTASIA || ' - ' || CLI.RAZAOSOCIAL END, P.TIPO_RECEBIMENTO, C.ID_EMPRESA, P.STATUS, "
               "C.ID, C.ORIGEM FROM PARCELA P "
               "LEFT JOIN CONTA C ON C.ID = P.ID_CONTA "
               "LEFT JOIN PEDIDO PED ON PED.ID = C.ID_PEDIDO "
               "LEFT JOIN CLIENTE CLI ON CLI.ID = COALESCE(PED.ID_CLIENTE, "
               "CASE WHEN C.ORIGEM = 'CLI' THEN C.ID_EMPRESA END) "
               "LEFT JOIN FORNECEDOR F ON F.ID = C.ID_EMPRESA AND C.ORIGEM = 'FOR' "
               "WHERE %1 %2 :DE AND %1 < :ATE%3 ORDER BY %1 ROWS :N")
        .arg(chave, continuacao ? QStringLiteral(">") : QStringLiteral(">="),
             porTipo ? QStringLiteral(" AND P.TIPO_RECEBIMENTO = CAST(:TIPO AS VARCHAR(20))") : QString());
}

} // namespace

struct RazaoPorPaginas::Dia {
    qint64 chave = 0;  // the key of the day's first possible row
    qint64 inicio = 0; // position of its first row, from 0
    qint64 quantas = 0;
    Centavos saldoAntes = 0;
};

struct RazaoPorPaginas::Pagina {
    int numero = -1;
    std::vector<Row> linhas;
    qint64 ultimaChave = 0; // of its last row, where the next page goes on
    Centavos saldoFinal = 0;
};

RazaoPorPaginas::RazaoPorPaginas(FbConnection& connection, const std::optional<QString>& tipo)
    : m_conexao(&connection), m_tipo(tipo)
{
    // The snapshot goes before the connection does (a database reopened
    // or restored); a page asked for after that reads a new one.
    m_aoFechar = QObject::connect(&connection, &FbConnection::aboutToClose, [this] { m_transacao.reset(); });
}

RazaoPorPaginas::~RazaoPorPaginas()
{
    QObject::disconnect(m_aoFechar);
}

std::shared_ptr<RazaoPorPaginas> RazaoPorPaginas::abrir(FbConnection& c, const std::optional<QString>& tipo)
{
    std::shared_ptr<RazaoPorPaginas> r(new RazaoPorPaginas(c, tipo));
    FbTransaction& tr = r->transacao();
    SqlParams params;
    QString filtro;
    if (tipo) {
        filtro = QStringLiteral(" WHERE TIPO_RECEBIMENTO = CAST(:TIPO AS VARCHAR(20))");
        params.set(QStringLiteral("TIPO"), *tipo);
    }
    // A database whose count never finished (the start-up is still to run
    // it), or holding a change the totals could not hold, is read whole.
    if (c.select(QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'CAIXA_DIA_CONTADO'"), {}, &tr)
            .rows.isEmpty()
        || c.select(QStringLiteral("SELECT FIRST 1 1 FROM CAIXA_DIA_CONTADO"), {}, &tr).rows.isEmpty()
        || !c.select(QStringLiteral("SELECT FIRST 1 1 FROM CAIXA_DIA WHERE ABERTA = -1"), {}, &tr).rows.isEmpty())
        return nullptr;
    // The days, each with its count and what it adds to the balance. A day
    // whose rows add up past the engine's numeric is added up here instead,
    // row by row, wider.
    auto lerDias = [&](const QString& sql) {
        std::map<qint64, Dia> dias;
        c.selectEach(sql.arg(filtro), params, &tr, [&](const FbRowView& l) {
            const qint64 chave = DatabaseScripts::ledgerOrderKeyOfDay(l.integer(0) != 0,
                                                                      l.isNull(1) ? 0 : l.julianDay(1), l.isNull(1));
            Dia& d = dias[chave];
            d.chave = chave;
            d.quantas += l.integer(2);
            d.saldoAntes += l.isNull(3) ? 0 : centavos(l.integer(3), l.scale(3));
        });
        for (const auto& [chave, d] : dias)
            if (d.quantas != 0)
                r->m_dias.push_back(d);
    };
    try {
        lerDias(QStringLiteral("SELECT ABERTA, DIA, SUM(QTDE), SUM(SALDO) FROM CAIXA_DIA%1 "
                               "GROUP BY ABERTA, DIA HAVING SUM(QTDE) <> 0"));
    } catch (const DbError&) {
        // Past the numeric (any other fault fails again below, and is told).
        r->m_dias.clear();
        lerDias(QStringLiteral("SELECT ABERTA, DIA, QTDE, SALDO FROM CAIXA_DIA%1"));
    }
    std::sort(r->m_dias.begin(), r->m_dias.end(), [](const Dia& a, const Dia& b) { return a.chave < b.chave; });
    // Each day's first position and the balance before it.
    Centavos saldo = 0;
    for (Dia& d : r->m_dias) {
        d.inicio = r->m_total;
        r->m_total += d.quantas;
        const Centavos doDia = d.saldoAntes;
        d.saldoAntes = saldo;
        saldo += doDia;
    }
    if (r->m_total > std::numeric_limits<int>::max())
        return nullptr;
    return r;
}

QVector<ColumnInfo> RazaoPorPaginas::columns() const
{
    return FluxoCaixaRazao::colunas();
}

FbTransaction& RazaoPorPaginas::transacao() const
{
    if (!m_conexao)
        throw std::runtime_error("A conexão com o banco de dados foi encerrada.");
    if (!m_transacao)
        m_transacao = std::make_unique<FbTransaction>(*m_conexao, FbTransaction::Isolation::ReadOnlySnapshot);
    return *m_transacao;
}

const RazaoPorPaginas::Dia& RazaoPorPaginas::diaDa(qint64 posicao) const
{
    auto it = std::upper_bound(m_dias.begin(), m_dias.end(), posicao,
                               [](qint64 p, const Dia& d) { return p < d.inicio; });
    return *(it - 1);
}

QVariant RazaoPorPaginas::value(int row, int column) const
{
    if (row < 0 || row >= m_total)
        return {};
    try {
        const Pagina& p = pagina(row / LinhasPorPagina);
        const size_t i = size_t(row % LinhasPorPagina);
        return i < p.linhas.size() ? p.linhas[i].value(column) : QVariant();
    } catch (const std::exception& e) {
        // Asked for while the grid paints: the cell stays empty.
        qWarning("Fluxo de caixa: página não lida: %s", e.what());
        return {};
    }
}

const RazaoPorPaginas::Pagina& RazaoPorPaginas::pagina(int numero) const
{
    if (!m_paginas.empty() && m_paginas.back().numero == numero)
        return m_paginas.back();
    for (size_t i = 0; i < m_paginas.size(); ++i)
        if (m_paginas[i].numero == numero) {
            std::rotate(m_paginas.begin() + qsizetype(i), m_paginas.begin() + qsizetype(i) + 1, m_paginas.end());
            return m_paginas.back();
        }
    Pagina nova = lerPagina(numero);
    if (m_paginas.size() >= PaginasGuardadas)
        m_paginas.erase(m_paginas.begin());
    m_paginas.push_back(std::move(nova));
    return m_paginas.back();
}

RazaoPorPaginas::Pagina RazaoPorPaginas::lerPagina(int numero) const
{
    const qint64 inicio = qint64(numero) * LinhasPorPagina;
    const qint64 fim = std::min(inicio + LinhasPorPagina, m_total);
    Pagina p;
    p.numero = numero;
    p.linhas.reserve(size_t(fim - inicio));

    // Where to start: right after the page before when it is at hand,
    // else at the first row of the page's day, passing over the day's rows
    // before the page.
    const Pagina* anterior = nullptr;
    for (const Pagina& q : m_paginas)
        if (q.numero == numero - 1 && qsizetype(q.linhas.size()) == LinhasPorPagina)
            anterior = &q;
    qint64 de = 0, pular = 0;
    Centavos saldo = 0;
    if (anterior) {
        de = anterior->ultimaChave;
        saldo = anterior->saldoFinal;
    } else {
        const Dia& d = diaDa(inicio);
        de = d.chave;
        pular = inicio - d.inicio;
        saldo = d.saldoAntes;
    }
    // No further than the end of the day of the page's last row, so a page
    // of one means of payment never walks the rest of the ledger.
    const qint64 ate = diaDa(fim - 1).chave + UmDia;

    SqlParams params;
    params.set(QStringLiteral("DE"), de);
    params.set(QStringLiteral("ATE"), ate);
    params.set(QStringLiteral("N"), pular + (fim - inicio));
    if (m_tipo)
        params.set(QStringLiteral("TIPO"), *m_tipo);
    static const QVariant entrada = QStringLiteral("ENTRADA");
    static const QVariant saida = QStringLiteral("SAIDA");
    qint64 lidas = 0;
    FbTransaction& tr = transacao();
    m_conexao->selectEach(sqlPagina(anterior != nullptr, m_tipo.has_value()), params, &tr,
                          [&](const FbRowView& l) {
                              const QByteArrayView tipo = l.isNull(KTipo) ? QByteArrayView() : l.bytes(KTipo);
                              saldo += movimento(tipo, l.isNull(KValor), l.isNull(KValor) ? 0 : l.integer(KValor),
                                                 l.scale(KValor));
                              p.ultimaChave = l.integer(KChave);
                              if (lidas++ < pular)
                                  return;
                              const qint64 posicao = inicio + qint64(p.linhas.size());
                              p.linhas.push_back(Row{l.value(KId), l.value(KFatura), l.value(KVenc), l.value(KPagto),
                                                     tipo.size() == 1 && tipo[0] == 'R' ? entrada : saida, l.value(KTipo), l.value(KValor),
                                                     saldoMostrado(saldo), int(posicao + 1), l.value(KPedido),
                                                     l.value(KEmpresa), l.value(KRecebimento), l.value(KIdEmpresa),
                                                     l.value(KStatus), l.value(KIdConta), l.value(KOrigem)});
                          });
    m_linhasLidas += lidas;
    p.saldoFinal = saldo;
    return p;
}

int RazaoPorPaginas::primeiraVencendoEntre(const QDate& de, const QDate& ate) const
{
    if (m_total == 0 || !de.isValid() || !ate.isValid())
        return -1;
    // The least key among the installments due in the week, through the
    // due-date index ("+ 0": not by walking the whole ledger in order).
    const QString chave = DatabaseScripts::ledgerOrderKey(QStringLiteral("P"));
    const QString porTipo = m_tipo ? QStringLiteral(" AND P.TIPO_RECEBIMENTO = CAST(:TIPO AS VARCHAR(20))") : QString();
    SqlParams params;
    params.set(QStringLiteral("DE"), de);
    params.set(QStringLiteral("ATE"), ate);
    if (m_tipo)
        params.set(QStringLiteral("TIPO"), *m_tipo);
    FbTransaction& tr = transacao();
    const ResultSet primeira = m_conexao->select(
        QStringLiteral("SELECT MIN(%1 + 0) FROM PARCELA P WHERE P.DATA_VENC BETWEEN :DE AND :ATE%2").arg(chave, porTipo),
        params, &tr);
    if (primeira.rows.isEmpty() || isNullValue(primeira.rows.first()[0]))
        return -1;
    const qint64 k = variantToInteger(primeira.rows.first()[0]);
    // Its day, and the rows of that day before it.
    const qint64 chaveDoDia = k - ((k % UmDia) + UmDia) % UmDia;
    auto it = std::lower_bound(m_dias.begin(), m_dias.end(), chaveDoDia,
                               [](const Dia& d, qint64 c) { return d.chave < c; });
    if (it == m_dias.end() || it->chave != chaveDoDia)
        return -1;
    SqlParams antes;
    antes.set(QStringLiteral("DE"), chaveDoDia);
    antes.set(QStringLiteral("ATE"), k);
    if (m_tipo)
        antes.set(QStringLiteral("TIPO"), *m_tipo);
    const ResultSet n = m_conexao->select(
        QStringLiteral("SELECT COUNT(*) FROM PARCELA P WHERE %1 >= :DE AND %1 < :ATE%2").arg(chave, porTipo), antes, &tr);
    const qint64 linha = it->inicio + (n.rows.isEmpty() ? 0 : variantToInteger(n.rows.first()[0]));
    return linha < m_total ? int(linha) : -1;
}
