#pragma once
// The main window: a menu from which every screen opens. Its creation runs
// the login; after a sign-in the title shows the structure-version date, and
// the About box the program's version beside it.

#include <QMainWindow>
#include <QSize>
#include <functional>
#include <memory>

class QAction;
class QDialog;

namespace Ui {
class TfrmPrincipal;
}

class TfrmPrincipal : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmPrincipal(QWidget* parent = nullptr);
    ~TfrmPrincipal() override;

    // The sign-in run while the window is created; true on success.
    // Tests replace it to drive the window without a person.
    static std::function<bool(QWidget* parent)> executarLogin;
    // The primary display's size, taken once at creation (tests set it).
    static std::function<QSize()> tamanhoDaTela;
    // Whether this copy is the installed program (a package), whose updates
    // come with the system's; tests set it.
    static std::function<bool()> programaInstalado;

    QSize tela() const { return {TelaWidth, TelaHeight}; }

    // Opens a screen the way the menu does: new instance, screen-size rule,
    // modal, destroyed on close; an error while showing it is reported with
    // the prefix.
    void abrirModal(const std::function<std::unique_ptr<QDialog>()>& criar, const QString& prefixoErro);
    // A new window beside the main window (the agenda): not modal, freed on close.
    void abrirAoLado(QWidget* tela);

    void acAtualizarExecute();
    // The About box: version, structure date and where the data is.
    void acSobreExecute();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    void ligarAcoes();
    void definirTitulo();
    QString dataDaEstrutura() const;

    std::unique_ptr<Ui::TfrmPrincipal> ui;
    int TelaWidth = 0;
    int TelaHeight = 0;
};

extern TfrmPrincipal* frmPrincipal;
