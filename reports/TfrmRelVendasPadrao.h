#pragma once
// Base of the monthly sales reports: the month and year filter, the grid of
// one query over the emitted orders of the chosen month, the grand total and
// "Exportar". Each report hands over only its query, its fields, its grid
// columns and the field its total sums.

#include "data/ClientDataSet.h"
#include "data/DataSource.h"
#include "data/Provider.h"
#include "data/SqlQuery.h"
#include "ui/DataSetTableModel.h"

#include <QDialog>
#include <functional>

class GridBinding;
class QPushButton;
class PeriodoFiltro;

namespace Ui {
class TfrmRelVendasPadrao;
}

struct DefinicaoRelatorio {
    QString tituloJanela;        // window caption
    QString tituloGrupo;         // caption of the top group
    QString sql;                 // with the parameters :MES and :ANO
    QVector<FieldDef> campos;
    QVector<GridColumn> colunas;
    QString campoTotal;          // value column that TOTAL sums
    QString nomeArquivo;         // stem of the proposed export name, e.g. "vendas-mensal"
};

class TfrmRelVendasPadrao : public QDialog {
    Q_OBJECT
public:
    ~TfrmRelVendasPadrao() override;

    SqlQuery* sqlVendas;
    Provider* dspVendas;
    ClientDataSet* cdsVendas;
    DataSource* dtsVendas;

    // The grand total, zero when the month has no rows.
    Decimal total() const;
    // Export name proposed for the period shown: "vendas-mensal-2026-12.xlsx".
    QString nomeProposto() const;

    // Asks where to export (given the proposed name); an empty answer cancels.
    // Tests put their own answer here.
    std::function<QString(const QString& proposto)> escolherArquivo;

protected:
    TfrmRelVendasPadrao(const DefinicaoRelatorio& definicao, QWidget* parent);

    // A further button of the bottom bar, after "Exportar".
    QPushButton* adicionarBotao(const QString& nome, const QString& texto);
    int mesEscolhido() const;
    int anoEscolhido() const;

    void showEvent(QShowEvent* event) override;
    void FormShow();
    void cbMesChange(int mes);
    void cbAnoChange(int ano);
    void btnExportarClick();

private:
    // Closes the cache, sets the period and opens it again.
    void abrir(int mes, int ano);
    void mostrarTotal();
    QString perguntarArquivo(const QString& proposto);

    Ui::TfrmRelVendasPadrao* ui;
    DefinicaoRelatorio m_definicao;
    GridBinding* m_grade = nullptr;
    PeriodoFiltro* m_periodo = nullptr;
};
