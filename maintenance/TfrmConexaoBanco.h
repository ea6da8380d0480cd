#pragma once
// "Ferramentas > Conexão com o banco de dados…": where the data is now, the
// test of a Firebird server, pointing this workstation at a server's
// database, and moving the data between this computer and a server both
// ways (session/MudancaBanco.h). Every attempt to reach a server runs off
// the GUI thread: the window never freezes while a machine is silent.

#include "maintenance/JanelaTarefaServico.h"
#include "session/ConexaoServidor.h"
#include "session/MudancaBanco.h"

#include <memory>

namespace Ui {
class TfrmConexaoBanco;
}

class TfrmConexaoBanco : public JanelaTarefaServico {
    Q_OBJECT
public:
    explicit TfrmConexaoBanco(QWidget* parent = nullptr);
    ~TfrmConexaoBanco() override;

    void btnTestarClick();
    void btnUsarServidorClick();
    void btnLevarClick();
    void btnVoltarClick();

    // The server as typed.
    ConexaoServidor::Dados dados() const;

    std::unique_ptr<Ui::TfrmConexaoBanco> ui;

protected:
    void ajustarBotoes(bool executando) override;

private:
    void mostrarOndeEstao();
    // The fields checked; false (with the message and the focus on the
    // field) when one can't be right.
    bool camposValidos();
    // Runs the test off the GUI thread.
    ConexaoServidor::Resultado testar();
    // Runs a move with its progress, then the switch.
    void mudar(MudancaBanco::Sentido sentido);
    // Shows a step of the work ("pct\ttext" lines of the worker).
    void mostrarEtapa(const QString& linha);
};
