#pragma once
// Runs slow work (a backup, a restore) in a thread of its own while the GUI
// thread keeps its event loop, so the window stays responsive and a
// "Cancelar" button can be pressed. The lines the work reports reach the
// GUI thread in order; an error of the work is raised again in the GUI
// thread when it ends.

#include <QString>
#include <functional>

namespace TarefaEmSegundoPlano {

using Linha = std::function<void(const QString&)>;

// Returns when the work has finished (or thrown).
void executar(const std::function<void(const Linha& linha)>& trabalho, const Linha& aoReceberLinha);

} // namespace TarefaEmSegundoPlano
