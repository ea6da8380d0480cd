#include "app/TfrmPrincipal.h"

#include "session/AppExit.h"
#include "session/AppPaths.h"
#include "session/AppVersion.h"
#include "app/ScreenCatalog.h"
#include "session/Tdm.h"
#include "app/TfrmLogin.h"
#include "session/VerificaEstruturaBD.h"
#include "app/TerminationSignals.h"
#include "ui/MessageService.h"
#include "ui/SafeDelete.h"
#include "ui/WindowPlacement.h"
#include "ui_TfrmPrincipal.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>

TfrmPrincipal* frmPrincipal = nullptr;

std::function<bool(QWidget*)> TfrmPrincipal::executarLogin = [](QWidget* parent) {
    TfrmLogin login(parent);
    frmLogin = &login;
    const bool ok = login.exec() == QDialog::Accepted;
    frmLogin = nullptr;
    return ok;
};

std::function<QSize()> TfrmPrincipal::tamanhoDaTela = [] { return primaryDisplaySize(); };

std::function<bool()> TfrmPrincipal::programaInstalado = [] { return AppPaths::current().installed; };

TfrmPrincipal::TfrmPrincipal(QWidget* parent) : QMainWindow(parent), ui(std::make_unique<Ui::TfrmPrincipal>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmPrincipal"));
    setWindowState(Qt::WindowMaximized);
    ligarAcoes();
    FormCreate();
}

TfrmPrincipal::~TfrmPrincipal()
{
    if (frmPrincipal == this)
        frmPrincipal = nullptr;
}

void TfrmPrincipal::closeEvent(QCloseEvent* event)
{
    QMainWindow::closeEvent(event);
    // Closing the main window ends the application, agendas open beside it
    // included.
    if (event->isAccepted())
        TerminationSignals::endApplication(this);
}

void TfrmPrincipal::FormCreate()
{
    const QSize tamanho = tamanhoDaTela();
    TelaWidth = tamanho.width();
    TelaHeight = tamanho.height();
    if (!executarLogin(this)) {
        AppExit::request();
        return;
    }
    guarded(this, [this] { definirTitulo(); });
}

QString TfrmPrincipal::dataDaEstrutura() const
{
    SqlQuery* q = dm->sqlBusca;
    q->close();
    q->setSql(QStringLiteral("SELECT DATA FROM UPDATES"));
    q->open();
    return VerificaEstruturaBD::dateText(q->asDate(QStringLiteral("DATA")));
}

void TfrmPrincipal::definirTitulo()
{
    setWindowTitle(QStringLiteral("Lumerio | Controle de Sua Agenda | Data da Versão - ") + dataDaEstrutura());
}

void TfrmPrincipal::acSobreExecute()
{
    const AppConfig& config = dm->config();
    Msg::information(QStringLiteral("Lumerio versão %1\nEstrutura do banco de dados: %2\n\n"
                                    "Configuração: %3\nBanco de dados: %4")
                         .arg(AppVersion::number(), dataDaEstrutura(), QDir::toNativeSeparators(config.path()),
                              config.databasePath()),
                     this);
}

void TfrmPrincipal::abrirModal(const std::function<std::unique_ptr<QDialog>()>& criar, const QString& prefixoErro)
{
    std::unique_ptr<QDialog> janela = criar(); // an error here goes to the general report
    try {
        applyScreenSizeRule(janela.get(), tela());
        janela->exec();
    } catch (const std::exception& e) {
        Msg::plain(prefixoErro + Msg::errorText(e), this);
    }
}

void TfrmPrincipal::abrirAoLado(QWidget* janela)
{
    if (auto* dialogo = qobject_cast<QDialog*>(janela))
        deleteWhenClosedAndSafe(dialogo);
    else
        janela->setAttribute(Qt::WA_DeleteOnClose);
    applyScreenSizeRule(janela, tela());
    janela->show();
    janela->raise();
    janela->activateWindow();
}

void TfrmPrincipal::ligarAcoes()
{
    for (const ScreenCatalog::Entry& entrada : ScreenCatalog::entries()) {
        QAction* acao = findChild<QAction*>(entrada.action);
        if (!acao)
            continue;
        acao->setEnabled(bool(entrada.open));
        if (entrada.open)
            connect(acao, &QAction::triggered, this,
                    [this, open = entrada.open] { guarded(this, [this, &open] { open(*this); }); });
    }
    ui->acAtualizar->setEnabled(true);
    connect(ui->acAtualizar, &QAction::triggered, this, [this] { guarded(this, [this] { acAtualizarExecute(); }); });
    connect(ui->acSobre, &QAction::triggered, this, guardedHandler(this, &TfrmPrincipal::acSobreExecute));
}

void TfrmPrincipal::acAtualizarExecute()
{
    // The package manager owns an installed program's files: no updater of
    // ours may replace them, and the new versions come with the system's.
    if (programaInstalado()) {
        Msg::information(QStringLiteral("Este Lumerio foi instalado como programa do sistema: as novas versões "
                                        "chegam junto com as atualizações do sistema (apt), pelo atualizador do "
                                        "sistema ou com \"sudo apt update && sudo apt upgrade\"."),
                         this);
        return;
    }
    if (!Msg::confirm(QStringLiteral("Deseja Encerrar o sistema agora para atualizar?"), this))
        return;
    const QString atualizador = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Att.exe"));
    if (!QFileInfo::exists(atualizador)) {
        Msg::warning(QStringLiteral("Atualizador não encontrado!"), this);
        return;
    }
    // Started directly, without a shell: nothing in the path is interpreted.
    if (!TerminationSignals::startDetached(atualizador, {})) {
        Msg::warning(QStringLiteral("Não foi possível iniciar o atualizador: ") + atualizador, this);
        return;
    }
    AppExit::request();
}
