#pragma once
// Sign-in: user, password and the company to work for. On a database
// without companies it first leads the user to register one.

#include <QDialog>
#include <memory>

namespace Ui {
class TfrmLogin;
}

class TfrmLogin : public QDialog {
    Q_OBJECT
public:
    explicit TfrmLogin(QWidget* parent = nullptr);
    ~TfrmLogin() override;

    // The steps run when the dialog is shown (public so that tests can run
    // them on a dialog that is not shown).
    void FormShow();

    // Opens the company registry modally; replaceable in tests.
    static std::function<void(QWidget* parent)> abrirCadastroEmpresa;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void btnConfirmarClick();
    void lkpEmpresaClick(int index);
    void carregarEmpresas();

    std::unique_ptr<Ui::TfrmLogin> ui;
    bool m_shown = false;
};

extern TfrmLogin* frmLogin;
