#pragma once
// The cash-flow window: the whole ledger with its running balance, the cash
// balance and what falls due today, narrowed by means of payment, company or
// invoice, with the settlement, reversal and account of a row opened in the
// accounts window. One shared instance for the whole run, created hidden at
// start; its one-second timer keeps the figures fresh, hidden or not.

#include "data/Decimal.h"
#include "ui/RowStyle.h"

#include <QDialog>
#include <QPointer>
#include <optional>

namespace Ui {
class TfrmFluxoCaixa;
}
class ClientDataSet;
class DataSource;
class FluxoCaixaProvider;
class GridBinding;
class SqlQuery;
class QTimer;
struct FluxoCaixaFiguras;

class TfrmFluxoCaixa : public QDialog {
    Q_OBJECT
public:
    explicit TfrmFluxoCaixa(QWidget* parent = nullptr);
    ~TfrmFluxoCaixa() override;

    // The list chain: the query keeps the text of what the provider reads.
    SqlQuery* sqlFluxoCaixa;
    FluxoCaixaProvider* dspFluxoCaixa;
    ClientDataSet* cdsFluxoCaixa;
    DataSource* dtsFluxoCaixa;
    QTimer* Timer1;

    // Re-reads the whole ledger when the list is open and not empty (the
    // accounts windows ask for it after a deletion, settlement or reversal).
    void atualizarLista();

    // Handlers, public so that tests can drive them as the events would.
    void Timer1Timer();
    void cbTipoRecebimentoChange();
    void edtBuscaFaturaExit();
    void edtBuscaEmpresaExit();
    void btnLimparFiltrosClick();
    void btnReceberClick();
    void btnImprimirClick();
    void dbGridFluxoCaixaDblClick();
    void cdsFluxoCaixaAfterScroll();
    RowState dbGridFluxoCaixaDrawColumnCell(int row) const;
    RowStyle estiloCelula(int row, const QString& field) const;

    // The means of payment the balance and the last list load follow; none
    // for the whole ledger.
    const std::optional<QString>& tipoEscolhido() const { return m_tipoEscolhido; }
    // A tick failed since the figures were last written.
    bool figurasDesatualizadas() const;
    // The preview "Imprimir" opened last (tests).
    QDialog* previewAberto() const { return m_preview; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void criarDataSets();
    void ligarControles();
    void abrirLista(const std::optional<QString>& tipo);
    void posicionarNaSemana();
    void escreverFiguras(const FluxoCaixaFiguras& figuras);
    void marcarDesatualizado(const QString& motivo);
    QString texto(const char* field) const;
    // A row is shown and belongs to an account; says so when it does not.
    bool linhaComConta();

    Ui::TfrmFluxoCaixa* ui;
    GridBinding* m_grid = nullptr;
    std::optional<QString> m_tipoEscolhido;
    bool m_emTique = false;
    bool m_falhaReportada = false;
    bool m_recarregarAoMostrar = true;
    // The search in force, for the printout's heading (null: none).
    QString m_buscaEmpresa, m_buscaFatura;
    QPointer<QDialog> m_preview;
};

extern TfrmFluxoCaixa* frmFluxoCaixa;
