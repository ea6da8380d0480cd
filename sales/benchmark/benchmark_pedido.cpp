// lumerio-benchmark-pedido: times the printed order with 200 items (laying
// out every page, then writing the PDF) and prints the median of several
// runs in milliseconds.

#include "data/Decimal.h"
#include "reports/ReportDocument.h"
#include "reports/ReportRenderer.h"
#include "sales/PedidoImpressao.h"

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

double medianMs(const std::function<void()>& run)
{
    run(); // warm-up: fonts, caches
    QVector<double> times;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer t;
        t.start();
        run();
        times.append(t.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[kRuns / 2];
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
    std::fflush(stdout);
    return 0;
}
