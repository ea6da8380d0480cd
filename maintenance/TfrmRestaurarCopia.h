#pragma once
// "Restaurar Cópia de Segurança…": reads a backup into a new database and
// shows what it holds; after the confirmation in plain words it takes the
// place of the current database (kept aside) and the connection reopens.

#include "maintenance/JanelaTarefaServico.h"

#include <QDateTime>
#include <memory>

class RestauracaoBanco;

namespace Ui {
class TfrmRestaurarCopia;
}

class TfrmRestaurarCopia : public JanelaTarefaServico {
    Q_OBJECT
public:
    explicit TfrmRestaurarCopia(QWidget* parent = nullptr);
    ~TfrmRestaurarCopia() override;

    void btnEscolherArquivoClick();
    void btnLerClick();
    void btnRestaurarClick();

    std::unique_ptr<Ui::TfrmRestaurarCopia> ui;

protected:
    void ajustarBotoes(bool executando) override;

private:
    void esquecerLeitura();

    std::unique_ptr<RestauracaoBanco> m_restauracao;
    QString m_arquivoLido;
    QDateTime m_dataCopia;
};
