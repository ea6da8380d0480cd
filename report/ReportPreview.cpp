#include "report/ReportPreview.h"

#include "report/ReportRenderer.h"
#include "ui/MessageService.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScreen>
#include <QStandardPaths>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

QPageLayout paperOnly(const QPageLayout& layout)
{
    // The report places its own margins; the device draws from the paper's corner.
    return QPageLayout(layout.pageSize(), layout.orientation(), QMarginsF(0, 0, 0, 0));
}

} // namespace

ReportPreview::ReportPreview(ReportDefinition definition, ReportData reportData, QWidget* parent)
    : QDialog(parent), m_definition(std::move(definition)), m_data(std::move(reportData)),
      m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(m_definition.name.isEmpty() ? QStringLiteral("Visualizar Impressão")
                                               : QStringLiteral("Visualizar Impressão - %1").arg(m_definition.name));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    m_printer->setFullPage(true);
    m_printer->setDocName(m_definition.name);
    prepare(m_definition.pageLayout());

    m_view = new QPrintPreviewWidget(m_printer.get(), this);
    m_view->setObjectName(QStringLiteral("previewPaginas"));
    m_view->setAccessibleName(QStringLiteral("Páginas"));
    connect(m_view, &QPrintPreviewWidget::paintRequested, this, &ReportPreview::paintRequested);
    connect(m_view, &QPrintPreviewWidget::previewChanged, this, &ReportPreview::updatePageInfo);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildToolBar();
    layout->addWidget(findChild<QToolBar*>(), 0);
    layout->addWidget(m_view, 1);

    const QRect available = screen() ? screen()->availableGeometry() : QRect(0, 0, 1366, 768);
    resize(std::min(1000, available.width()), std::min(760, available.height() - 40));
    m_view->fitToWidth();
    m_view->updatePreview();
    updatePageInfo();
}

ReportPreview::~ReportPreview() = default;

ReportPreview* ReportPreview::open(ReportDefinition definition, ReportData reportData, QWidget* parent)
{
    auto* preview = new ReportPreview(std::move(definition), std::move(reportData), parent);
    preview->setAttribute(Qt::WA_DeleteOnClose);
    preview->setWindowModality(Qt::ApplicationModal);
    preview->show();
    preview->raise();
    preview->activateWindow();
    return preview;
}

void ReportPreview::buildToolBar()
{
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("barraVisualizacao"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto add = [this, bar](const char* name, const QString& text, const QKeySequence& key, auto slot) {
        QAction* a = bar->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        if (!key.isEmpty())
            a->setShortcut(key);
        connect(a, &QAction::triggered, this, [this, slot] { guarded(this, [this, slot] { slot(); }); });
        return a;
    };
    add("acImprimir", QStringLiteral("Imprimir"), QKeySequence::Print, [this] { printClicked(); });
    add("acConfigurarPagina", QStringLiteral("Configurar Página"), QKeySequence(), [this] { pageSetupClicked(); });
    add("acSalvarPdf", QStringLiteral("Salvar PDF"), QKeySequence::Save, [this] { savePdfClicked(); });
    bar->addSeparator();
    add("acPrimeiraPagina", QStringLiteral("|<"), QKeySequence(Qt::CTRL | Qt::Key_Home), [this] { setCurrentPage(1); })
        ->setToolTip(QStringLiteral("Primeira página"));
    add("acPaginaAnterior", QStringLiteral("<"), QKeySequence(Qt::Key_PageUp), [this] { setCurrentPage(currentPage() - 1); })
        ->setToolTip(QStringLiteral("Página anterior"));
    m_pageInfo = new QLabel(bar);
    m_pageInfo->setObjectName(QStringLiteral("lblPagina"));
    m_pageInfo->setContentsMargins(8, 0, 8, 0);
    bar->addWidget(m_pageInfo);
    add("acProximaPagina", QStringLiteral(">"), QKeySequence(Qt::Key_PageDown), [this] { setCurrentPage(currentPage() + 1); })
        ->setToolTip(QStringLiteral("Próxima página"));
    add("acUltimaPagina", QStringLiteral(">|"), QKeySequence(Qt::CTRL | Qt::Key_End), [this] { setCurrentPage(pageCount()); })
        ->setToolTip(QStringLiteral("Última página"));
    bar->addSeparator();
    add("acReduzirZoom", QStringLiteral("Zoom -"), QKeySequence::ZoomOut, [this] { m_view->zoomOut(1.25); updatePageInfo(); });
    m_zoomInfo = new QLabel(bar);
    m_zoomInfo->setObjectName(QStringLiteral("lblZoom"));
    m_zoomInfo->setContentsMargins(8, 0, 8, 0);
    bar->addWidget(m_zoomInfo);
    add("acAmpliarZoom", QStringLiteral("Zoom +"), QKeySequence::ZoomIn, [this] { m_view->zoomIn(1.25); updatePageInfo(); });
    add("acLarguraPagina", QStringLiteral("Largura da Página"), QKeySequence(), [this] { m_view->fitToWidth(); updatePageInfo(); });
    add("acPaginaInteira", QStringLiteral("Página Inteira"), QKeySequence(), [this] { m_view->fitInView(); updatePageInfo(); });
    bar->addSeparator();
    add("acFechar", QStringLiteral("Fechar"), QKeySequence(Qt::Key_Escape), [this] { close(); });
    // Buttons keep their captions (or what their symbols mean) as accessible names.
    for (QAction* a : bar->actions())
        if (QWidget* button = bar->widgetForAction(a))
            button->setAccessibleName(a->toolTip().isEmpty() ? a->text() : a->toolTip());
}

void ReportPreview::prepare(const QPageLayout& layout)
{
    m_document = ReportRenderer(m_definition, m_data).prepare(layout);
    m_printer->setPageLayout(paperOnly(layout));
}

void ReportPreview::paintRequested(QPrinter* printer)
{
    QPainter painter(printer);
    paintReportDocument(painter, *printer, m_document);
}

int ReportPreview::pageCount() const
{
    return int(m_document.pages.size());
}

int ReportPreview::currentPage() const
{
    return m_view->currentPage();
}

void ReportPreview::setCurrentPage(int page)
{
    m_view->setCurrentPage(std::clamp(page, 1, std::max(1, pageCount())));
    updatePageInfo();
}

double ReportPreview::zoomFactor() const
{
    return m_view->zoomFactor();
}

void ReportPreview::updatePageInfo()
{
    m_pageInfo->setText(QStringLiteral("Página %1 de %2").arg(currentPage()).arg(pageCount()));
    m_zoomInfo->setText(QStringLiteral("%1%").arg(qRound(zoomFactor() * 100)));
}

void ReportPreview::savePdf(const QString& path) const
{
    writeReportPdf(m_document, path);
}

void ReportPreview::printClicked()
{
    QPrintDialog dialog(m_printer.get(), this);
    dialog.setWindowTitle(QStringLiteral("Imprimir"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_printer->setFullPage(true);
    m_view->print();
}

void ReportPreview::pageSetupClicked()
{
    QPageSetupDialog dialog(m_printer.get(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Paper and orientation come from the dialog; the margins stay the report's.
    const QPageLayout chosen = m_printer->pageLayout();
    prepare(QPageLayout(chosen.pageSize(), chosen.orientation(), m_definition.margins, QPageLayout::Millimeter));
    m_view->updatePreview();
    updatePageInfo();
}

void ReportPreview::savePdfClicked()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString name = (m_definition.name.isEmpty() ? QStringLiteral("Relatorio") : m_definition.name) + QStringLiteral(".pdf");
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Salvar PDF"), QDir(folder).filePath(name),
                                                      QStringLiteral("Arquivo PDF (*.pdf)"));
    if (path.isEmpty())
        return;
    try {
        savePdf(path);
    } catch (const ReportError& e) {
        Msg::warning(e.message(), this);
    }
}
