#include "reports/TfrmDashboard.h"

#include "ui_TfrmDashboard.h"

#include "session/Tdm.h"
#include "data/Clock.h"
#include "reports/DashboardConsultas.h"
#include "reports/DashboardGrafico.h"
#include "reports/PeriodoFiltro.h"
#include "ui/MessageService.h"
#include "ui/WaitCursor.h"
#include "ui/WindowPlacement.h"

#include <QHBoxLayout>
#include <QShowEvent>

namespace {

const QVector<FieldDef> CamposDia = {FieldDef::make("DIA", FieldType::Integer),
                                     FieldDef::make("TOTAL_VALOR", FieldType::Decimal, 0, true)};
const QVector<FieldDef> CamposTipo = {FieldDef::make("TIPO_RECEBIMENTO", FieldType::String, 50),
                                      FieldDef::make("TOTAL_VALOR", FieldType::Decimal, 0, true)};
const QVector<FieldDef> CamposCaixa = {FieldDef::make("DIA", FieldType::Integer),
                                       FieldDef::make("RECEBER", FieldType::Decimal),
                                       FieldDef::make("PAGAR", FieldType::Decimal)};

QVector<PontoDia> pontosDia(const ClientDataSet* cds)
{
    QVector<PontoDia> pontos;
    const int dia = cds->fieldIndex(QStringLiteral("DIA"));
    const int valor = cds->fieldIndex(QStringLiteral("TOTAL_VALOR"));
    for (int r = 0; r < cds->rowCount(); ++r)
        pontos.append({int(variantToInteger(cds->rowValue(r, dia))), variantToDecimal(cds->rowValue(r, valor))});
    return pontos;
}

const QVector<FieldDef> CamposProfissional = {FieldDef::make("PROFISSIONAL", FieldType::String, 200),
                                              FieldDef::make("TOTAL_VALOR", FieldType::Decimal, 0, true)};

QVector<FatiaTipo> fatias(const ClientDataSet* cds, const QString& campo = QStringLiteral("TIPO_RECEBIMENTO"))
{
    QVector<FatiaTipo> out;
    const int tipo = cds->fieldIndex(campo);
    const int valor = cds->fieldIndex(QStringLiteral("TOTAL_VALOR"));
    for (int r = 0; r < cds->rowCount(); ++r)
        out.append({cds->rowValue(r, tipo).toString(), variantToDecimal(cds->rowValue(r, valor))});
    return out;
}

QVector<PontoCaixa> pontosCaixa(const ClientDataSet* cds)
{
    QVector<PontoCaixa> out;
    const int dia = cds->fieldIndex(QStringLiteral("DIA"));
    const int receber = cds->fieldIndex(QStringLiteral("RECEBER"));
    const int pagar = cds->fieldIndex(QStringLiteral("PAGAR"));
    for (int r = 0; r < cds->rowCount(); ++r)
        out.append({int(variantToInteger(cds->rowValue(r, dia))), variantToDecimal(cds->rowValue(r, receber)),
                    variantToDecimal(cds->rowValue(r, pagar))});
    return out;
}

DashboardGrafico* colocar(QWidget* lugar, const char* nome, const QString& titulo, const QString& tituloLegenda)
{
    auto* grafico = new DashboardGrafico(titulo, tituloLegenda, lugar);
    grafico->setObjectName(QString::fromLatin1(nome));
    lugar->layout()->addWidget(grafico);
    return grafico;
}

} // namespace

TfrmDashboard::TfrmDashboard(QWidget* parent) : QDialog(parent), ui(new Ui::TfrmDashboard)
{
    ui->setupUi(this);

    ReceitaDiaria = criarCadeia(QStringLiteral("ReceitaDiaria"), DashboardConsultas::receitaDiaria(), CamposDia);
    ReceitasRecebimento =
        criarCadeia(QStringLiteral("ReceitasRecebimento"), DashboardConsultas::receitasRecebimento(), CamposTipo);
    DespesaDiaria = criarCadeia(QStringLiteral("DespesaDiaria"), DashboardConsultas::despesaDiaria(), CamposDia);
    DespesaPagamento = criarCadeia(QStringLiteral("DespesaPagamento"), DashboardConsultas::despesaPagamento(), CamposTipo);
    Caixa = criarCadeia(QStringLiteral("Caixa"), DashboardConsultas::caixa(), CamposCaixa);
    VendasDiaria = criarCadeia(QStringLiteral("VendasDiaria"), DashboardConsultas::vendasDiaria(), CamposDia);
    VendasProfissional =
        criarCadeia(QStringLiteral("VendasProfissional"), DashboardConsultas::vendasProfissional(), CamposProfissional);

    const QString diaValor = QStringLiteral("Dia / R$ Valor");
    m_receitaDiaria = colocar(ui->pnlReceitaDiaria, "chtReceitaDiaria", QStringLiteral("Diárias"), diaValor);
    m_receitasTipo = colocar(ui->pnlReceitasTipoPagamento, "chtReceitasTipoPagamento",
                             QStringLiteral("Tipos de Recebimento"), QStringLiteral("Tipo / R$ Valor"));
    m_despesaDiaria = colocar(ui->pnlDespesaDiaria, "chtDespesaDiaria", QStringLiteral("Diárias"), diaValor);
    m_despesaTipo = colocar(ui->pnlDespesaPagamento, "chtDespesaPagamento", QStringLiteral("Tipos de Pagamento"),
                            QStringLiteral("Tipo / R$ Valor"));
    m_vendasDiarias =
        colocar(ui->pnlVendasDiarias, "chtVendasDiarias", QStringLiteral("Vendas Diária"), QStringLiteral("Total Diário"));
    m_despesasReceitas = colocar(ui->pnlDespesasReceitas, "chtDespesasReceitas", QStringLiteral("Despesas Vs. Receitas"), {});

    auto* tsProfissionais = new QWidget(ui->pgGeral);
    tsProfissionais->setObjectName(QStringLiteral("tsProfissionais"));
    new QHBoxLayout(tsProfissionais);
    ui->pgGeral->addTab(tsProfissionais, QStringLiteral("Profissionais"));
    m_vendasProfissional = colocar(tsProfissionais, "chtVendasProfissional", QStringLiteral("Vendas por Profissional"),
                                   QStringLiteral("Profissional / R$ Valor"));

    m_periodo = new PeriodoFiltro(ui->cbMes, ui->cbAno, this);
    connect(m_periodo, &PeriodoFiltro::mesEscolhido, this,
            [this](int mes) { guarded(this, [this, mes] { cbMesChange(mes); }); });
    connect(m_periodo, &PeriodoFiltro::anoEscolhido, this,
            [this](int ano) { guarded(this, [this, ano] { cbAnoChange(ano); }); });

    ui->pgGeral->setCurrentWidget(ui->tsReceitas);
    resize(999, 811);
    setFixedFrame(this);
}

TfrmDashboard::~TfrmDashboard()
{
    delete ui;
}

TfrmDashboard::Cadeia TfrmDashboard::criarCadeia(const QString& nome, const QString& sql, const QVector<FieldDef>& campos)
{
    const DataChain c = DataChain::make(this, dm->Conexao, nome, sql);
    for (const FieldDef& f : campos)
        c.cds->defineField(f);
    return c;
}

void TfrmDashboard::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        guarded(this, [this] { FormShow(); });
}

void TfrmDashboard::FormShow()
{
    centerOnMainWindow(this);
    const QDate hoje = Clock::today();
    m_periodo->iniciar(hoje);
    carregar(hoje.month(), hoje.year());
    ui->pgGeral->setCurrentWidget(ui->tsReceitas);
}

void TfrmDashboard::cbMesChange(int mes)
{
    carregar(mes, m_periodo->ano());
}

void TfrmDashboard::cbAnoChange(int ano)
{
    carregar(m_periodo->mes(), ano);
}

// Every chart, on both tabs and below them, shows the period the filter shows.
void TfrmDashboard::carregar(int mes, int ano)
{
    WaitCursor espera;
    for (Cadeia* c : {&ReceitaDiaria, &ReceitasRecebimento, &DespesaDiaria, &DespesaPagamento, &VendasDiaria, &Caixa,
                      &VendasProfissional}) {
        c->cds->close();
        c->cds->setParam(QStringLiteral("MES"), mes);
        c->cds->setParam(QStringLiteral("ANO"), ano);
        c->cds->open();
        desenhar(*c);
    }
}

void TfrmDashboard::desenhar(const Cadeia& c)
{
    if (c.cds == ReceitaDiaria.cds)
        m_receitaDiaria->mostrarLinhaDiaria(pontosDia(c.cds), QStringLiteral("ReceitaDiaria"));
    else if (c.cds == ReceitasRecebimento.cds)
        m_receitasTipo->mostrarPizza(fatias(c.cds), QStringLiteral("ReceitasTipoPagamento"));
    else if (c.cds == DespesaDiaria.cds)
        m_despesaDiaria->mostrarLinhaDiaria(pontosDia(c.cds), QStringLiteral("DespesaDiaria"), corDespesa());
    else if (c.cds == DespesaPagamento.cds)
        m_despesaTipo->mostrarPizza(fatias(c.cds), QStringLiteral("DespesasTipoPagamento"));
    else if (c.cds == VendasDiaria.cds)
        m_vendasDiarias->mostrarBarrasDiarias(pontosDia(c.cds), QStringLiteral("VendasDiarias"));
    else if (c.cds == Caixa.cds)
        m_despesasReceitas->mostrarDespesasReceitas(pontosCaixa(c.cds));
    else if (c.cds == VendasProfissional.cds)
        m_vendasProfissional->mostrarPizza(fatias(c.cds, QStringLiteral("PROFISSIONAL")),
                                           QStringLiteral("VendasProfissional"));
}
