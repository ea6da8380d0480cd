#include "app/TfrmLogin.h"

#include "app/AgendaPicture.h"
#include "session/AppExit.h"
#include "session/StartupLog.h"
#include "session/Tdm.h"
#include "data/Clock.h"
#include "app/ScreenCatalog.h"
#include "ui/MessageService.h"
#include "ui/UpperCaseInput.h"
#include "ui/WindowPlacement.h"
#include "ui_TfrmLogin.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <functional>

TfrmLogin* frmLogin = nullptr;

// The first-run company registration, centred on the display.
std::function<void(QWidget*)> TfrmLogin::abrirCadastroEmpresa = [](QWidget*) {
    std::unique_ptr<QDialog> tela = ScreenCatalog::criarCadastroEmpresa();
    if (QScreen* screen = QGuiApplication::primaryScreen())
        tela->move(screen->availableGeometry().center() - tela->rect().center());
    tela->exec();
};

TfrmLogin::TfrmLogin(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TfrmLogin>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(454, 210);
    ui->imgData->setPixmap(agendaPicture(ui->imgData->minimumSize()));
    ui->lbData->setStyleSheet(QStringLiteral("color: #006060;"));
    setUpperCaseInput(ui->edtLogin);
    setUpperCaseInput(ui->edtSenha);
    ui->edtSenha->setStyleSheet(QStringLiteral("lineedit-password-character: 42;")); // "*"
    ui->lkpEmpresa->setAccessibleName(QStringLiteral("EMPRESA:"));
    connect(ui->btnConfirmar, &QPushButton::clicked, this, [this] { guarded(this, [this] { btnConfirmarClick(); }); });
    connect(ui->btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->lkpEmpresa, qOverload<int>(&QComboBox::activated), this, &TfrmLogin::lkpEmpresaClick);

    // Reveal the password while the eye is held down.
    QAction* ver = ui->edtSenha->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                           QLineEdit::TrailingPosition);
    ver->setText(QStringLiteral("Mostrar senha"));
    if (auto* botao = ui->edtSenha->findChild<QToolButton*>()) {
        connect(botao, &QToolButton::pressed, this, [this] { ui->edtSenha->setEchoMode(QLineEdit::Normal); });
        connect(botao, &QToolButton::released, this, [this] { ui->edtSenha->setEchoMode(QLineEdit::Password); });
    }
}

TfrmLogin::~TfrmLogin() = default;

void TfrmLogin::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    if (m_shown)
        return;
    m_shown = true;
    qCInfo(lcInicio) << "janela de entrada aberta";
    // After the window is up, so the boxes have it as their parent.
    QTimer::singleShot(0, this, [this] { guarded(this, [this] { FormShow(); }); });
}

void TfrmLogin::carregarEmpresas()
{
    ClientDataSet* empresas = dm->cdsEmpresa;
    ui->lkpEmpresa->clear();
    if (!empresas->isActive())
        return;
    for (int row = 0; row < empresas->rowCount(); ++row)
        ui->lkpEmpresa->addItem(empresas->rowValue(row, QStringLiteral("FANTASIA")).toString(),
                                empresas->rowValue(row, QStringLiteral("ID")));
    ui->lkpEmpresa->setCurrentIndex(-1);
}

void TfrmLogin::FormShow()
{
    ui->lbData->setText(QStringLiteral("%1").arg(Clock::today().day(), 2, 10, QLatin1Char('0')));

    if (dm->UsuarioPadraoDisponivel())
        Msg::information(QStringLiteral("Para entrar no sistema utilize os dados abaixo.\nLOGIN = ") + Tdm::LoginPadrao
                             + QStringLiteral(", SENHA = ") + Tdm::SenhaPadrao,
                         this);

    ClientDataSet* empresas = dm->cdsEmpresa;
    empresas->open();
    if (empresas->isEmpty()) {
        if (Msg::confirm(QStringLiteral("Antes de iniciar, vamos Cadastrar seus Dados?"), this)) {
            try {
                abrirCadastroEmpresa(this);
            } catch (const std::exception& e) {
                Msg::plain(QStringLiteral("Erro ao abrir o Cadastro De Empresas: ") + Msg::errorText(e), this);
            }
            empresas->refresh();
        } else {
            AppExit::request();
        }
    }
    carregarEmpresas();

    if (empresas->isEmpty()) {
        Msg::information(QStringLiteral("O Programa será encerrado por NÃO possuir Dados Cadastrais."), this);
        AppExit::request();
        reject();
        return;
    }
    if (AppExit::requested())
        reject();
}

void TfrmLogin::lkpEmpresaClick(int index)
{
    if (ui->lkpEmpresa->currentText().isEmpty() || index < 0) {
        Msg::information(QStringLiteral("Selecione um item!"), this);
        return;
    }
    dm->ID_empresa_Logada = ui->lkpEmpresa->itemData(index).toInt();
}

void TfrmLogin::btnConfirmarClick()
{
    if (ui->edtLogin->text().trimmed().isEmpty()) {
        ui->edtLogin->setFocus();
        Msg::information(QStringLiteral("Usuário Não pode ser Vazio!"), this);
        return;
    }
    if (ui->edtSenha->text().trimmed().isEmpty()) {
        ui->edtSenha->setFocus();
        Msg::information(QStringLiteral("Senha está Vazia!"), this);
        return;
    }
    if (ui->lkpEmpresa->currentText().isEmpty()) {
        ui->lkpEmpresa->setFocus();
        Msg::information(QStringLiteral("Selecione a Empresa!"), this);
        return;
    }
    if (dm->UsuarioSemSenha(ui->edtLogin->text())) {
        Msg::information(QStringLiteral("Este usuário não tem senha e não pode entrar no sistema. Cadastre uma senha "
                                        "para ele em \"Cadastro de Usuários\"."),
                         this);
        return;
    }
    if (dm->Autenticar(ui->edtLogin->text(), ui->edtSenha->text()))
        accept();
    else
        Msg::information(QStringLiteral("Usuário ou Senha Inválida"), this);
}
