// lumerio-benchmark-relatorios: times the three sales reports and the
// dashboard on a fresh database of 20,000 emitted orders (three items each)
// and 100,000 installments (or the sizes given as arguments: orders,
// installments). Prints, for each screen, the time to open it (query, grid or
// charts) and, for the dashboard, to change the month; each figure also as a
// multiple of a plain COUNT(*) over the installments measured in the same run.
// For comparison it times the dashboard's figures read through the ledger
// procedure, as a straight port would.

#include "session/Tdm.h"
#include "bench/BenchDatabase.h"
#include "bench/BenchTiming.h"
#include "data/FbConnection.h"
#include "reports/TfrmDashboard.h"
#include "reports/TfrmRelProdutosMaisVendidos.h"
#include "reports/TfrmRelVendasCliente.h"
#include "reports/TfrmRelVendasMensal.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLocale>
#include <QTextStream>
#include <algorithm>
#include <functional>

namespace {

// Customers, products, emitted orders over the last year with three items
// each and a receivable each, payables, and installments (three in five
// settled, over four means of payment) spread over a year around today.
void preencher(FbConnection& c, int pedidos, int parcelas)
{
    const int clientes = std::max(1, pedidos / 10);
    const int produtos = 200;
    const int pagar = std::max(1, pedidos / 4);
    c.executeDirect(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN "
        "WHILE (I <= %1) DO BEGIN "
        "  INSERT INTO CLIENTE (ID, FANTASIA, RAZAOSOCIAL, DDD, TELEFONE, TIPO) VALUES (:I, 'CLIENTE ' || :I, "
        "  'CLIENTE ' || :I || ' DA SILVA', '11', '9' || LPAD(:I, 8, '0'), 'PF'); I = I + 1; END "
        "I = 1; WHILE (I <= %2) DO BEGIN "
        "  INSERT INTO PRODUTO (ID, DESCRICAO, VALORUNIT) VALUES (:I, 'PRODUTO ' || :I, 10 + MOD(:I, 50)); "
        "  I = I + 1; END "
        "I = 1; WHILE (I <= %3) DO BEGIN "
        "  INSERT INTO FORNECEDOR (ID, FANTASIA, RAZAOSOCIAL, TIPO) VALUES (:I, 'FORNECEDOR ' || :I, "
        "  'FORNECEDOR ' || :I || ' LTDA', 'PJ'); I = I + 1; END "
        "END")
                        .arg(clientes)
                        .arg(produtos)
                        .arg(std::max(1, clientes / 10)));
    c.executeDirect(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 1; DECLARE D DATE; DECLARE K INTEGER; BEGIN "
        "WHILE (I <= %1) DO BEGIN "
        "  D = CURRENT_DATE - MOD(I * 7, 365); "
        "  INSERT INTO PEDIDO (ID, ID_CLIENTE, VALOR, DATA, DATA_EMISS, EMITIDO, CONDPAGTO) VALUES "
        "  (:I, MOD(:I * 7, %2) + 1, 90 + MOD(:I, 300), :D - MOD(:I, 3), :D, 'T', '30/60/90'); "
        "  K = 0; WHILE (K < 3) DO BEGIN "
        "    INSERT INTO ITENS_PEDIDO (ID, ID_PRODUTO, ID_PEDIDO, DESCRICAO, VALORUNIT, QTDE, VALORTOTAL, DATA_EMISS, EMITIDO) "
        "    VALUES (:I * 3 + :K, MOD(:I * 3 + :K, %3) + 1, :I, 'ITEM', 10, 1 + :K, 10 * (1 + :K), :D, 'T'); "
        "    K = K + 1; END "
        "  INSERT INTO CONTA (ID, DESCRICAO, DATA, VALOR, VALOR_EM_ABERTO, ID_EMPRESA, ID_PEDIDO, TIPO, ORIGEM) "
        "  VALUES (:I, 'PEDIDO DE VENDA ' || :I, :D, 300, 150, MOD(:I * 7, %2) + 1, :I, 'R', 'CLI'); "
        "  I = I + 1; END "
        "I = 1; WHILE (I <= %4) DO BEGIN "
        "  INSERT INTO CONTA (ID, DESCRICAO, DATA, VALOR, VALOR_EM_ABERTO, ID_EMPRESA, TIPO, ORIGEM) VALUES "
        "  (%1 + :I, 'COMPRA ' || :I, CURRENT_DATE - MOD(:I, 365), 300, 150, 1, 'P', 'FOR'); "
        "  I = I + 1; END "
        "END")
                        .arg(pedidos)
                        .arg(clientes)
                        .arg(produtos)
                        .arg(pagar));
    c.executeDirect(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 1; DECLARE V DATE; BEGIN "
        "WHILE (I <= %1) DO BEGIN "
        "  V = CURRENT_DATE - 300 + MOD(I * 13, 365); "
        "  IF (MOD(I, 5) < 3) THEN "
        "    INSERT INTO PARCELA (ID, ID_CONTA, VALOR, VALOR_PAGO, DATA_VENC, DATA_PAGTO, STATUS, TIPO_RECEBIMENTO) "
        "    VALUES (:I, MOD(:I - 1, %2) + 1, 100, 100 - MOD(:I, 7), :V, :V, 'PG', "
        "    DECODE(MOD(:I / 5, 4), 0, 'DINHEIRO', 1, 'CARTÃO CRÉDITO', 2, 'CARTÃO DÉBITO', 'PIX')); "
        "  ELSE "
        "    INSERT INTO PARCELA (ID, ID_CONTA, VALOR, DATA_VENC) VALUES (:I, MOD(:I - 1, %2) + 1, 100, :V); "
        "  I = I + 1; END "
        "END")
                        .arg(parcelas)
                        .arg(pedidos + pagar));
}

BenchTiming medir(const std::function<void()>& passo, int vezes)
{
    return timeRuns(vezes, passo);
}

// Opens a screen as the menu does (created, shown, its data loaded) and closes it.
template <typename Tela>
void abrirEFechar()
{
    Tela tela;
    tela.show();
    QApplication::processEvents();
    tela.close();
}

void escolherMes(QComboBox* cb, int indice)
{
    cb->setCurrentIndex(indice);
    Q_EMIT cb->activated(indice);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QTextStream out(stdout);
    const int pedidos = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 20000;
    const int parcelas = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 100000;
    const int vezes = 5;

    BenchDatabase banco;
    if (!banco.aberto())
        return 1;
    Tdm& modulo = banco.modulo();
    QElapsedTimer enchimento;
    enchimento.start();
    preencher(*modulo.Conexao, pedidos, parcelas);
    out << pedidos << " pedidos emitidos, " << pedidos * 3 << " itens, " << parcelas << " parcelas (preenchidos em "
        << enchimento.elapsed() << " ms)\n";

    auto linha = [&](const QString& nome, const BenchTiming& t, double base) {
        out << QStringLiteral("%1 %2 %3 %4\n")
                   .arg(nome, -48)
                   .arg(t.best, 10, 'f', 1)
                   .arg(t.median, 11, 'f', 1)
                   .arg(base > 0 ? t.median / base : 1.0, 8, 'f', 1);
        out.flush();
    };
    out << QStringLiteral("%1 %2 %3 %4\n").arg(QStringLiteral("passo"), -48).arg(QStringLiteral("melhor ms"), 10)
               .arg(QStringLiteral("mediana ms"), 11).arg(QStringLiteral("x base"), 8);

    const BenchTiming base = medir([&] { modulo.Conexao->select(QStringLiteral("SELECT COUNT(*) FROM PARCELA")); }, vezes);
    linha(QStringLiteral("SELECT COUNT(*) FROM PARCELA (base)"), base, base.median);
    linha(QStringLiteral("abrir Vendas Mensal"), medir(abrirEFechar<TfrmRelVendasMensal>, vezes), base.median);
    linha(QStringLiteral("abrir Vendas por Cliente"), medir(abrirEFechar<TfrmRelVendasCliente>, vezes), base.median);
    linha(QStringLiteral("abrir Produtos Mais Vendidos"), medir(abrirEFechar<TfrmRelProdutosMaisVendidos>, vezes),
          base.median);
    linha(QStringLiteral("abrir Dashboard"), medir(abrirEFechar<TfrmDashboard>, vezes), base.median);

    {
        TfrmDashboard tela;
        tela.show();
        QApplication::processEvents();
        auto* cbMes = tela.findChild<QComboBox*>(QStringLiteral("cbMes"));
        int indice = cbMes->currentIndex();
        linha(QStringLiteral("Dashboard: trocar o mês"), medir([&] {
                  indice = (indice + 11) % 12; // the month before, round the year
                  escolherMes(cbMes, indice);
                  QApplication::processEvents();
              }, vezes),
              base.median);
    }

    // The same five figures read through the ledger procedure, for comparison.
    const QString mesAno = QStringLiteral(" EXTRACT(MONTH FROM C.DATA_PAGTO) = EXTRACT(MONTH FROM CURRENT_DATE) AND "
                                          "EXTRACT(YEAR FROM C.DATA_PAGTO) = EXTRACT(YEAR FROM CURRENT_DATE) ");
    const QStringList peloLivro = {
        QStringLiteral("SELECT EXTRACT(DAY FROM C.DATA_PAGTO)AS DIA, CAST(SUM(C.VALOR) AS NUMERIC(18, 2)) AS TOTAL_VALOR "
                       "FROM CAIXA C WHERE C.TIPO = 'R' AND C.DATA_PAGTO IS NOT NULL AND") + mesAno +
            QStringLiteral("GROUP BY C.DATA_PAGTO"),
        QStringLiteral("SELECT C.TIPO_RECEBIMENTO, CAST(SUM(C.VALOR) AS NUMERIC(18, 2)) AS TOTAL_VALOR FROM CAIXA C "
                       "WHERE C.TIPO = 'R' AND C.STATUS = 'PG' AND") + mesAno + QStringLiteral("GROUP BY C.TIPO_RECEBIMENTO"),
        QStringLiteral("SELECT EXTRACT(DAY FROM C.DATA_PAGTO)AS DIA, CAST(SUM(C.VALOR) AS NUMERIC(18, 2)) AS TOTAL_VALOR "
                       "FROM CAIXA C WHERE C.TIPO = 'P' AND C.DATA_PAGTO IS NOT NULL AND") + mesAno +
            QStringLiteral("GROUP BY C.DATA_PAGTO"),
        QStringLiteral("SELECT C.TIPO_RECEBIMENTO, CAST(SUM(C.VALOR) AS NUMERIC(18, 2)) AS TOTAL_VALOR FROM CAIXA C "
                       "WHERE C.TIPO = 'P' AND C.STATUS = 'PG' AND") + mesAno + QStringLiteral("GROUP BY C.TIPO_RECEBIMENTO"),
        QStringLiteral("SELECT EXTRACT(DAY FROM C.DATA_PAGTO) AS DIA, "
                       "COALESCE(CASE WHEN C.TIPO = 'R' THEN CAST(SUM(C.VALOR) AS NUMERIC(18, 2)) END,0) AS RECEBER, "
                       "COALESCE(CASE WHEN C.TIPO = 'P' THEN CAST(SUM(C.VALOR) AS NUMERIC(18, 2)) END,0) AS PAGAR "
                       "FROM CAIXA C WHERE C.STATUS = 'PG' AND") + mesAno + QStringLiteral("GROUP BY C.DATA_PAGTO, C.TIPO"),
    };
    linha(QStringLiteral("(comparação) 5 consultas pelo CAIXA"), medir([&] {
              for (const QString& sql : peloLivro)
                  modulo.Conexao->select(sql);
          }, 1),
          base.median);
    return 0;
}
