/*
 * Builds the dialog around one DataChain, whose dataset cdsVendas carries the report's fields, a
 * TOTAL aggregate and the MES and ANO parameters. Showing the dialog opens the current month.
 * Choosing a month or a year reopens the dataset through abrir, which takes the other half of the
 * period from the parameters already loaded. The total box follows every reset of the dataset.
 * Export writes the grid's model plus that total to a file chosen by the hook or by a save dialog.
 */
#include "reports/TfrmRelVendasPadrao.h"

#include "ui_TfrmRelVendasPadrao.h"

#include "session/Tdm.h"
#include "data/Clock.h"
#include "data/DataChain.h"
#include "reports/ExportTabela.h"
#include "reports/PeriodoFiltro.h"
#include "ui/DisplayFormat.h"
#include "ui/GridBinding.h"
#include "ui/MessageService.h"
#include "ui/WaitCursor.h"
#include "ui/WindowPlacement.h"

#include <QDir>
#include <QFileDialog>
#include <QShowEvent>
#include <QStandardPaths>

TfrmRelVendasPadrao::TfrmRelVendasPadrao(const DefinicaoRelatorio& definicao, QWidget* parent)
    : QDialog(parent), ui(new Ui::TfrmRelVendasPadrao), m_definicao(definicao)
{
    ui->setupUi(this);
    setWindowTitle(definicao.tituloJanela);
    ui->grpTitulo->setTitle(definicao.tituloGrupo);

    // Fields and the aggregate must exist before FormShow first opens the dataset; TOTAL becomes
    // SUM(TOTAL_PEDIDO) when campoTotal is TOTAL_PEDIDO.
    DataChain::make(this, dm->Conexao, QStringLiteral("Vendas"), definicao.sql)
        .assignTo(sqlVendas, dspVendas, cdsVendas, dtsVendas);
    for (const FieldDef& campo : definicao.campos)
        cdsVendas->defineField(campo);
    cdsVendas->addAggregate(QStringLiteral("TOTAL"), QStringLiteral("SUM(%1)").arg(definicao.campoTotal));

    m_grade = bindGrid(ui->dbCliente, dtsVendas, definicao.colunas);
    ui->dbCliente->setAccessibleName(definicao.tituloGrupo);
    // Every reset of the dataset refreshes the total box, not only the reloads that abrir starts.
    connect(cdsVendas, &ClientDataSet::dataReset, this, &TfrmRelVendasPadrao::mostrarTotal);

    m_periodo = new PeriodoFiltro(ui->cbMes, ui->cbAno, this);
    connect(m_periodo, &PeriodoFiltro::mesEscolhido, this,
            [this](int mes) { guarded(this, [this, mes] { cbMesChange(mes); }); });
    connect(m_periodo, &PeriodoFiltro::anoEscolhido, this,
            [this](int ano) { guarded(this, [this, ano] { cbAnoChange(ano); }); });
    connect(ui->btnExportar, &QPushButton::clicked, this, guardedHandler(this, &TfrmRelVendasPadrao::btnExportarClick));

    resize(1054, 660);
    setFixedFrame(this);
}

TfrmRelVendasPadrao::~TfrmRelVendasPadrao()
{
    delete ui;
}

void TfrmRelVendasPadrao::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as restoring a minimized window;
    // only a show requested by the program resets the period to today.
    if (!event->spontaneous())
        guarded(this, [this] { FormShow(); });
}

void TfrmRelVendasPadrao::FormShow()
{
    centerOnMainWindow(this);
    const QDate hoje = Clock::today();
    m_periodo->iniciar(hoje);
    abrir(hoje.month(), hoje.year());
}

void TfrmRelVendasPadrao::cbMesChange(int mes)
{
    // The year comes from the loaded parameters, so changing the month keeps the year of the rows
    // on screen.
    abrir(mes, int(cdsVendas->params().value(QStringLiteral("ANO")).toInt()));
}

void TfrmRelVendasPadrao::cbAnoChange(int ano)
{
    abrir(int(cdsVendas->params().value(QStringLiteral("MES")).toInt()), ano);
}

void TfrmRelVendasPadrao::abrir(int mes, int ano)
{
    WaitCursor espera;
    // Closing first makes the new parameters take effect when the dataset opens again.
    cdsVendas->close();
    cdsVendas->setParam(QStringLiteral("MES"), mes);
    cdsVendas->setParam(QStringLiteral("ANO"), ano);
    cdsVendas->open();
    mostrarTotal();
}

Decimal TfrmRelVendasPadrao::total() const
{
    // A closed dataset has no aggregate to read, so a default Decimal is returned.
    if (!cdsVendas->isActive())
        return {};
    return variantToDecimal(cdsVendas->aggregateValue(QStringLiteral("TOTAL")));
}

void TfrmRelVendasPadrao::mostrarTotal()
{
    ui->edtSaldoDevedor->setText(cdsVendas->isActive() ? moneyText(total()) : QString());
}

QPushButton* TfrmRelVendasPadrao::adicionarBotao(const QString& nome, const QString& texto)
{
    auto* botao = new QPushButton(texto, this);
    botao->setObjectName(nome);
    // Not auto-default, so pressing Enter in the dialog does not click it.
    botao->setAutoDefault(false);
    botao->setMinimumSize(ui->btnExportar->minimumSize());
    // Each added button goes right after Exportar, so a button added later sits before one added
    // earlier.
    ui->layRodape->insertWidget(ui->layRodape->indexOf(ui->btnExportar) + 1, botao);
    return botao;
}

int TfrmRelVendasPadrao::mesEscolhido() const
{
    return cdsVendas->params().value(QStringLiteral("MES")).toInt();
}

int TfrmRelVendasPadrao::anoEscolhido() const
{
    return cdsVendas->params().value(QStringLiteral("ANO")).toInt();
}

QString TfrmRelVendasPadrao::nomeProposto() const
{
    const QVariant ano = cdsVendas->params().value(QStringLiteral("ANO"));
    const QVariant mes = cdsVendas->params().value(QStringLiteral("MES"));
    // The year is padded to four digits and the month to two: stem "comissoes", year 987 and month
    // 3 give "comissoes-0987-03.xlsx".
    return QStringLiteral("%1-%2-%3.xlsx")
        .arg(m_definicao.nomeArquivo)
        .arg(ano.toInt(), 4, 10, QLatin1Char('0'))
        .arg(mes.toInt(), 2, 10, QLatin1Char('0'));
}

QString TfrmRelVendasPadrao::perguntarArquivo(const QString& proposto)
{
    QString pasta = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (pasta.isEmpty())
        pasta = QDir::homePath();
    QString filtro = QStringLiteral("Planilha do Excel (*.xlsx)");
    // The dialog writes the chosen filter back into filtro, which starts as the spreadsheet
    // filter.
    QString nome = QFileDialog::getSaveFileName(this, QStringLiteral("Exportar relatório"), QDir(pasta).filePath(proposto),
                                                QStringLiteral("Planilha do Excel (*.xlsx);;"
                                                               "CSV separado por ponto e vírgula (*.csv)"),
                                                &filtro);
    if (nome.isEmpty())
        return {};
    // The chosen kind decides when the name was typed without an extension.
    if (!nome.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive)
        && !nome.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive))
        nome += filtro.contains(QLatin1String("*.csv")) ? QStringLiteral(".csv") : QStringLiteral(".xlsx");
    return nome;
}

void TfrmRelVendasPadrao::btnExportarClick()
{
    // When the escolherArquivo hook is set, it replaces the dialog; either way an empty path
    // cancels with no message.
    const QString caminho = escolherArquivo ? escolherArquivo(nomeProposto()) : perguntarArquivo(nomeProposto());
    if (caminho.isEmpty())
        return;
    try {
        // The cursor guard lives inside the try block, so it is destroyed before either message
        // box appears.
        WaitCursor espera;
        exportarTabela(tabelaDaGrade(*m_grade->model(), m_definicao.campoTotal, total(), m_definicao.tituloGrupo),
                       caminho);
    } catch (const std::exception& e) {
        // The return skips the success message after a failed export.
        Msg::plain(QStringLiteral("Erro ao exportar o relatório: ") + Msg::errorText(e), this);
        return;
    }
    Msg::information(QStringLiteral("Relatório exportado para %1").arg(QDir::toNativeSeparators(caminho)), this);
}
