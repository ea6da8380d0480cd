#pragma once
// What the backup and restore windows share: running the engine's work off
// the GUI thread with a progress bar and the table being copied, a
// "Cancelar" that stops it, and a window that can't be closed away from
// work still running (closing it asks for the cancellation instead).

#include "backup/FbServico.h"

#include <QDialog>
#include <atomic>
#include <functional>

class QLabel;
class QProgressBar;

class JanelaTarefaServico : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;

    bool executando() const { return m_executando; }
    // Asks the running work to stop (the "Cancelar" button).
    void cancelar() { m_cancelar = true; }

    void reject() override;

protected:
    // Runs `trabalho` with the progress shown in `barra` and `situacao`;
    // the buttons are set through ajustarBotoes before and after. Raises
    // the work's error (DbError with FbServico::textoCancelado() when the
    // user cancelled).
    void executar(const std::function<void(const FbServico::Linha&, const std::atomic_bool*)>& trabalho,
                  QProgressBar* barra, QLabel* situacao, bool restaurando);
    // The same for work that reports its own lines (`aoReceberLinha` runs
    // on the GUI thread, in order).
    void executarComLinhas(const std::function<void(const FbServico::Linha&, const std::atomic_bool*)>& trabalho,
                           const FbServico::Linha& aoReceberLinha);
    virtual void ajustarBotoes(bool executando) = 0;
    // Whether an error is the user's cancellation.
    static bool foiCancelado(const std::exception& e);

private:
    std::atomic_bool m_cancelar{false};
    bool m_executando = false;
};
