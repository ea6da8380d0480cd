// lumerio-benchmark-pedido: times the printed order with 200 items (laying
// out every page, then writing the PDF) and the emission of an order whose
// receivable has 12 installments ("Confirmar": order, items, account and
// installments in one transaction, then the receivable shown), on a fresh
// database. Prints the median of several runs in milliseconds.

#include "session/Tdm.h"
#include "bench/BenchDatabase.h"
#include "bench/BenchTiming.h"
#include "data/ClientDataSet.h"
#include "data/Decimal.h"
#include "data/FbConnection.h"
#include "finance/TfrmConta.h"
#include "report/ReportDocument.h"
#include "report/ReportRenderer.h"
#include "sales/PedidoImpressao.h"
#include "sales/TfrmPedidos.h"
#include "ui/MessageService.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr int kItems = 200;
constexpr int kRuns = 7;

// `run` gives the time it measured itself.
double medianOfTimes(const std::function<double()>& run)
{
    run(); // warm-up: fonts, caches, prepared statements
    return timeSelfTimedRuns(kRuns, run).median;
}

double medianMs(const std::function<void()>& run)
{
    run(); // warm-up
    return timeRuns(kRuns, run).median;
}

QVariant money(qint64 cents)
{
    return QVariant::fromValue(Decimal::fromCents(cents));
}

ReportData quote(int items)
{
    auto pedido = std::make_shared<TableReportDataSet>(QStringList{"ID", "VALOR", "DATA", "CONDPAGTO", "OBS"});
    auto itens = std::make_shared<TableReportDataSet>(
        QStringList{"ID_PRODUTO", "DESCRICAO", "VALORUNIT", "QTDE", "VALORTOTAL"});
    qint64 total = 0;
    for (int i = 1; i <= items; ++i) {
        itens->addRow({i, QStringLiteral("SERVIÇO %1 CORTE, ESCOVA E HIDRATAÇÃO").arg(i), money(12345 + i), money(300),
                       money((12345 + i) * 3)});
        total += (12345 + i) * 3;
    }
    pedido->addRow({1, money(total), QDate(2026, 12, 13), QStringLiteral("30/60/90"), QStringLiteral("SEM OBSERVAÇÕES")});
    auto cliente = std::make_shared<TableReportDataSet>(QStringList{"FANTASIA", "DDD", "TELEFONE", "ENDERECO", "NUMERO"});
    cliente->addRow({QStringLiteral("ANA CABELOS"), QStringLiteral("11"), QStringLiteral("99876-5432"),
                     QStringLiteral("RUA DAS ACÁCIAS"), QStringLiteral("12")});
    auto empresa = std::make_shared<TableReportDataSet>(
        QStringList{"FANTASIA", "RAZAOSOCIAL", "DDD", "TELEFONE", "ENDERECO", "NUMERO", "CIDADE"});
    empresa->addRow({QStringLiteral("SALÃO BELEZA"), QStringLiteral("BELEZA LTDA"), QStringLiteral("11"),
                     QStringLiteral("3333-4444"), QStringLiteral("AV. PAULISTA"), QStringLiteral("1000"),
                     QStringLiteral("SÃO PAULO")});
    ReportData data;
    data.add(QStringLiteral("Pedido"), pedido);
    data.add(QStringLiteral("ItensPedido"), itens);
    data.add(QStringLiteral("Cliente"), cliente);
    data.add(QStringLiteral("Empresa"), empresa);
    return data;
}

// The order screen with the steps of "Confirmar" in reach.
class Bancada : public TfrmPedidos {
public:
    using TfrmPedidos::btnConfirmarClick;
    using TfrmPedidos::cdsListaPedidos;
    using TfrmPedidos::mostrarCadastro;
};

// Median time of "Confirmar" on orders of five items, condition of 12 installments.
double emissao()
{
    BenchDatabase banco;
    if (!banco.aberto())
        return -1;
    Tdm& modulo = banco.modulo();
    FbConnection& c = *modulo.Conexao;
    c.executeDirect(QStringLiteral("INSERT INTO EMPRESA (ID, FANTASIA, RAZAOSOCIAL, TIPO) VALUES (1, 'SALAO', 'SALAO LTDA', 'PJ')"));
    c.executeDirect(QStringLiteral("INSERT INTO CLIENTE (ID, FANTASIA, RAZAOSOCIAL, INATIVO) VALUES (1, 'ANA', 'ANA', 'F')"));
    c.executeDirect(QStringLiteral("INSERT INTO PRODUTO (ID, DESCRICAO, VALORUNIT, INATIVO) VALUES (1, 'CORTE', 10.50, 'F')"));
    modulo.ID_empresa_Logada = 1;
    RecordingMessageService mensagens; // answers Yes
    TfrmConta contas;
    frmConta = &contas;
    Bancada tela;
    int pedido = 0;
    const double ms = medianOfTimes([&] {
        ++pedido;
        c.executeDirect(QStringLiteral("INSERT INTO PEDIDO (ID, ID_CLIENTE, VALOR, DATA, CONDPAGTO, ID_EMP) VALUES "
                                       "(%1, 1, 0, CURRENT_DATE, '30/60/90/120/150/180/210/240/270/300/330/360', 1)")
                            .arg(pedido));
        c.executeDirect(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 5) DO BEGIN "
                                       "INSERT INTO ITENS_PEDIDO (ID, ID_PRODUTO, ID_PEDIDO, DESCRICAO, VALORUNIT, QTDE, VALORTOTAL) "
                                       "VALUES (%1 * 10 + :I, 1, %1, 'CORTE', 10.50, :I, 10.50 * :I); I = I + 1; END END")
                            .arg(pedido));
        tela.show();
        tela.cdsListaPedidos->refresh();
        tela.cdsListaPedidos->locate(QStringLiteral("ID"), pedido);
        tela.mostrarCadastro();
        QElapsedTimer t;
        t.start();
        tela.btnConfirmarClick();
        const double elapsed = t.nsecsElapsed() / 1e6;
        contas.hide();
        return elapsed;
    });
    const int parcelas = c.select(QStringLiteral("SELECT COUNT(*) FROM PARCELA WHERE ID_CONTA = (SELECT MAX(ID) FROM CONTA)"))
                             .rows.value(0)
                             .value(0)
                             .toInt();
    frmConta = nullptr;
    return parcelas == 12 ? ms : -1;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QTemporaryDir dir;

    const ReportDefinition definition = PedidoImpressao::definicaoPadrao();
    const ReportData data = quote(kItems);
    ReportDocument document;
    const double prepare = medianMs([&] { document = ReportRenderer(definition, data).prepare(); });
    const QString pdf = dir.filePath(QStringLiteral("pedido.pdf"));
    const double write = medianMs([&] { writeReportPdf(document, pdf); });

    std::printf("pedido com %d itens (%d páginas), mediana de %d execuções\n", kItems, int(document.pages.size()), kRuns);
    std::printf("  preparar todas as páginas: %8.1f ms\n", prepare);
    std::printf("  gravar o PDF:              %8.1f ms\n", write);
    std::printf("emitir um pedido (5 itens, 12 parcelas): %8.1f ms\n", emissao());
    std::fflush(stdout);
    return 0;
}
