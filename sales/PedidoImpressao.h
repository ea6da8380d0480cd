#pragma once
// The printed order (a quote headed "ORÇAMENTO"): the template among the
// program's read-only files (beside the executable, or share/lumerio when
// installed), the four datasets it reads ("Pedido", "ItensPedido",
// "Cliente", "Empresa") and the preview. The template is read at every
// print, so an installer's change shows at once.

#include "report/ReportDataSet.h"
#include "report/ReportDefinition.h"

#include <QString>

class ClientDataSet;
class QWidget;
class ReportPreview;

namespace PedidoImpressao {

// The read-only folder + Report/Pedido.fr3, with the platform's separator.
QString caminhoModelo();
// Tests point the template's folder elsewhere; empty restores the program's.
void setPastaModelo(const QString& folder);

// The layout the build installs as the template, kept inside the program.
ReportDefinition definicaoPadrao();

// The caches as the report reads them, and the order's PIX code ("Pix").
ReportData dados(const ClientDataSet& pedido, const ClientDataSet& itens, const ClientDataSet& cliente,
                 const ClientDataSet& empresa);

// Reads the template and opens the preview. A missing template says
// "Arquivo de Impressão não encontrado."; one that cannot be read or used
// names the file and the line. Null when no preview opened.
ReportPreview* visualizar(const ReportData& dados, QWidget* parent);

} // namespace PedidoImpressao
