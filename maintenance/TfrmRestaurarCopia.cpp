#include "maintenance/TfrmRestaurarCopia.h"

#include "session/ConfigCopia.h"
#include "session/CopiaAutomatica.h"
#include "session/CopiaSeguranca.h"
#include "session/RestauracaoBanco.h"
#include "session/Tdm.h"
#include "data/Clock.h"
#include "ui/MessageService.h"
#include "ui_TfrmRestaurarCopia.h"

#include <QFileDialog>
#include <QLocale>

TfrmRestaurarCopia::TfrmRestaurarCopia(QWidget* parent)
    : JanelaTarefaServico(parent), ui(std::make_unique<Ui::TfrmRestaurarCopia>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmRestaurarCopia"));
    const bool local = CopiaSeguranca::motorEmbarcado(dm->config().databasePath());
    ui->lblServidor->setVisible(!local);
    ui->btnEscolherArquivo->setVisible(local);
    connect(ui->btnEscolherArquivo, &QPushButton::clicked, this,
            guardedHandler(this, &TfrmRestaurarCopia::btnEscolherArquivoClick));
    connect(ui->btnLer, &QPushButton::clicked, this, guardedHandler(this, &TfrmRestaurarCopia::btnLerClick));
    connect(ui->btnRestaurar, &QPushButton::clicked, this, guardedHandler(this, &TfrmRestaurarCopia::btnRestaurarClick));
    connect(ui->btnCancelar, &QPushButton::clicked, this, [this] { cancelar(); });
    connect(ui->btnFechar, &QPushButton::clicked, this, &QDialog::reject);
    // A different file name makes what was read no longer the chosen copy.
    connect(ui->edtArquivo, &QLineEdit::textEdited, this, [this] { esquecerLeitura(); });
    ajustarBotoes(false);
}

TfrmRestaurarCopia::~TfrmRestaurarCopia() = default;

void TfrmRestaurarCopia::ajustarBotoes(bool emExecucao)
{
    ui->edtArquivo->setEnabled(!emExecucao);
    ui->btnEscolherArquivo->setEnabled(!emExecucao);
    ui->btnLer->setEnabled(!emExecucao);
    ui->btnRestaurar->setEnabled(!emExecucao && m_restauracao != nullptr);
    ui->btnFechar->setEnabled(!emExecucao);
    ui->btnCancelar->setEnabled(emExecucao);
}

void TfrmRestaurarCopia::esquecerLeitura()
{
    m_restauracao.reset();
    m_arquivoLido.clear();
    ui->lblResumo->clear();
    ajustarBotoes(executando());
}

void TfrmRestaurarCopia::btnEscolherArquivoClick()
{
    QString inicio = ui->edtArquivo->text();
    if (inicio.isEmpty())
        inicio = ConfigCopia::pasta(dm->config());
    if (inicio.isEmpty())
        inicio = CopiaAutomatica::pasta(dm->config());
    const QString escolhido = QFileDialog::getOpenFileName(this, QStringLiteral("Cópia de segurança a restaurar"), inicio,
                                                           QStringLiteral("Cópias de segurança (*.fbk);;Todos os arquivos (*)"));
    if (escolhido.isEmpty())
        return;
    ui->edtArquivo->setText(escolhido);
    esquecerLeitura();
    btnLerClick();
}

void TfrmRestaurarCopia::btnLerClick()
{
    esquecerLeitura();
    const QString arquivo = ui->edtArquivo->text().trimmed();
    if (arquivo.isEmpty()) {
        Msg::information(QStringLiteral("Escolha o arquivo da cópia de segurança."), this);
        ui->edtArquivo->setFocus();
        return;
    }
    auto restauracao = std::make_unique<RestauracaoBanco>(dm->config(), dm->Conexao);
    ResumoBanco resumo;
    try {
        executar(
            [&](const FbServico::Linha& linha, const std::atomic_bool* cancelado) {
                resumo = restauracao->restaurarNovo(arquivo, linha, cancelado);
            },
            ui->pbProgresso, ui->lblSituacao, true);
        // The checks against the current database and the upgrade use the
        // session: here, on the GUI thread.
        restauracao->verificarNovo(resumo);
    } catch (const std::exception& e) {
        ui->pbProgresso->setValue(0);
        ui->lblSituacao->setText(foiCancelado(e) ? QStringLiteral("Leitura cancelada.")
                                                 : QStringLiteral("A cópia não pode ser restaurada."));
        if (!foiCancelado(e))
            Msg::plain(QStringLiteral("Erro ao ler a cópia de segurança: ") + Msg::errorText(e)
                           + QStringLiteral("\nO banco de dados atual não foi alterado."),
                       this);
        return;
    }
    m_restauracao = std::move(restauracao);
    m_arquivoLido = arquivo;
    m_dataCopia = RestauracaoBanco::dataDaCopia(arquivo);
    ui->lblSituacao->setText(QStringLiteral("Cópia lida."));
    const QString aviso = m_restauracao->aviso();
    ui->lblResumo->setText(QStringLiteral("Cópia de %1\n").arg(QLocale().toString(m_dataCopia, QStringLiteral("dd/MM/yyyy HH:mm")))
                           + RestauracaoBanco::textoResumo(resumo)
                           + (aviso.isEmpty() ? QString() : QStringLiteral("\n\n") + aviso));
    ajustarBotoes(false);
}

void TfrmRestaurarCopia::btnRestaurarClick()
{
    if (!m_restauracao || ui->edtArquivo->text().trimmed() != m_arquivoLido) {
        Msg::information(QStringLiteral("Leia a cópia antes de restaurá-la."), this);
        return;
    }
    if (!Msg::confirm(RestauracaoBanco::textoConfirmacao(m_dataCopia), this))
        return;
    QString guardado;
    try {
        guardado = m_restauracao->concluir(Clock::now());
    } catch (const std::exception& e) {
        Msg::plain(QStringLiteral("Erro ao restaurar a cópia de segurança: ") + Msg::errorText(e), this);
        return;
    }
    m_restauracao.reset();
    // What the session had read came from the previous database (at a start
    // without a database there is no session yet: the start reads it).
    if (dm->Conexao->isOpen()) {
        dm->cdsEmpresa->close();
        dm->cdsEmpresa->open();
    }
    ui->lblSituacao->setText(QStringLiteral("Cópia restaurada."));
    ajustarBotoes(false);
    Msg::information(QStringLiteral("A cópia de %1 foi restaurada.%2")
                         .arg(QLocale().toString(m_dataCopia, QStringLiteral("dd/MM/yyyy HH:mm")),
                              guardado.isEmpty() ? QString()
                                                 : QStringLiteral("\nO banco anterior foi guardado em:\n") + guardado),
                     this);
}
