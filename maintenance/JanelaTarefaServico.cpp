#include "maintenance/JanelaTarefaServico.h"

#include "backup/ProgressoServico.h"
#include "ui/TarefaEmSegundoPlano.h"

#include <QLabel>
#include <QProgressBar>

void JanelaTarefaServico::reject()
{
    if (m_executando) {
        cancelar();
        return;
    }
    QDialog::reject();
}

bool JanelaTarefaServico::foiCancelado(const std::exception& e)
{
    return QString::fromStdString(e.what()) == FbServico::textoCancelado();
}

void JanelaTarefaServico::executarComLinhas(
    const std::function<void(const FbServico::Linha&, const std::atomic_bool*)>& trabalho,
    const FbServico::Linha& aoReceberLinha)
{
    m_cancelar = false;
    m_executando = true;
    ajustarBotoes(true);
    struct Fim {
        JanelaTarefaServico* janela;
        ~Fim()
        {
            janela->m_executando = false;
            janela->ajustarBotoes(false);
        }
    } fim{this};
    TarefaEmSegundoPlano::executar(
        [this, &trabalho](const TarefaEmSegundoPlano::Linha& linha) { trabalho(linha, &m_cancelar); },
        aoReceberLinha);
}

void JanelaTarefaServico::executar(
    const std::function<void(const FbServico::Linha&, const std::atomic_bool*)>& trabalho, QProgressBar* barra,
    QLabel* situacao, bool restaurando)
{
    barra->setRange(0, 100);
    barra->setValue(0);
    ProgressoServico progresso;
    situacao->setText(progresso.texto(restaurando));
    executarComLinhas(trabalho, [&](const QString& linha) {
        if (progresso.ler(linha)) {
            situacao->setText(progresso.texto(restaurando));
            barra->setValue(progresso.percentual());
        }
    });
    barra->setValue(100);
}
