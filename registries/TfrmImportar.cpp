#include "registries/TfrmImportar.h"
#include "ui_TfrmImportar.h"

#include "import/GravacaoImportacao.h"
#include "import/LeitorArquivo.h"
#include "import/LeitorXlsx.h"
#include "registries/ModeloPreviaImportacao.h"
#include "reports/ExportTabela.h"
#include "agenda/LembreteRegras.h"
#include "session/Tdm.h"
#include "ui/MessageService.h"
#include "ui/WaitCursor.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>

using namespace Importacao;

namespace {

QString legivel(int n)
{
    return numeroLegivel(n);
}

// Keeps a flag up while a piece of work runs, whatever way it ends.
struct Ocupado {
    bool& flag;
    explicit Ocupado(bool& f) : flag(f) { flag = true; }
    ~Ocupado() { flag = false; }
};

} // namespace

TfrmImportar::TfrmImportar(QWidget* parent, Cadastro inicial) : QDialog(parent), ui(new Ui::TfrmImportar)
{
    setObjectName(QStringLiteral("frmImportar"));
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    ligarSinais();
    ui->cbCadastro->setCurrentIndex(int(inicial));
    atualizarBotoes();
    atualizarDesfazer();
}

TfrmImportar::~TfrmImportar() = default;

void TfrmImportar::ligarSinais()
{
    // The file's columns share the width; the preview's fit their texts.
    ui->gridColunas->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_modelo = new ModeloPreviaImportacao(this);
    ui->gridPrevia->setModel(m_modelo);

    connect(ui->btnEscolher, &QPushButton::clicked, this, guardedHandler(this, &TfrmImportar::btnEscolherClick));
    connect(ui->btnLer, &QPushButton::clicked, this, guardedHandler(this, &TfrmImportar::btnLerClick));
    connect(ui->edtArquivo, &QLineEdit::returnPressed, this, guardedHandler(this, &TfrmImportar::btnLerClick));
    connect(ui->cbCadastro, &QComboBox::currentIndexChanged, this, guardedHandler(this, &TfrmImportar::cbCadastroChange));
    connect(ui->btnImportar, &QPushButton::clicked, this, guardedHandler(this, &TfrmImportar::btnImportarClick));
    connect(ui->btnSalvarErros, &QPushButton::clicked, this, guardedHandler(this, &TfrmImportar::btnSalvarErrosClick));
    connect(ui->btnDesfazer, &QPushButton::clicked, this, guardedHandler(this, &TfrmImportar::btnDesfazerClick));
    connect(ui->btnCancelar, &QPushButton::clicked, this, [this] { btnCancelarClick(); });
    connect(ui->btnFechar, &QPushButton::clicked, this, &QDialog::close);
}

Cadastro TfrmImportar::cadastro() const
{
    return Cadastro(qBound(0, ui->cbCadastro->currentIndex(), 2));
}

bool TfrmImportar::cancelado()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return m_cancelar;
}

void TfrmImportar::btnEscolherClick()
{
    const QString caminho = QFileDialog::getOpenFileName(
        this, QStringLiteral("Escolher arquivo"), QFileInfo(ui->edtArquivo->text()).absolutePath(),
        QStringLiteral("Planilhas e contatos (*.csv *.txt *.xlsx *.vcf);;Todos os arquivos (*)"));
    if (caminho.isEmpty())
        return;
    ui->edtArquivo->setText(caminho);
    ui->cbPlanilha->clear();
    abrirArquivo(caminho);
}

void TfrmImportar::btnLerClick()
{
    abrirArquivo(ui->edtArquivo->text().trimmed());
}

void TfrmImportar::abrirArquivo(const QString& caminho)
{
    if (m_ocupado)
        return;
    if (caminho.isEmpty()) {
        Msg::information(QStringLiteral("Escolha o arquivo a importar."), this);
        ui->edtArquivo->setFocus();
        return;
    }
    if (ui->edtArquivo->text() != caminho)
        ui->edtArquivo->setText(caminho);
    if (!lerTabela(caminho))
        return;
    ui->pbProgresso->setValue(1000);
    ui->lblFormato->setText(m_tabela.formato);
    m_mapa = adivinharMapa(cadastro(), m_tabela.cabecalho);
    mostrarColunas();
    analisarDeNovo();
}

bool TfrmImportar::lerTabela(const QString& caminho)
{
    const Ocupado ocupado(m_ocupado);
    m_cancelar = false;
    atualizarBotoes();
    m_tabela = {};
    m_previa = {};
    m_modelo->limpar();
    try {
        if (tipoDoArquivo(caminho) == TipoArquivo::Xlsx && (caminho != m_caminho || ui->cbPlanilha->count() == 0)) {
            const QSignalBlocker bloqueio(ui->cbPlanilha);
            ui->cbPlanilha->clear();
            ui->cbPlanilha->addItems(planilhasXlsx(caminho));
        } else if (tipoDoArquivo(caminho) != TipoArquivo::Xlsx) {
            ui->cbPlanilha->clear();
        }
        AcompanhamentoLeitura a;
        a.cancelado = [this] { return cancelado(); };
        a.progresso = [this](double f) { ui->pbProgresso->setValue(int(f * 1000)); };
        m_caminho = caminho;
        m_tabela = lerArquivo(caminho, ui->cbPlanilha->currentText(),
                              [](const QString& t) { return !Lembrete::normalizarTelefone({}, t).isEmpty(); }, a);
        m_existentes = lerExistentes(cadastro(), *dm->Conexao);
        return true;
    } catch (const LeituraCancelada&) {
        m_tabela = {};
        ui->pbProgresso->setValue(0);
        ui->lblContagem->setText(QStringLiteral("Leitura cancelada."));
        mostrarColunas();
        m_ocupado = false;
        atualizarBotoes();
        return false;
    } catch (const ErroLeitura& e) {
        m_tabela = {};
        ui->pbProgresso->setValue(0);
        ui->lblContagem->clear();
        mostrarColunas();
        m_ocupado = false;
        atualizarBotoes();
        Msg::warning(e.mensagem(), this);
        return false;
    }
}

void TfrmImportar::mostrarColunas()
{
    ui->gridColunas->setRowCount(0);
    const QVector<CampoDestino>& campos = camposDoCadastro(cadastro());
    ui->gridColunas->setRowCount(int(m_tabela.cabecalho.size()));
    for (int i = 0; i < m_tabela.cabecalho.size(); ++i) {
        QString exemplo = m_tabela.linhas.isEmpty() ? QString() : m_tabela.linhas.first().celulas.value(i);
        auto* item = new QTableWidgetItem(m_tabela.cabecalho[i].left(60));
        item->setToolTip(exemplo.isEmpty() ? QString() : QStringLiteral("Ex.: ") + exemplo.left(80));
        ui->gridColunas->setItem(i, 0, item);
        auto* combo = new QComboBox(ui->gridColunas);
        combo->setAccessibleName(QStringLiteral("Campo da coluna ") + m_tabela.cabecalho[i].left(60));
        combo->addItem(QStringLiteral("Ignorar"), QString());
        for (const CampoDestino& c : campos)
            combo->addItem(c.titulo, c.nome);
        combo->setCurrentIndex(qMax(0, combo->findData(m_mapa.value(i))));
        connect(combo, &QComboBox::currentIndexChanged, this,
                [this, i](int indice) { guarded(this, [&] { campoDaColunaChange(i, indice); }); });
        ui->gridColunas->setCellWidget(i, 1, combo);
    }
}

void TfrmImportar::campoDaColunaChange(int coluna, int indice)
{
    auto* combo = qobject_cast<QComboBox*>(ui->gridColunas->cellWidget(coluna, 1));
    if (!combo || coluna >= m_mapa.size())
        return;
    const QString campo = combo->itemData(indice).toString();
    // A field takes one column: the column that had it goes back to "Ignorar".
    if (!campo.isEmpty())
        for (int i = 0; i < m_mapa.size(); ++i)
            if (i != coluna && m_mapa[i] == campo) {
                m_mapa[i].clear();
                if (auto* outro = qobject_cast<QComboBox*>(ui->gridColunas->cellWidget(i, 1))) {
                    const QSignalBlocker b(outro);
                    outro->setCurrentIndex(0);
                }
            }
    m_mapa[coluna] = campo;
    analisarDeNovo();
}

void TfrmImportar::cbCadastroChange()
{
    if (m_tabela.cabecalho.isEmpty()) {
        atualizarDesfazer();
        return;
    }
    m_existentes = lerExistentes(cadastro(), *dm->Conexao);
    m_mapa = adivinharMapa(cadastro(), m_tabela.cabecalho);
    mostrarColunas();
    analisarDeNovo();
    atualizarDesfazer();
}

void TfrmImportar::analisarDeNovo()
{
    if (m_tabela.cabecalho.isEmpty())
        return;
    m_previa = analisar(cadastro(), m_tabela, m_mapa, m_existentes);
    m_modelo->mostrar(m_previa, m_tabela, m_mapa);
    ui->gridPrevia->resizeColumnsToContents();
    for (int c = 0; c < m_modelo->columnCount(); ++c)
        ui->gridPrevia->setColumnWidth(c, qMin(ui->gridPrevia->columnWidth(c), 320));
    ui->lblContagem->setText(QStringLiteral("Novos: %1    Já cadastrados: %2    Com erro: %3")
                             .arg(legivel(m_previa.novos), legivel(m_previa.jaCadastrados), legivel(m_previa.comErro)));
    atualizarBotoes();
}

void TfrmImportar::atualizarBotoes()
{
    const bool temPrevia = !m_previa.linhas.isEmpty();
    const bool gravavel = m_previa.novos > 0 || (m_previa.jaCadastrados > 0 && ui->cbDuplicados->currentIndex() == 1);
    ui->btnImportar->setEnabled(!m_ocupado && temPrevia && (gravavel || m_previa.jaCadastrados > 0));
    ui->btnSalvarErros->setEnabled(!m_ocupado && m_previa.comErro > 0);
    ui->btnLer->setEnabled(!m_ocupado);
    ui->btnEscolher->setEnabled(!m_ocupado);
    ui->cbCadastro->setEnabled(!m_ocupado);
    ui->gridColunas->setEnabled(!m_ocupado);
    ui->cbDuplicados->setEnabled(!m_ocupado);
    ui->btnFechar->setEnabled(!m_ocupado);
    ui->btnCancelar->setEnabled(m_ocupado);
    const bool planilhas = ui->cbPlanilha->count() > 0;
    ui->cbPlanilha->setVisible(planilhas);
    ui->lblPlanilha->setVisible(planilhas);
    if (m_ocupado)
        ui->btnDesfazer->setEnabled(false);
}

void TfrmImportar::atualizarDesfazer()
{
    const std::optional<Importacao::Importacao> ultima = ultimaImportacao(cadastro(), *dm->Conexao);
    ui->btnDesfazer->setEnabled(!m_ocupado && ultima.has_value());
    ui->btnDesfazer->setToolTip(ultima ? QStringLiteral("%1 registros de %2, em %3")
                                         .arg(legivel(ultima->novos), ultima->arquivo,
                                              QLocale().toString(ultima->data, QStringLiteral("dd/MM/yyyy HH:mm")))
                                   : QString());
}

void TfrmImportar::btnImportarClick()
{
    if (m_ocupado || m_previa.linhas.isEmpty())
        return;
    const Duplicados duplicados = ui->cbDuplicados->currentIndex() == 1 ? Duplicados::PreencherVazios : Duplicados::Pular;
    const int aGravar = m_previa.novos + (duplicados == Duplicados::PreencherVazios ? m_previa.jaCadastrados : 0);
    if (aGravar == 0) {
        Msg::information(QStringLiteral("Nenhuma linha a importar: todas já estão cadastradas ou têm erro."), this);
        return;
    }
    ResultadoGravacao r;
    {
        const Ocupado ocupado(m_ocupado);
        m_cancelar = false;
        atualizarBotoes();
        ui->pbProgresso->setValue(0);
        try {
            QElapsedTimer relogio;
            relogio.start();
            r = gravar(
                m_previa, duplicados, *dm->Conexao, m_caminho, dm->ID_Usuario_Logado,
                [this, &relogio](int feitos, int total) {
                    if (relogio.elapsed() > 50) {
                        ui->pbProgresso->setValue(int(qint64(feitos) * 1000 / qMax(1, total)));
                        relogio.restart();
                        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
                    }
                },
                [this] { return m_cancelar; });
        } catch (const LeituraCancelada&) {
            m_ocupado = false;
            ui->pbProgresso->setValue(0);
            atualizarBotoes();
            atualizarDesfazer();
            Msg::information(QStringLiteral("Importação cancelada: nada foi gravado."), this);
            return;
        } catch (const std::exception& e) {
            m_ocupado = false;
            ui->pbProgresso->setValue(0);
            atualizarBotoes();
            atualizarDesfazer();
            Msg::plain(QStringLiteral("Erro ao importar (nada foi gravado): ") + Msg::errorText(e), this);
            return;
        }
    }
    ui->pbProgresso->setValue(1000);
    QString texto = QStringLiteral("Importados: %1.").arg(legivel(r.inseridos));
    if (duplicados == Duplicados::PreencherVazios)
        texto += QStringLiteral(" Já cadastrados completados: %1.").arg(legivel(r.atualizados));
    if (m_previa.comErro > 0)
        texto += QStringLiteral(" %1 linhas com erro ficaram de fora (\"Salvar erros\" as grava para corrigir).")
                     .arg(legivel(m_previa.comErro));
    m_existentes = lerExistentes(cadastro(), *dm->Conexao);
    analisarDeNovo();
    atualizarDesfazer();
    Msg::information(texto, this);
}

void TfrmImportar::btnCancelarClick()
{
    if (m_ocupado)
        m_cancelar = true;
}

QString TfrmImportar::caminhoDosErros() const
{
    const QFileInfo info(m_caminho);
    return info.absoluteDir().filePath(info.completeBaseName() + QStringLiteral("-com-erros.csv"));
}

void TfrmImportar::btnSalvarErrosClick()
{
    if (m_previa.comErro == 0)
        return;
    TabelaExportada tabela;
    tabela.nomePlanilha = QStringLiteral("Erros");
    for (const QString& t : m_tabela.cabecalho)
        tabela.colunas.append({t, ColunaExportada::Tipo::Texto});
    tabela.colunas.append({QStringLiteral("Erro"), ColunaExportada::Tipo::Texto});
    for (int i = 0; i < m_previa.linhas.size() && i < m_tabela.linhas.size(); ++i) {
        const LinhaAnalisada& l = m_previa.linhas[i];
        if (l.veredito != Veredito::ComErro)
            continue;
        QVector<QVariant> linha;
        for (int c = 0; c < m_tabela.cabecalho.size(); ++c)
            linha.append(m_tabela.linhas[i].celulas.value(c));
        linha.append(QStringLiteral("Linha %1: %2").arg(l.numero).arg(l.motivo));
        tabela.linhas.append(linha);
    }
    const QString destino = caminhoDosErros();
    try {
        exportarCsv(tabela, destino);
    } catch (const std::exception& e) {
        Msg::plain(QStringLiteral("Erro ao salvar as linhas com erro: ") + Msg::errorText(e), this);
        return;
    }
    Msg::information(QStringLiteral("%1 linhas com erro gravadas em %2").arg(legivel(m_previa.comErro), destino), this);
}

void TfrmImportar::btnDesfazerClick()
{
    const std::optional<Importacao::Importacao> ultima = ultimaImportacao(cadastro(), *dm->Conexao);
    if (!ultima) {
        atualizarDesfazer();
        return;
    }
    if (!Msg::confirm(QStringLiteral("Desfazer a importação de %1 registros do arquivo %2, feita em %3?")
                          .arg(legivel(ultima->novos), ultima->arquivo,
                               QLocale().toString(ultima->data, QStringLiteral("dd/MM/yyyy HH:mm"))),
                      this))
        return;
    const ResultadoDesfazer r = desfazerUltima(cadastro(), *dm->Conexao);
    QString texto = QStringLiteral("Removidos: %1.").arg(legivel(r.removidos));
    if (!r.mantidos.isEmpty()) {
        texto += QStringLiteral("\nMantidos, por já estarem em uso:\n");
        const QStringList primeiros = r.mantidos.mid(0, 20);
        texto += primeiros.join(QLatin1Char('\n'));
        if (r.mantidos.size() > 20)
            texto += QStringLiteral("\n... e mais %1.").arg(legivel(int(r.mantidos.size()) - 20));
    }
    if (!m_tabela.cabecalho.isEmpty()) {
        m_existentes = lerExistentes(cadastro(), *dm->Conexao);
        analisarDeNovo();
    }
    atualizarDesfazer();
    Msg::information(texto, this);
}

void TfrmImportar::closeEvent(QCloseEvent* event)
{
    if (m_ocupado) {
        m_cancelar = true; // the work in progress stops and writes nothing
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TfrmImportar::reject()
{
    if (m_ocupado) {
        m_cancelar = true;
        return;
    }
    QDialog::reject();
}
