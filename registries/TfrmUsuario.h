#pragma once
// People who sign in (table USUARIO): login, password and salesperson flag
// on the registry base. The password is never shown: a typed one is stored
// as its hash, an empty box keeps the stored one.

#include "registries/TfrmBasico.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QToolButton;

class TfrmUsuario : public TfrmBasico {
    Q_OBJECT
public:
    explicit TfrmUsuario(QWidget* parent = nullptr);

    // Opens a new user screen to pick a user by double-clicking the list;
    // the picked ID, or -1 when the screen closed without a pick.
    static int Selecionar();

protected:
    TfrmUsuario(QWidget* parent, Adiado);

    bool ExibirAbasCliente() const override { return false; }
    void AplicarTipo(const QString& tipo) override;
    QList<QWidget*> CamposDoRegistro() const override;
    void CarregarMarcacoes() override;
    bool ValidarCampos() override;
    void AntesDeGravar() override;
    void AplicarAlteracoes() override;
    void btnDeletarClick() override;

    void btnNovoClick() override;
    void btnEditarClick() override;
    void btnGravarClick() override;
    void edtBuscaFantasiaExit() override;
    void edtBuscaCnpjExit() override;
    void cbExibirInativoClick() override;
    void cdsCadastroNewRecord() override;
    virtual void cbVendedorClick();
    void cbAtendeAgendaClick();

    QLabel* lblLogin;
    QLineEdit* edtLogin;
    QLabel* lblSenha;
    QLineEdit* edtSenha;
    QToolButton* btnMostrarSenha;
    QCheckBox* cbVendedor;
    QLabel* lblComissao;
    QLineEdit* edtComissao;
    QCheckBox* cbAtendeAgenda;

private:
    void criarCamposDoUsuario();
    void criarCamposDoProfissional();
    // Future bookings of a professional who stops attending: asks whether
    // they go to "Sem profissional"; false when the save is called off.
    bool decidirAgendamentosFuturos();
    // What the write does with the bookings from today on of the user who
    // leaves the agenda (deactivated, no longer attending, deleted): the
    // user's answer, or nothing asked because there were none then.
    enum class Agendamentos { NaoSaiDaAgenda, NadaPerguntado, Liberar, Manter };
    Agendamentos m_agendamentos = Agendamentos::NaoSaiDaAgenda;
    int m_idQueSai = 0;
};

extern TfrmUsuario* frmUsuario;
