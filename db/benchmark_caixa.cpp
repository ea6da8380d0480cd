// lumerio-benchmark-caixa: times the cash-flow ledger over fresh databases of
// 10,000 and 100,000 installments (or the sizes given as arguments) and prints
// each query's time and its ratio to a plain count of the installments.

#include "data/FbConnection.h"
#include "db/DatabaseScripts.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>

namespace {

// Customers, suppliers, orders, accounts (three installments each, four in
// five receivable) and installments, half of them settled over four means
// of payment, spread over a year around today.
void fill(FbConnection& c, int installments)
{
    const int accounts = std::max(1, installments / 3);
    const int customers = std::max(1, installments / 20);
    const int suppliers = std::max(1, installments / 100);
    c.executeDirect(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN "
        "WHILE (I <= %1) DO BEGIN "
        "  INSERT INTO CLIENTE (ID, FANTASIA, RAZAOSOCIAL, CNPJ, TIPO, CIDADE) VALUES (:I, 'CLIENTE ' || :I, "
        "  'CLIENTE ' || :I || ' DA SILVA', LPAD(:I, 11, '0'), 'PF', 'SAO PAULO'); I = I + 1; END "
        "I = 1; WHILE (I <= %2) DO BEGIN "
        "  INSERT INTO FORNECEDOR (ID, FANTASIA, RAZAOSOCIAL, TIPO) VALUES (:I, 'FORNECEDOR ' || :I, "
        "  'FORNECEDOR ' || :I || ' LTDA', 'PJ'); I = I + 1; END "
        "END")
                        .arg(customers)
                        .arg(suppliers));
    c.executeDirect(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 1; DECLARE CLI INTEGER; BEGIN "
        "WHILE (I <= %1) DO BEGIN "
        "  IF (MOD(I, 5) <> 0) THEN BEGIN "
        "    CLI = MOD(I * 7, %2) + 1; "
        "    INSERT INTO PEDIDO (ID, ID_CLIENTE, VALOR, DATA, DATA_EMISS, EMITIDO, CONDPAGTO) VALUES "
        "    (:I, :CLI, 300, CURRENT_DATE - MOD(:I, 365), CURRENT_DATE - MOD(:I, 365), 'T', '30/60/90'); "
        "    INSERT INTO CONTA (ID, DESCRICAO, DATA, VALOR, VALOR_EM_ABERTO, ID_EMPRESA, ID_PEDIDO, TIPO, ORIGEM) "
        "    VALUES (:I, 'PEDIDO DE VENDA ' || :I, CURRENT_DATE - MOD(:I, 365), 300, 150, :CLI, :I, 'R', 'CLI'); "
        "  END ELSE "
        "    INSERT INTO CONTA (ID, DESCRICAO, DATA, VALOR, VALOR_EM_ABERTO, ID_EMPRESA, TIPO, ORIGEM) VALUES "
        "    (:I, 'COMPRA ' || :I, CURRENT_DATE - MOD(:I, 365), 300, 150, MOD(:I, %3) + 1, 'P', 'FOR'); "
        "  I = I + 1; END "
        "END")
                        .arg(accounts)
                        .arg(customers)
                        .arg(suppliers));
    c.executeDirect(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 1; DECLARE V DATE; BEGIN "
        "WHILE (I <= %1) DO BEGIN "
        "  V = CURRENT_DATE - 180 + MOD(I * 13, 365); "
        "  IF (MOD(I, 2) = 0) THEN "
        "    INSERT INTO PARCELA (ID, ID_CONTA, VALOR, VALOR_PAGO, DATA_VENC, DATA_PAGTO, STATUS, TIPO_RECEBIMENTO) "
        "    VALUES (:I, MOD(:I - 1, %2) + 1, 100, 100, :V, :V, 'PG', "
        "    DECODE(MOD(:I / 2, 4), 0, 'DINHEIRO', 1, 'CARTÃO CRÉDITO', 2, 'CARTÃO DÉBITO', 'PIX')); "
        "  ELSE "
        "    INSERT INTO PARCELA (ID, ID_CONTA, VALOR, DATA_VENC) VALUES (:I, MOD(:I - 1, %2) + 1, 100, :V); "
        "  I = I + 1; END "
        "END")
                        .arg(installments)
                        .arg(accounts));
}

// Best and median of several runs of a query that reads every row.
struct Timing {
    double best = 0, median = 0;
};

Timing time(FbConnection& c, const QString& sql, int runs)
{
    QVector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        const ResultSet rs = c.select(sql);
        ms << double(t.nsecsElapsed()) / 1e6;
        Q_UNUSED(rs);
    }
    std::sort(ms.begin(), ms.end());
    return {ms.first(), ms[ms.size() / 2]};
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QList<int> sizes = {10000, 100000};
    if (argc > 1) {
        sizes.clear();
        for (int i = 1; i < argc; ++i)
            sizes << QString::fromLocal8Bit(argv[i]).toInt();
    }
    const QList<QPair<QString, QString>> queries = {
        {QStringLiteral("SELECT COUNT(*) FROM PARCELA (base)"), QStringLiteral("SELECT COUNT(*) FROM PARCELA")},
        {QStringLiteral("SELECT * FROM CAIXA"), QStringLiteral("SELECT * FROM CAIXA")},
        {QStringLiteral("CAIXA_TIPO_RECEBIMENTO('PIX')"), QStringLiteral("SELECT * FROM CAIXA_TIPO_RECEBIMENTO('PIX')")},
        {QStringLiteral("tick: saldo"),
         QStringLiteral("SELECT FIRST 1 COALESCE(C.SALDO_ACUMULADO,0) AS VALOR FROM CAIXA C WHERE C.STATUS = 'PG' "
                        "ORDER BY C.POSICAO DESC")},
        {QStringLiteral("tick: a pagar hoje"),
         QStringLiteral("SELECT COALESCE(CAST(SUM(C.VALOR) AS NUMERIC(15,2)),0) AS VALOR FROM CAIXA C WHERE "
                        "C.TIPO = 'P' AND C.DATA_VENC = CURRENT_DATE AND C.DATA_PAGTO IS NULL")},
        {QStringLiteral("tick: a receber hoje"),
         QStringLiteral("SELECT COALESCE(CAST(SUM(C.VALOR) AS NUMERIC(15,2)),0) AS VALOR FROM CAIXA C WHERE "
                        "C.TIPO = 'R' AND C.DATA_VENC = CURRENT_DATE AND C.DATA_PAGTO IS NULL")},
    };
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
        fill(c, n);
        out << "\n" << n << " parcelas (preenchidas em " << fillTime.elapsed() << " ms)\n";
        out << QStringLiteral("%1 %2 %3 %4\n").arg(QStringLiteral("consulta"), -40).arg(QStringLiteral("melhor ms"), 10)
                   .arg(QStringLiteral("mediana ms"), 11).arg(QStringLiteral("x base"), 8);
        const int runs = n > 50000 ? 3 : 5;
        double base = 0;
        double tick = 0;
        for (const auto& q : queries) {
            const Timing t = time(c, q.second, runs);
            if (base == 0)
                base = t.median;
            if (q.first.startsWith(QLatin1String("tick")))
                tick += t.median;
            out << QStringLiteral("%1 %2 %3 %4\n")
                       .arg(q.first, -40)
                       .arg(t.best, 10, 'f', 1)
                       .arg(t.median, 11, 'f', 1)
                       .arg(t.median / base, 8, 'f', 1);
        }
        out << QStringLiteral("%1 %2 %3\n").arg(QStringLiteral("tick completo (3 consultas)"), -40).arg(QString(), 10)
                   .arg(tick, 11, 'f', 1);
        out.flush();
        c.close();
    }
    return 0;
}
