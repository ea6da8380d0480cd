#pragma once
// The print preview: a window of its own showing the prepared pages, with
// print (any printer the system has), page setup, zoom, page navigation and
// "Salvar PDF". It keeps its own copy of the definition and the data, so it
// can lay the pages out again after a page setup.

#include "report/ReportDataSet.h"
#include "report/ReportDefinition.h"
#include "report/ReportDocument.h"

#include <QDialog>
#include <memory>

class QAction;
class QLabel;
class QPrinter;
class QPrintPreviewWidget;

class ReportPreview : public QDialog {
    Q_OBJECT
public:
    // Lays the pages out; throws ReportError when the definition does not
    // fit the data (a dataset or field it names is not offered).
    ReportPreview(ReportDefinition definition, ReportData reportData, QWidget* parent = nullptr);
    ~ReportPreview() override;

    // Opens a preview that deletes itself on close, modal over the application.
    static ReportPreview* open(ReportDefinition definition, ReportData reportData, QWidget* parent = nullptr);

    const ReportDocument& document() const { return m_document; }
    int pageCount() const;
    int currentPage() const; // 1-based
    void setCurrentPage(int page);
    double zoomFactor() const;

    // Writes the pages as they are laid out now; throws ReportError.
    void savePdf(const QString& path) const;

private:
    void buildToolBar();
    void prepare(const QPageLayout& layout);
    void paintRequested(QPrinter* printer);
    void updatePageInfo();
    void printClicked();
    void pageSetupClicked();
    void savePdfClicked();

    ReportDefinition m_definition;
    ReportData m_data;
    ReportDocument m_document;
    std::unique_ptr<QPrinter> m_printer;
    QPrintPreviewWidget* m_view = nullptr;
    QLabel* m_pageInfo = nullptr;
    QLabel* m_zoomInfo = nullptr;
};
