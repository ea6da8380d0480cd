#pragma once
// "Fazer Cópia de Segurança…": a backup of the database into a folder the
// user picks (remembered in Config.ini), with progress and "Cancelar".

#include "maintenance/JanelaTarefaServico.h"

#include <memory>

namespace Ui {
class TfrmCopiaSeguranca;
}

class TfrmCopiaSeguranca : public JanelaTarefaServico {
    Q_OBJECT
public:
    explicit TfrmCopiaSeguranca(QWidget* parent = nullptr);
    ~TfrmCopiaSeguranca() override;

    void btnEscolherPastaClick();
    void btnCopiarClick();

    // The file of the last copy made here (tests).
    QString ultimaCopia() const { return m_ultimaCopia; }

    std::unique_ptr<Ui::TfrmCopiaSeguranca> ui;

protected:
    void ajustarBotoes(bool executando) override;

private:
    QString m_ultimaCopia;
};
