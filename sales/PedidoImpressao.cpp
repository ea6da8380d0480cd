#include "sales/PedidoImpressao.h"

#include "sales/PedidoPix.h"

#include "report/ReportPreview.h"
#include "report/ReportTemplateReader.h"
#include "session/AppPaths.h"
#include "ui/MessageService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// The built-in layout lives in a static library's resources.
static void initResources()
{
    Q_INIT_RESOURCE(ReportTemplates);
}

namespace PedidoImpressao {

namespace {
QString& pastaModelo()
{
    static QString folder;
    return folder;
}

QString mensagemModelo(const QString& caminho, const ReportError& e)
{
    if (e.line() > 0)
        return QStringLiteral("O arquivo de impressão \"%1\" não pôde ser usado (linha %2): %3.")
            .arg(caminho)
            .arg(e.line())
            .arg(e.message());
    return QStringLiteral("O arquivo de impressão \"%1\" não pôde ser usado: %2.").arg(caminho, e.message());
}
} // namespace

QString caminhoModelo()
{
    const QString folder = pastaModelo().isEmpty() ? AppPaths::current().readOnlyFolder : pastaModelo();
    return QDir::toNativeSeparators(QDir(folder).filePath(QStringLiteral("Report/Pedido.fr3")));
}

void setPastaModelo(const QString& folder)
{
    pastaModelo() = folder;
}

ReportDefinition definicaoPadrao()
{
    initResources();
    QFile file(QStringLiteral(":/reports/Report/Pedido.fr3"));
    if (!file.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("o modelo interno do pedido não está no programa"));
    return ReportTemplateReader::parse(file.readAll());
}

ReportData dados(const ClientDataSet& pedido, const ClientDataSet& itens, const ClientDataSet& cliente,
                 const ClientDataSet& empresa)
{
    ReportData data;
    data.add(QStringLiteral("Pedido"), reportDataSetOf(pedido));
    data.add(QStringLiteral("ItensPedido"), reportDataSetOf(itens));
    data.add(QStringLiteral("Cliente"), reportDataSetOf(cliente));
    data.add(QStringLiteral("Empresa"), reportDataSetOf(empresa));
    data.add(QStringLiteral("Pix"), PedidoPix::dataset(*data.find(QStringLiteral("Pedido")), *data.find(QStringLiteral("Empresa"))));
    return data;
}

ReportPreview* visualizar(const ReportData& dados, QWidget* parent)
{
    const QString caminho = caminhoModelo();
    if (!QFileInfo(caminho).isFile()) {
        Msg::plain(QStringLiteral("Arquivo de Impressão não encontrado."), parent);
        return nullptr;
    }
    try {
        return ReportPreview::open(ReportTemplateReader::readFile(caminho), dados, parent);
    } catch (const ReportError& e) {
        Msg::warning(mensagemModelo(caminho, e), parent);
        return nullptr;
    }
}

} // namespace PedidoImpressao
