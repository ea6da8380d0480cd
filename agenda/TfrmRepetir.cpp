#include "agenda/TfrmRepetir.h"

#include "ui_TfrmRepetir.h"

#include "data/Clock.h"
#include "data/DbError.h"
#include "session/Tdm.h"
#include "ui/Accessibility.h"
#include "ui/GridBinding.h"
#include "ui/MessageService.h"
#include "ui/WindowPlacement.h"

#include <QHeaderView>
#include <QLocale>
#include <QShowEvent>
#include <QSignalBlocker>
#include <algorithm>

namespace {

QColor corDa(AgendaSerie::Situacao s)
{
    switch (s) {
    case AgendaSerie::Situacao::Livre: return QColor(0xF0FFF0);
    case AgendaSerie::Situacao::Ocupada: return QColor(0xF08080);
    case AgendaSerie::Situacao::EsteAgendamento: return QColor(0xFFFFE0);
    case AgendaSerie::Situacao::Passada:
    case AgendaSerie::Situacao::SemHorario: break;
    }
    return QColor(0xDCDCDC);
}

QString dataCurta(const QDate& d)
{
    return QLocale().toString(d, QLocale::ShortFormat);
}

} // namespace

TfrmRepetir::TfrmRepetir(const AgendaSerie::Base& base, QWidget* parent)
    : QDialog(parent), ui(new Ui::TfrmRepetir), m_base(base)
{
    ui->setupUi(this);
    setModal(true);
    ui->cbFrequencia->addItems(repeticaoCaptions());
    setAccessibleCaption(ui->edtVezes, ui->rbVezes->text());
    setAccessibleCaption(ui->edtAte, ui->rbAte->text());
    ui->edtAte->setMinimumDate(base.data);
    ui->edtAte->setDate(base.data.addMonths(3));
    ui->lblAgendamento->setText(QStringLiteral("Repetir o agendamento de %1, %2, %3 às %4.")
                                    .arg(base.cliente.isEmpty() ? QStringLiteral("(sem cliente)") : base.cliente,
                                         QLocale().dayName(base.data.dayOfWeek()), dataCurta(base.data),
                                         base.hora.toString(QStringLiteral("HH:mm"))));

    QTableWidget* grid = ui->dbPrevia;
    setUpGridView(grid);
    grid->setColumnCount(NumColunas);
    grid->setHorizontalHeaderLabels({QStringLiteral("AGENDAR"), QStringLiteral("DATA"), QStringLiteral("DIA"),
                                     QStringLiteral("HORÁRIO"), QStringLiteral("SITUAÇÃO")});
    grid->setColumnWidth(ColAgendar, 80);
    grid->setColumnWidth(ColData, 100);
    grid->setColumnWidth(ColDia, 130);
    grid->setColumnWidth(ColHora, 80);
    grid->horizontalHeader()->setStretchLastSection(true);

    for (QPushButton* b : findChildren<QPushButton*>()) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    const auto refresh = [this] { guarded(this, [this] { atualizarPrevia(); }); };
    connect(ui->cbFrequencia, &QComboBox::currentIndexChanged, this, refresh);
    connect(ui->rbVezes, &QRadioButton::toggled, this, refresh);
    connect(ui->edtVezes, &QSpinBox::valueChanged, this, refresh);
    connect(ui->edtAte, &QDateEdit::dateChanged, this, refresh);
    // A tick cleared or set again: the summary and the button follow.
    connect(grid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        const int row = item->row();
        if (item->column() != ColAgendar || row >= m_previa.size())
            return;
        if (item->checkState() == Qt::Checked)
            m_deixadas.remove(m_previa[row].data);
        else
            m_deixadas.insert(m_previa[row].data);
        mostrarResumo();
    });
    connect(ui->btnAgendar, &QPushButton::clicked, this, guardedHandler(this, &TfrmRepetir::btnAgendarClick));
    connect(ui->btnCancelar, &QPushButton::clicked, this, &QDialog::reject);

    atualizarPrevia();
    setFixedFrame(this);
}

TfrmRepetir::~TfrmRepetir()
{
    delete ui;
}

void TfrmRepetir::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        centerOnMainWindow(this);
}

void TfrmRepetir::atualizarPrevia()
{
    const auto repeticao = Repeticao(std::clamp(ui->cbFrequencia->currentIndex(), 0, 3));
    const int vezes = ui->edtVezes->value();
    const QDate ate = ui->rbAte->isChecked() ? ui->edtAte->date() : QDate();
    ui->edtVezes->setEnabled(!ui->rbAte->isChecked());
    ui->edtAte->setEnabled(ui->rbAte->isChecked());
    const QVector<QDate> datas = datasDaSerie(m_base.data, repeticao, vezes, ate);
    m_cortada = serieCortada(m_base.data, repeticao, vezes, ate);
    m_previa = AgendaSerie::previa(*dm->Conexao, m_base, datas, Clock::now());
    mostrarPrevia();
}

void TfrmRepetir::mostrarPrevia()
{
    QTableWidget* grid = ui->dbPrevia;
    const QSignalBlocker quiet(grid);
    grid->clearContents();
    grid->setRowCount(int(m_previa.size()));
    for (int row = 0; row < m_previa.size(); ++row) {
        const AgendaSerie::ItemPrevia& item = m_previa[row];
        const bool livre = item.situacao == AgendaSerie::Situacao::Livre;
        const QStringList texts = {QString(), dataCurta(item.data), QLocale().dayName(item.data.dayOfWeek()),
                                   m_base.hora.toString(QStringLiteral("HH:mm")), AgendaSerie::textoSituacao(item)};
        for (int c = 0; c < NumColunas; ++c) {
            auto* cell = new QTableWidgetItem(texts[c]);
            cell->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
            cell->setBackground(corDa(item.situacao));
            QFont f = cell->font();
            f.setBold(item.situacao == AgendaSerie::Situacao::EsteAgendamento
                      || (c == ColDia && item.data.dayOfWeek() != m_base.data.dayOfWeek()));
            f.setStrikeOut(!livre && item.situacao != AgendaSerie::Situacao::EsteAgendamento);
            cell->setFont(f);
            if (c == ColDia && item.data.dayOfWeek() == Qt::Sunday)
                cell->setForeground(QColor(0xB22222));
            grid->setItem(row, c, cell);
        }
        // Only a free date can be booked, and each one can be left out.
        QTableWidgetItem* agendar = grid->item(row, ColAgendar);
        if (livre) {
            agendar->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            agendar->setCheckState(m_deixadas.contains(item.data) ? Qt::Unchecked : Qt::Checked);
        }
        agendar->setData(Qt::AccessibleTextRole,
                         QStringLiteral("%1 %2").arg(livre ? QStringLiteral("Agendar") : QStringLiteral("Não agenda"),
                                                     dataCurta(item.data)));
    }
    mostrarResumo();
}

QSet<QDate> TfrmRepetir::deixadas() const
{
    QSet<QDate> out;
    for (const AgendaSerie::ItemPrevia& item : m_previa)
        if (item.situacao == AgendaSerie::Situacao::Livre && m_deixadas.contains(item.data))
            out.insert(item.data);
    return out;
}

void TfrmRepetir::mostrarResumo()
{
    int ocupadas = 0;
    int foraDoHorario = 0;
    for (const AgendaSerie::ItemPrevia& item : std::as_const(m_previa)) {
        ocupadas += item.situacao == AgendaSerie::Situacao::Ocupada ? 1 : 0;
        foraDoHorario += item.situacao == AgendaSerie::Situacao::Passada
                                 || item.situacao == AgendaSerie::Situacao::SemHorario
                             ? 1
                             : 0;
    }
    const int deixadasFora = int(deixadas().size());
    const int livres = AgendaSerie::livres(m_previa) - deixadasFora;
    QString resumo = QStringLiteral("%1 data(s): %2 livre(s) para agendar").arg(m_previa.size()).arg(livres);
    if (deixadasFora)
        resumo += QStringLiteral(", %1 deixada(s) de fora").arg(deixadasFora);
    if (ocupadas)
        resumo += QStringLiteral(", %1 ocupada(s)").arg(ocupadas);
    if (foraDoHorario)
        resumo += QStringLiteral(", %1 passada(s) ou sem o horário").arg(foraDoHorario);
    resumo += QLatin1Char('.');
    if (m_cortada)
        resumo += QStringLiteral(" A repetição vai até %1 datas de uma vez.").arg(kMaxRepeticoes);
    ui->lblResumo->setText(resumo);
    ui->btnAgendar->setEnabled(livres > 0);
}

void TfrmRepetir::btnAgendarClick()
{
    const QSet<QDate> foraDaSerie = deixadas();
    if (AgendaSerie::livres(m_previa) - foraDaSerie.size() <= 0) {
        Msg::information(QStringLiteral("Nenhuma data livre para agendar."), this);
        return;
    }
    AgendaSerie::Resultado r;
    try {
        r = AgendaSerie::agendarLivres(*dm->Conexao, m_base, m_previa, Clock::now(), dm->ID_empresa_Logada,
                                       dm->ID_Usuario_Logado,
                                       [] { return dm->GerarNovoID(QStringLiteral("GEN_AGENDA_ID")); },
                                       foraDaSerie);
    } catch (const DbError& e) {
        Msg::plain(QStringLiteral("Erro ao agendar a repetição: ") + e.message() + QStringLiteral("\nNada foi gravado."),
                   this);
        return;
    }
    if (r.mudou) {
        // Booked elsewhere meanwhile: nothing written; the user sees why.
        QStringList mudaram;
        for (int i = 0; i < r.mudou->size() && i < m_previa.size(); ++i)
            if (!((*r.mudou)[i] == m_previa[i]) && !foraDaSerie.contains(m_previa[i].data))
                mudaram << dataCurta((*r.mudou)[i].data);
        m_previa = *r.mudou;
        mostrarPrevia();
        Msg::information(QStringLiteral("Enquanto a prévia estava aberta, a agenda mudou em: %1. Nada foi gravado; a "
                                        "prévia foi atualizada. Confira e clique em \"Agendar Livres\" de novo.")
                             .arg(mudaram.join(QStringLiteral(", "))),
                         this);
        return;
    }
    m_agendados = r.agendados;
    Msg::information(QStringLiteral("%1 agendamento(s) criado(s) para %2.").arg(r.agendados).arg(m_base.cliente), this);
    accept();
}
