// lumerio-benchmark-caixa: times the cash-flow ledger over fresh databases of
// 10,000, 100,000 and 1,000,000 installments (or the sizes given as
// arguments) and prints
// each reading's time and its ratio to a plain count of the installments:
// the ledger procedures and the figures read through them, against what the
// cash-flow window and the customer screen read instead (totals kept by
// triggers, indexed lookups, the ledger built on the workstation), and checks
// that both give the same figures and rows.

#include "bench/BenchCaixaDados.h"
#include "bench/BenchTiming.h"
#include "data/ClientDataSet.h"
#include "data/Clock.h"
#include "data/FbConnection.h"
#include "data/SqlQuery.h"
#include "db/DatabaseScripts.h"
#include "finance/FluxoCaixaCliente.h"
#include "finance/FluxoCaixaFiguras.h"
#include "finance/FluxoCaixaPaginas.h"
#include "finance/FluxoCaixaProvider.h"
#include "finance/FluxoCaixaRazao.h"
#include "finance/FluxoCaixaSemana.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <malloc.h>
#include <unistd.h>

namespace {

Decimal scalarDecimal(FbConnection& c, const QString& sql, const SqlParams& params = {})
{
    const ResultSet rs = c.select(sql, params);
    return rs.rows.isEmpty() ? Decimal() : variantToDecimal(rs.rows.first()[0]);
}

// Rows equal value by value (texts exactly, decimals to the cent).
bool sameRows(const ResultSet& a, const ResultSet& b)
{
    if (a.rows.size() != b.rows.size())
        return false;
    for (int r = 0; r < a.rows.size(); ++r)
        for (int col = 0; col < a.columns.size(); ++col)
            if (valueToText(a.rows[r][col]) != valueToText(b.rows[r][b.indexOf(a.columns[col].name)]))
                return false;
    return true;
}

// The rows of a query against a list's, one at a time (neither is held
// whole: a million rows of variants would not fit the figures measured).
bool sameRowsStreamed(FbConnection& c, const QString& sql, const ClientDataSet& list)
{
    int row = 0;
    bool same = true;
    QVector<int> fieldOf;
    c.selectEach(sql, {}, nullptr, [&](const FbRowView& r) {
        if (!same)
            return;
        if (row >= list.rowCount()) {
            same = false;
            return;
        }
        static const QVector<ColumnInfo> colunas = FluxoCaixaRazao::colunas();
        if (fieldOf.isEmpty())
            for (const ColumnInfo& ci : colunas)
                fieldOf << list.fieldIndex(ci.name);
        for (int col = 0; col < colunas.size(); ++col)
            if (fieldOf[col] >= 0 && valueToText(r.value(col)) != valueToText(list.rowValue(row, fieldOf[col])))
                same = false;
        ++row;
    });
    return same && row == list.rowCount();
}

// Resident memory of this process, in MB, after handing freed memory back.
double memoriaResidenteMb()
{
    malloc_trim(0);
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> campos = f.readAll().split(' ');
    return campos.size() > 1 ? campos[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

const QString PartBalance = QStringLiteral(
    "SELECT FIRST 1 COALESCE(C.SALDO_ACUMULADO,0) AS VALOR FROM CAIXA C WHERE C.STATUS = 'PG' ORDER BY C.POSICAO DESC");
QString partDue(const char* tipo)
{
    return QStringLiteral("SELECT COALESCE(CAST(SUM(C.VALOR) AS NUMERIC(15,2)),0) AS VALOR FROM CAIXA C WHERE "
                          "C.TIPO = '%1' AND C.DATA_VENC = CURRENT_DATE AND C.DATA_PAGTO IS NULL")
        .arg(QLatin1String(tipo));
}
QString partOverdue(int customer)
{
    return QStringLiteral("SELECT COALESCE(CAST(SUM(C.VALOR) AS NUMERIC(15,2)),0) AS VALOR FROM CAIXA C "
                          "WHERE C.TIPO = 'R' AND C.DATA_VENC < CURRENT_DATE AND C.DATA_PAGTO IS NULL "
                          "AND C.ID_EMPRESA = %1")
        .arg(customer);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QTextStream out(stdout);
    QList<int> sizes = {10000, 100000, 1000000};
    if (argc > 1) {
        sizes.clear();
        for (int i = 1; i < argc; ++i)
            sizes << QString::fromLocal8Bit(argv[i]).toInt();
    }
    for (int n : sizes) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("BENCH.FDB"));
        DatabaseScripts::createDatabase(path);
        FbConnection c;
        c.setDatabase(path);
        c.open();
        c.executeDirect(DatabaseScripts::procedureCaixa());
        c.executeDirect(DatabaseScripts::procedureCaixaTipoRecebimento());
        QElapsedTimer fillTime;
        fillTime.start();
        BenchCaixaDados::fill(c, n);
        const qint64 filled = fillTime.elapsed();
        // The cash totals arrive on a database that already holds the ledger,
        // as the start-up upgrade brings them to an existing one.
        fillTime.restart();
        DatabaseScripts::installCashTotals(c);
        const qint64 totais = fillTime.elapsed();
        fillTime.restart();
        DatabaseScripts::installCashDays(c);
        out << "\n" << n << " parcelas (preenchidas em " << filled << " ms; totais instalados e contados em "
            << totais << " ms; contagem por dia e índice na ordem do razão em " << fillTime.elapsed() << " ms)\n";
        out << QStringLiteral("%1 %2 %3 %4\n").arg(QStringLiteral("leitura"), -44).arg(QStringLiteral("melhor ms"), 10)
                   .arg(QStringLiteral("mediana ms"), 11).arg(QStringLiteral("x base"), 8);
        const int runs = n > 500000 ? 3 : n > 50000 ? 5 : 9;
        const bool grande = n > 500000; // the procedure and whole reads take seconds each there
        double base = 0;
        auto row = [&](const QString& name, const std::function<void()>& run,
                       const std::function<void()>& prepare = {}) {
            const BenchTiming t = timeRuns(runs, run, prepare);
            if (base == 0)
                base = t.median;
            out << QStringLiteral("%1 %2 %3 %4\n")
                       .arg(name, -44)
                       .arg(t.best, 10, 'f', 1)
                       .arg(t.median, 11, 'f', 1)
                       .arg(t.median / base, 8, 'f', 1);
            out.flush();
            return t.median;
        };
        const QString pix = QStringLiteral("PIX");
        const int customer = 7;
        SqlParams cliente;
        cliente.set(QStringLiteral("ID_CLIENTE"), customer);

        row(QStringLiteral("SELECT COUNT(*) FROM PARCELA (base)"), [&] { c.select(QStringLiteral("SELECT COUNT(*) FROM PARCELA")); });
        out << "-- pelo procedimento (como antes)\n";
        if (!grande) {
            row(QStringLiteral("SELECT * FROM CAIXA"), [&] { c.select(QStringLiteral("SELECT * FROM CAIXA")); });
            row(QStringLiteral("CAIXA_TIPO_RECEBIMENTO('PIX')"),
                [&] { c.select(QStringLiteral("SELECT * FROM CAIXA_TIPO_RECEBIMENTO('PIX')")); });
            row(QStringLiteral("tique: 3 consultas sobre CAIXA"), [&] {
                scalarDecimal(c, PartBalance);
                scalarDecimal(c, partDue("P"));
                scalarDecimal(c, partDue("R"));
            });
            row(QStringLiteral("EM ATRASO de um cliente sobre CAIXA"), [&] { scalarDecimal(c, partOverdue(customer)); });
        }
        out << "-- como a tela lê agora\n";
        row(QStringLiteral("tique: saldo + a pagar + a receber hoje"), [&] { FluxoCaixaFiguras::ler(c); });
        row(QStringLiteral("tique com tipo PIX"), [&] { FluxoCaixaFiguras::ler(c, pix); });
        // A settlement's own cost: the totals' trigger reads (and locks) the account.
        row(QStringLiteral("baixa de uma parcela (desfeita)"), [&] {
            FbTransaction t(c);
            c.execute(QStringLiteral("UPDATE PARCELA SET STATUS = 'PG', DATA_PAGTO = CURRENT_DATE, VALOR_PAGO = 100, "
                                     "TIPO_RECEBIMENTO = 'PIX' WHERE ID = 1"),
                      {}, &t);
            t.rollback();
        });
        // Where the list's time goes: reading the installments through the client library.
        if (!grande)
            row(QStringLiteral("  (só ler as parcelas)"), [&] {
                c.select(QStringLiteral("SELECT ID, ID_CONTA, DATA_VENC, DATA_PAGTO, STATUS, TIPO_RECEBIMENTO, "
                                        "COALESCE(VALOR_PAGO, VALOR) FROM PARCELA"));
            });
        if (!grande) {
            row(QStringLiteral("razão com todas as linhas montadas"), [&] { FluxoCaixaRazao::ler(c); });
            row(QStringLiteral("razão do tipo PIX, linhas montadas"), [&] { FluxoCaixaRazao::ler(c, pix); });
        }
        row(QStringLiteral("razão inteiro lido (antes: a lista abria assim)"),
            [&] { FluxoCaixaRazao::lerLinhas(c); });
        SqlQuery sql(&c, QStringLiteral("SELECT * FROM CAIXA"));
        FluxoCaixaProvider dsp(&sql);
        ClientDataSet cds;
        cds.setProvider(&dsp);
        // The rows a grid of the window's height shows around the current one.
        auto lerTela = [&] {
            const int primeira = std::max(0, cds.recNo() - 10);
            for (int r = primeira; r < std::min(cds.rowCount(), primeira + 30); ++r)
                for (int f = 0; f < cds.fieldCount(); ++f)
                    cds.rowValue(r, f);
        };
        // What the window does on "Fluxo de Caixa" or a payment-type choice:
        // reload the cache, put the cursor on the current week and show the
        // rows around it.
        auto abrirLista = [&] {
            cds.close();
            cds.open();
            const int semana = FluxoCaixaSemana::linhaDaSemana(cds, Clock::today());
            if (semana >= 0)
                cds.setRecNo(semana);
            lerTela();
        };
        row(QStringLiteral("lista aberta (primeiras linhas na grade)"), abrirLista);
        // The same ratio with the base timed right before each opening, so
        // that a machine growing busier during the run does not skew it.
        const BenchTiming lado = timeSelfTimedRuns(runs, [&] {
            const double b = timeRuns(1, [&] { c.select(QStringLiteral("SELECT COUNT(*) FROM PARCELA")); }).median;
            return timeRuns(1, abrirLista).median / b;
        });
        out << QStringLiteral("%1 %2 %3\n").arg(QStringLiteral("  lista ÷ base medida junto (x base)"), -44)
                   .arg(lado.best, 10, 'f', 1).arg(lado.median, 11, 'f', 1);
        // Dragging the scroll bar to the top: the first rows of the history.
        row(QStringLiteral("rolar da semana até a primeira linha"), [&] {
            cds.first();
            lerTela();
        }, abrirLista);
        dsp.setTipoRecebimento(pix);
        row(QStringLiteral("lista aberta no tipo PIX"), abrirLista);
        // What the open list holds: the memory it takes over a closed one.
        dsp.setTipoRecebimento(std::nullopt);
        cds.close();
        const double semLista = memoriaResidenteMb();
        cds.open();
        const int semana = FluxoCaixaSemana::linhaDaSemana(cds, Clock::today());
        cds.setRecNo(std::max(semana, 0));
        lerTela();
        const auto* paginas = dynamic_cast<const RazaoPorPaginas*>(cds.rowSource());
        out << "memória da lista aberta na semana (" << cds.rowCount() << " linhas, "
            << (paginas ? paginas->linhasLidas() : cds.rowCount()) << " lidas): "
            << QString::number(memoriaResidenteMb() - semLista, 'f', 1) << " MB\n";
        row(QStringLiteral("EM ATRASO de um cliente"),
            [&] { c.select(FluxoCaixaCliente::sqlEmAtraso(), cliente); });
        row(QStringLiteral("Crediário de um cliente"),
            [&] { c.select(FluxoCaixaCliente::sqlParcelasAberto(), cliente); });

        // The same figures and rows both ways.
        const FluxoCaixaFiguras novo = FluxoCaixaFiguras::ler(c);
        const FluxoCaixaFiguras ref = FluxoCaixaFiguras::lerDoRazao(c);
        const FluxoCaixaFiguras novoPix = FluxoCaixaFiguras::ler(c, pix);
        const FluxoCaixaFiguras refPix = FluxoCaixaFiguras::lerDoRazao(c, pix);
        const bool figuras = novo.saldo == ref.saldo && novo.pagarHoje == ref.pagarHoje
                             && novo.receberHoje == ref.receberHoje && novoPix.saldo == refPix.saldo;
        // The rows as the open list holds them (read page after page), and
        // as built in full.
        bool linhas = true;
        if (!grande) {
            const ResultSet caixa = c.select(QStringLiteral("SELECT * FROM CAIXA"));
            const ResultSet caixaPix = c.select(QStringLiteral("SELECT * FROM CAIXA_TIPO_RECEBIMENTO('PIX')"));
            linhas = sameRows(FluxoCaixaRazao::ler(c), caixa) && sameRows(FluxoCaixaRazao::ler(c, pix), caixaPix);
        }
        cds.close();
        cds.open();
        linhas = linhas && dynamic_cast<const RazaoPorPaginas*>(cds.rowSource())
                 && sameRowsStreamed(c, QStringLiteral("SELECT * FROM CAIXA"), cds);
        dsp.setTipoRecebimento(pix);
        cds.refresh();
        linhas = linhas && sameRowsStreamed(c, QStringLiteral("SELECT * FROM CAIXA_TIPO_RECEBIMENTO('PIX')"), cds);
        const bool atraso = scalarDecimal(c, FluxoCaixaCliente::sqlEmAtraso(), cliente)
                            == scalarDecimal(c, partOverdue(customer));
        out << "mesmos valores que o procedimento: figuras " << (figuras ? "sim" : "NÃO") << ", linhas "
            << (linhas ? "sim" : "NÃO") << ", em atraso " << (atraso ? "sim" : "NÃO") << "  (saldo "
            << valueToText(QVariant::fromValue(novo.saldo)) << ", a pagar hoje "
            << valueToText(QVariant::fromValue(novo.pagarHoje)) << ", a receber hoje "
            << valueToText(QVariant::fromValue(novo.receberHoje)) << ")\n";
        out.flush();
        c.close();
    }
    return 0;
}
