#include "maintenance/TfrmCopiaSeguranca.h"

#include "backup/NomesCopia.h"
#include "session/ConfigCopia.h"
#include "session/CopiaAutomatica.h"
#include "session/CopiaSeguranca.h"
#include "session/Tdm.h"
#include "data/Clock.h"
#include "data/DatabaseAddress.h"
#include "ui/MessageService.h"
#include "ui_TfrmCopiaSeguranca.h"

#include <QFileDialog>

TfrmCopiaSeguranca::TfrmCopiaSeguranca(QWidget* parent)
    : JanelaTarefaServico(parent), ui(std::make_unique<Ui::TfrmCopiaSeguranca>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmCopiaSeguranca"));
    const QString banco = dm->config().databasePath();
    const bool local = CopiaSeguranca::motorEmbarcado(banco);
    ui->lblServidor->setVisible(!local);
    ui->btnEscolherPasta->setVisible(local);
    ui->edtPasta->setText(CopiaAutomatica::pastaProposta(dm->config()));
    connect(ui->btnEscolherPasta, &QPushButton::clicked, this, guardedHandler(this, &TfrmCopiaSeguranca::btnEscolherPastaClick));
    connect(ui->btnCopiar, &QPushButton::clicked, this, guardedHandler(this, &TfrmCopiaSeguranca::btnCopiarClick));
    connect(ui->btnCancelar, &QPushButton::clicked, this, [this] { cancelar(); });
    connect(ui->btnFechar, &QPushButton::clicked, this, &QDialog::reject);
    ajustarBotoes(false);
}

TfrmCopiaSeguranca::~TfrmCopiaSeguranca() = default;

void TfrmCopiaSeguranca::ajustarBotoes(bool emExecucao)
{
    ui->edtPasta->setEnabled(!emExecucao);
    ui->btnEscolherPasta->setEnabled(!emExecucao);
    ui->btnCopiar->setEnabled(!emExecucao);
    ui->btnFechar->setEnabled(!emExecucao);
    ui->btnCancelar->setEnabled(emExecucao);
}

void TfrmCopiaSeguranca::btnEscolherPastaClick()
{
    const QString escolhida = QFileDialog::getExistingDirectory(this, QStringLiteral("Pasta da cópia de segurança"),
                                                                ui->edtPasta->text());
    if (!escolhida.isEmpty())
        ui->edtPasta->setText(escolhida);
}

void TfrmCopiaSeguranca::btnCopiarClick()
{
    const QString pasta = ui->edtPasta->text().trimmed();
    try {
        CopiaSeguranca::verificarPasta(dm->config().databasePath(), pasta);
    } catch (const std::exception& e) {
        Msg::information(Msg::errorText(e), this);
        ui->edtPasta->setFocus();
        return;
    }
    ConfigCopia::lembrarPasta(dm->config(), pasta);
    CopiaSeguranca::Resultado resultado;
    const AppConfig config = dm->config();
    const QDateTime agora = Clock::now();
    try {
        executar(
            [&](const FbServico::Linha& linha, const std::atomic_bool* cancelado) {
                resultado = CopiaSeguranca::fazer(config, pasta, NomesCopia::Tipo::Manual, agora, linha, cancelado);
            },
            ui->pbProgresso, ui->lblSituacao, false);
    } catch (const std::exception& e) {
        ui->pbProgresso->setValue(0);
        if (foiCancelado(e)) {
            ui->lblSituacao->setText(QStringLiteral("Cópia cancelada."));
            Msg::information(QStringLiteral("Cópia cancelada: nenhum arquivo foi gravado."), this);
        } else {
            ui->lblSituacao->setText(QStringLiteral("A cópia falhou."));
            Msg::plain(QStringLiteral("Erro ao fazer a cópia de segurança: ") + Msg::errorText(e), this);
        }
        return;
    }
    m_ultimaCopia = resultado.arquivo;
    ui->lblSituacao->setText(QStringLiteral("Cópia concluída."));
    QString texto = QStringLiteral("Cópia de segurança gravada em:\n%1").arg(resultado.arquivo);
    if (resultado.tamanho >= 0)
        texto += QStringLiteral("\nTamanho: %1").arg(NomesCopia::tamanhoLegivel(resultado.tamanho));
    else
        texto += QStringLiteral("\n(o arquivo está no servidor %1, gravado por ele, nessa pasta do servidor)")
                     .arg(DatabaseAddress::parse(config.databasePath()).host);
    Msg::information(texto, this);
}
