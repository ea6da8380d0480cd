#include "sales/TfrmLembretes.h"

#include "ui_TfrmLembretes.h"

#include "data/Clock.h"
#include "data/DbError.h"
#include "session/Tdm.h"
#include "ui/Accessibility.h"
#include "ui/GridBinding.h"
#include "ui/MessageService.h"
#include "ui/WindowPlacement.h"

#include <QHeaderView>
#include <QShowEvent>
#include <QSignalBlocker>

namespace {
const QColor kEnviado(0xF0FFF0);
const QColor kInvalido(0xF08080);
} // namespace

TfrmLembretes::TfrmLembretes(QWidget* parent) : QDialog(parent), ui(new Ui::TfrmLembretes)
{
    ui->setupUi(this);
    QTableWidget* grid = ui->dbLembretes;
    setUpGridView(grid);
    grid->setColumnCount(NumColunas);
    grid->setHorizontalHeaderLabels({QStringLiteral("MARCAR"), QStringLiteral("HORÁRIO"), QStringLiteral("CLIENTE"),
                                     QStringLiteral("TELEFONE"), QStringLiteral("LEMBRETE"), QString()});
    const int widths[NumColunas] = {70, 80, 210, 130, 330, 90};
    for (int c = 0; c < NumColunas; ++c)
        grid->setColumnWidth(c, widths[c]);
    grid->horizontalHeader()->setSectionResizeMode(ColSituacao, QHeaderView::Stretch);
    grid->verticalHeader()->setDefaultSectionSize(30);

    ui->lblCampos->setText(QStringLiteral("Campos que o modelo pode usar: %1.")
                               .arg(Lembrete::camposConhecidos().join(QStringLiteral(", "))));
    for (QPushButton* b : findChildren<QPushButton*>()) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    {
        const QSignalBlocker quiet(ui->edtDia);
        ui->edtDia->setDate(Lembrete::proximoDiaDeExpediente(Clock::today(), [](const QDate& d) {
            return AgendaLembretes::diaTemAgendamentos(*dm->Conexao, d);
        }));
    }
    ui->memoModelo->setPlainText(AgendaLembretes::modelo(*dm->Conexao, dm->ID_empresa_Logada));
    m_empresa = AgendaLembretes::empresa(*dm->Conexao, dm->ID_empresa_Logada);

    connect(ui->edtDia, &QDateEdit::dateChanged, this, guardedHandler(this, &TfrmLembretes::edtDiaChange));
    connect(grid, &QTableWidget::currentCellChanged, this,
            guardedHandler(this, &TfrmLembretes::dbLembretesCurrentRowChange));
    connect(ui->memoModelo, &QPlainTextEdit::textChanged, this,
            guardedHandler(this, &TfrmLembretes::dbLembretesCurrentRowChange));
    connect(ui->btnEnviarMarcados, &QPushButton::clicked, this,
            guardedHandler(this, &TfrmLembretes::btnEnviarMarcadosClick));
    connect(ui->btnSalvarModelo, &QPushButton::clicked, this, guardedHandler(this, &TfrmLembretes::btnSalvarModeloClick));
    connect(ui->btnModeloPadrao, &QPushButton::clicked, this, guardedHandler(this, &TfrmLembretes::btnModeloPadraoClick));
    connect(ui->btnFechar, &QPushButton::clicked, this, &QDialog::reject);

    carregar();
    setFixedFrame(this);
}

TfrmLembretes::~TfrmLembretes()
{
    delete ui;
}

void TfrmLembretes::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        centerOnMainWindow(this);
}

void TfrmLembretes::edtDiaChange()
{
    carregar();
}

void TfrmLembretes::carregar()
{
    m_linhas = AgendaLembretes::doDia(*dm->Conexao, ui->edtDia->date());
    QTableWidget* grid = ui->dbLembretes;
    grid->clearContents();
    grid->setRowCount(int(m_linhas.size()));
    int invalidos = 0;
    for (int row = 0; row < m_linhas.size(); ++row) {
        if (AgendaLembretes::meioDe(m_linhas[row]) == AgendaLembretes::Meio::Nenhum)
            ++invalidos;
        mostrarLinha(row);
    }
    const QString dia = QLocale().toString(ui->edtDia->date(), QLocale::ShortFormat);
    ui->lblResumo->setText(m_linhas.isEmpty()
                               ? QStringLiteral("Nenhum agendamento em %1.").arg(dia)
                               : QStringLiteral("%1 agendamento(s) em %2%3.")
                                     .arg(m_linhas.size())
                                     .arg(dia, invalidos ? QStringLiteral("; %1 sem telefone válido").arg(invalidos)
                                                         : QString()));
    if (!m_linhas.isEmpty())
        grid->setCurrentCell(0, ColCliente);
    dbLembretesCurrentRowChange();
}

void TfrmLembretes::mostrarLinha(int row)
{
    const AgendaLembretes::Linha& l = m_linhas[row];
    const AgendaLembretes::Meio meio = AgendaLembretes::meioDe(l);
    QTableWidget* grid = ui->dbLembretes;

    auto* marcar = new QTableWidgetItem;
    // Ready to go unless it went out already or has nowhere to go.
    if (meio == AgendaLembretes::Meio::Nenhum)
        marcar->setFlags(Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    else
        marcar->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    marcar->setCheckState(meio != AgendaLembretes::Meio::Nenhum && !l.enviado() ? Qt::Checked : Qt::Unchecked);
    grid->setItem(row, ColMarcar, marcar);

    // A number as typed may be anything: the list shows its start.
    const QString telefone = Lembrete::telefoneLegivel(l.ddd, l.telefone).left(40);
    const QStringList texts = {QString(), l.hora.toString(QStringLiteral("HH:mm")), l.cliente, telefone,
                               AgendaLembretes::situacao(l)};
    for (int c = ColHora; c <= ColSituacao; ++c) {
        auto* item = new QTableWidgetItem(texts[c]);
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        if (l.enviado())
            item->setBackground(kEnviado);
        else if (meio == AgendaLembretes::Meio::Nenhum && c == ColSituacao)
            item->setBackground(kInvalido);
        grid->setItem(row, c, item);
    }

    auto* enviar = new QPushButton(meio == AgendaLembretes::Meio::Email ? QStringLiteral("E-mail")
                                                                       : QStringLiteral("Enviar"));
    enviar->setObjectName(QStringLiteral("btnEnviar%1").arg(row));
    enviar->setAutoDefault(false);
    enviar->setEnabled(meio != AgendaLembretes::Meio::Nenhum);
    setAccessibleCaption(enviar, QStringLiteral("%1 lembrete de %2 às %3")
                                     .arg(enviar->text(), l.cliente, l.hora.toString(QStringLiteral("HH:mm"))));
    connect(enviar, &QPushButton::clicked, this, [this, row] { guarded(this, [this, row] { btnEnviarClick(row); }); });
    grid->setCellWidget(row, ColEnviar, enviar);
}

void TfrmLembretes::dbLembretesCurrentRowChange()
{
    const int row = ui->dbLembretes->currentRow();
    if (row < 0 || row >= m_linhas.size()) {
        ui->memoPrevia->clear();
        return;
    }
    ui->memoPrevia->setPlainText(Lembrete::preencherModelo(ui->memoModelo->toPlainText(),
                                                           AgendaLembretes::campos(m_linhas[row], m_empresa)));
}

bool TfrmLembretes::enviarLinha(int row, bool jaPerguntado)
{
    if (!AgendaLembretes::enviar(*dm->Conexao, m_linhas[row], ui->memoModelo->toPlainText(), m_empresa, this,
                                 jaPerguntado))
        return false;
    // The row as stored now: sent, and when.
    if (const auto agora = AgendaLembretes::doAgendamento(*dm->Conexao, m_linhas[row].idAgenda))
        m_linhas[row] = *agora;
    mostrarLinha(row);
    ui->dbLembretes->item(row, ColMarcar)->setCheckState(Qt::Unchecked);
    return true;
}

void TfrmLembretes::btnEnviarClick(int row)
{
    if (row >= 0 && row < m_linhas.size())
        enviarLinha(row, false);
}

void TfrmLembretes::btnEnviarMarcadosClick()
{
    QVector<int> marcadas;
    int jaEnviadas = 0;
    for (int row = 0; row < m_linhas.size(); ++row)
        if (ui->dbLembretes->item(row, ColMarcar)->checkState() == Qt::Checked
            && AgendaLembretes::meioDe(m_linhas[row]) != AgendaLembretes::Meio::Nenhum) {
            marcadas.append(row);
            jaEnviadas += m_linhas[row].enviado() ? 1 : 0;
        }
    if (marcadas.isEmpty()) {
        Msg::information(QStringLiteral("Marque os agendamentos que devem receber o lembrete."), this);
        return;
    }
    // One question for all: the ones already sent go again, or stay out.
    const bool reenviar = jaEnviadas > 0
                          && Msg::confirm(QStringLiteral("%1 dos lembretes marcados já foram enviados. Deseja enviá-los "
                                                         "de novo?")
                                              .arg(jaEnviadas),
                                          this);
    int enviados = 0;
    for (int row : marcadas) {
        if (m_linhas[row].enviado() && !reenviar)
            continue;
        if (!enviarLinha(row, true))
            break; // said why; the rest stay marked for another try
        ++enviados;
    }
    ui->lblResumo->setText(QStringLiteral("%1 lembrete(s) enviado(s).").arg(enviados));
}

void TfrmLembretes::btnSalvarModeloClick()
{
    const QString texto = ui->memoModelo->toPlainText();
    if (texto.trimmed().isEmpty()) {
        Msg::information(QStringLiteral("Escreva o texto do lembrete antes de salvar."), this);
        ui->memoModelo->setFocus();
        return;
    }
    try {
        AgendaLembretes::salvarModelo(*dm->Conexao, dm->ID_empresa_Logada, texto);
    } catch (const DbError& e) {
        Msg::plain(QStringLiteral("Erro ao salvar o modelo: ") + e.message(), this);
        ui->memoModelo->setFocus();
        return;
    }
    ui->lblModeloSalvo->setText(QStringLiteral("Modelo salvo às %1.").arg(Clock::time().toString(QStringLiteral("HH:mm"))));
    const QStringList desconhecidos = Lembrete::camposDesconhecidos(texto);
    if (!desconhecidos.isEmpty())
        Msg::information(QStringLiteral("Modelo salvo. Estes campos não são conhecidos e vão na mensagem como foram "
                                        "digitados: %1.\nCampos que o modelo pode usar: %2.")
                             .arg(desconhecidos.join(QStringLiteral(", ")),
                                  Lembrete::camposConhecidos().join(QStringLiteral(", "))),
                         this);
}

void TfrmLembretes::btnModeloPadraoClick()
{
    ui->memoModelo->setPlainText(Lembrete::modeloPadrao());
}
