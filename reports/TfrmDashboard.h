#pragma once
// One month of business in charts: income and expenses per day and per
// payment type (one tab each), sales per day, and receipts against payments.
// Changing the month or the year reloads every chart, so each tab always
// shows the period the filter shows.

#include "data/ClientDataSet.h"
#include "data/DataChain.h"
#include "data/DataSource.h"
#include "data/Provider.h"
#include "data/SqlQuery.h"

#include <QDialog>

class DashboardGrafico;
class PeriodoFiltro;

namespace Ui {
class TfrmDashboard;
}

class TfrmDashboard : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDashboard(QWidget* parent = nullptr);
    ~TfrmDashboard() override;

    using Cadeia = DataChain;
    Cadeia ReceitaDiaria, ReceitasRecebimento, DespesaDiaria, DespesaPagamento, Caixa, VendasDiaria;
    // The month's sales per professional, on the tab "Profissionais".
    Cadeia VendasProfissional;

    ClientDataSet* cdsReceitaDiaria() const { return ReceitaDiaria.cds; }
    ClientDataSet* cdsReceitasRecebimento() const { return ReceitasRecebimento.cds; }
    ClientDataSet* cdsDespesaDiaria() const { return DespesaDiaria.cds; }
    ClientDataSet* cdsDespesaPagamento() const { return DespesaPagamento.cds; }
    ClientDataSet* cdsCaixa() const { return Caixa.cds; }
    ClientDataSet* cdsVendasDiaria() const { return VendasDiaria.cds; }
    ClientDataSet* cdsVendasProfissional() const { return VendasProfissional.cds; }

protected:
    void showEvent(QShowEvent* event) override;
    void FormShow();
    void cbMesChange(int mes);
    void cbAnoChange(int ano);

private:
    Cadeia criarCadeia(const QString& nome, const QString& sql, const QVector<FieldDef>& campos);
    // Reopens the six caches for one month.
    void carregar(int mes, int ano);
    void desenhar(const Cadeia& cadeia);

    Ui::TfrmDashboard* ui;
    PeriodoFiltro* m_periodo = nullptr;
    DashboardGrafico* m_receitaDiaria = nullptr;
    DashboardGrafico* m_receitasTipo = nullptr;
    DashboardGrafico* m_despesaDiaria = nullptr;
    DashboardGrafico* m_despesaTipo = nullptr;
    DashboardGrafico* m_vendasDiarias = nullptr;
    DashboardGrafico* m_despesasReceitas = nullptr;
    DashboardGrafico* m_vendasProfissional = nullptr;
};
