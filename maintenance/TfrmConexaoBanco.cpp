#include "maintenance/TfrmConexaoBanco.h"

#include "session/AppExit.h"
#include "session/IniFile.h"
#include "session/MudancaBanco.h"
#include "session/SenhaServidor.h"
#include "session/Tdm.h"
#include "data/Clock.h"
#include "data/DatabaseAddress.h"
#include "data/DbError.h"
#include "ui/MessageService.h"
#include "ui_TfrmConexaoBanco.h"

#include <QMap>

TfrmConexaoBanco::TfrmConexaoBanco(QWidget* parent)
    : JanelaTarefaServico(parent), ui(std::make_unique<Ui::TfrmConexaoBanco>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmConexaoBanco"));
    const QString banco = dm->config().databasePath();
    if (!DatabaseAddress::parse(banco).isLocal()) {
        const auto atual = ConexaoServidor::Dados::de(banco, dm->config().userName());
        ui->edtServidor->setText(atual.maquina);
        ui->edtPorta->setText(atual.porta);
        ui->edtCaminho->setText(atual.caminho);
        ui->edtUsuario->setText(atual.usuario);
        // The stored password is used, never shown, while the box is empty.
        ui->edtSenha->setPlaceholderText(QStringLiteral("(a senha guardada neste computador)"));
    }
    connect(ui->btnTestar, &QPushButton::clicked, this, guardedHandler(this, &TfrmConexaoBanco::btnTestarClick));
    connect(ui->btnUsarServidor, &QPushButton::clicked, this,
            guardedHandler(this, &TfrmConexaoBanco::btnUsarServidorClick));
    connect(ui->btnLevar, &QPushButton::clicked, this, guardedHandler(this, &TfrmConexaoBanco::btnLevarClick));
    connect(ui->btnVoltar, &QPushButton::clicked, this, guardedHandler(this, &TfrmConexaoBanco::btnVoltarClick));
    connect(ui->btnCancelar, &QPushButton::clicked, this, [this] { cancelar(); });
    connect(ui->btnFechar, &QPushButton::clicked, this, &QDialog::reject);
    mostrarOndeEstao();
    ajustarBotoes(false);
}

TfrmConexaoBanco::~TfrmConexaoBanco() = default;

void TfrmConexaoBanco::mostrarOndeEstao()
{
    const QString banco = dm->config().databasePath().trimmed();
    const DatabaseAddress a = DatabaseAddress::parse(banco);
    if (a.isLocal())
        ui->lblAtual->setText(QStringLiteral("Neste computador, no arquivo %1").arg(banco));
    else
        ui->lblAtual->setText(QStringLiteral("No servidor %1%2, no banco %3")
                                  .arg(a.host, a.port.isEmpty() ? QString() : QStringLiteral(" (porta %1)").arg(a.port),
                                       a.path));
}

void TfrmConexaoBanco::ajustarBotoes(bool emExecucao)
{
    const bool local = DatabaseAddress::parse(dm->config().databasePath()).isLocal();
    for (QWidget* w : {static_cast<QWidget*>(ui->edtServidor), static_cast<QWidget*>(ui->edtPorta),
                       static_cast<QWidget*>(ui->edtCaminho), static_cast<QWidget*>(ui->edtUsuario),
                       static_cast<QWidget*>(ui->edtSenha), static_cast<QWidget*>(ui->btnTestar),
                       static_cast<QWidget*>(ui->btnUsarServidor), static_cast<QWidget*>(ui->btnFechar)})
        w->setEnabled(!emExecucao);
    ui->btnLevar->setEnabled(!emExecucao && local);
    ui->btnVoltar->setEnabled(!emExecucao && !local);
    ui->btnCancelar->setEnabled(emExecucao);
}

ConexaoServidor::Dados TfrmConexaoBanco::dados() const
{
    ConexaoServidor::Dados d;
    d.maquina = ui->edtServidor->text().trimmed();
    d.porta = ui->edtPorta->text().trimmed();
    d.caminho = ui->edtCaminho->text().trimmed();
    d.usuario = ui->edtUsuario->text().trimmed();
    d.senha = ui->edtSenha->text();
    // An empty box on a workstation already on this server: the password
    // kept for it.
    const QString banco = dm->config().databasePath();
    if (d.senha.isEmpty() && !DatabaseAddress::parse(banco).isLocal()) {
        const auto atual = ConexaoServidor::Dados::de(banco, dm->config().userName());
        if (atual.maquina == d.maquina && atual.porta == d.porta && atual.usuario == d.usuario)
            d.senha = dm->config().password();
    }
    return d;
}

bool TfrmConexaoBanco::camposValidos()
{
    ConexaoServidor::Dados::Campo campo{};
    const QString problema = dados().problema(&campo);
    if (problema.isEmpty())
        return true;
    using C = ConexaoServidor::Dados::Campo;
    const QMap<C, QLineEdit*> campos = {{C::Maquina, ui->edtServidor}, {C::Porta, ui->edtPorta},
                                         {C::Caminho, ui->edtCaminho}, {C::Usuario, ui->edtUsuario},
                                         {C::Senha, ui->edtSenha}};
    Msg::information(problema, this);
    campos.value(campo)->setFocus();
    return false;
}

void TfrmConexaoBanco::mostrarEtapa(const QString& linha)
{
    const int tab = int(linha.indexOf(QLatin1Char('\t')));
    const int pct = linha.left(tab).toInt();
    ui->lblSituacao->setText(linha.mid(tab + 1));
    if (pct < 0) {
        ui->pbProgresso->setRange(0, 0);
    } else {
        ui->pbProgresso->setRange(0, 100);
        ui->pbProgresso->setValue(pct);
    }
}

ConexaoServidor::Resultado TfrmConexaoBanco::testar()
{
    const ConexaoServidor::Dados d = dados();
    ConexaoServidor::Resultado r;
    mostrarEtapa(QStringLiteral("-1\tTestando a conexão com o servidor…"));
    try {
        executarComLinhas([&](const FbServico::Linha&, const std::atomic_bool*) { r = ConexaoServidor::testar(d); },
                          {});
    } catch (...) {
        ui->pbProgresso->setRange(0, 100);
        ui->pbProgresso->setValue(0);
        throw;
    }
    ui->pbProgresso->setRange(0, 100);
    ui->pbProgresso->setValue(0);
    ui->lblSituacao->setText(r.mensagem);
    return r;
}

void TfrmConexaoBanco::btnTestarClick()
{
    if (!camposValidos())
        return;
    const ConexaoServidor::Resultado r = testar();
    if (r.usavel())
        Msg::information(r.mensagem, this);
    else
        Msg::warning(r.mensagem, this);
}

void TfrmConexaoBanco::btnUsarServidorClick()
{
    if (!camposValidos())
        return;
    const ConexaoServidor::Resultado r = testar();
    if (!r.usavel()) {
        Msg::warning(r.mensagem + QStringLiteral("\n\nEste computador continua usando o banco de dados que já usava."),
                     this);
        return;
    }
    const ConexaoServidor::Dados d = dados();
    const AppConfig& config = dm->config();
    QString pergunta = QStringLiteral("Este computador passará a usar o banco de dados do servidor %1 (%2). O Lumerio "
                                      "será fechado; abra-o de novo para entrar no banco do servidor.")
                           .arg(d.maquina, d.caminho);
    if (DatabaseAddress::parse(config.databasePath()).isLocal())
        pergunta += QStringLiteral("\n\nOs dados deste computador NÃO serão levados (para isso use \"Levar os dados "
                                   "deste computador para o servidor\"); o arquivo deles fica onde está.");
    if (!Msg::confirm(pergunta + QStringLiteral("\n\nDeseja continuar?"), this))
        return;
    // The password apart first; Config.ini names the server last, in one step.
    if (!SenhaServidor::gravar(config, d.senha)
        || !IniFile::write(config.path(), AppConfig::Section, AppConfig::UserKey, d.usuario)
        || !IniFile::write(config.path(), AppConfig::Section, AppConfig::DatabaseKey, d.endereco())) {
        Msg::warning(QStringLiteral("Não foi possível gravar em %1.").arg(config.path()), this);
        return;
    }
    IniFile::write(config.path(), AppConfig::Section, AppConfig::PasswordKey, QString());
    mostrarOndeEstao();
    Msg::information(QStringLiteral("Pronto: este computador vai usar o servidor %1. O Lumerio será fechado agora; "
                                    "abra-o de novo.")
                         .arg(d.maquina),
                     this);
    AppExit::request();
    accept();
}

void TfrmConexaoBanco::btnLevarClick()
{
    if (!camposValidos())
        return;
    const ConexaoServidor::Dados d = dados();
    if (!Msg::confirm(QStringLiteral("Os dados deste computador serão copiados para o servidor %1 (%2), conferidos e "
                                     "este computador passará a usar o servidor. Feche o Lumerio nas outras estações "
                                     "antes. Deseja continuar?")
                          .arg(d.maquina, d.caminho),
                      this))
        return;
    mudar(MudancaBanco::Sentido::ParaServidor);
}

void TfrmConexaoBanco::btnVoltarClick()
{
    if (!Msg::confirm(QStringLiteral("Os dados do servidor serão copiados para este computador (%1), conferidos e este "
                                     "computador deixará de usar o servidor. Deseja continuar?")
                          .arg(MudancaBanco::bancoLocalPadrao(dm->config())),
                      this))
        return;
    mudar(MudancaBanco::Sentido::ParaEsteComputador);
}

void TfrmConexaoBanco::mudar(MudancaBanco::Sentido sentido)
{
    const bool paraServidor = sentido == MudancaBanco::Sentido::ParaServidor;
    const ConexaoServidor::Dados d = dados();
    MudancaBanco mudanca(dm->config(), dm->Conexao);
    try {
        executarComLinhas(
            [&](const FbServico::Linha& linha, const std::atomic_bool* cancelado) {
                const auto progresso = [&linha](const QString& t, int p) {
                    linha(QString::number(p) + QLatin1Char('\t') + t);
                };
                if (paraServidor)
                    mudanca.transferirParaServidor(d, progresso, cancelado);
                else
                    mudanca.transferirParaEsteComputador(progresso, cancelado);
            },
            [this](const QString& l) { mostrarEtapa(l); });
    } catch (const std::exception& e) {
        ui->pbProgresso->setRange(0, 100);
        ui->pbProgresso->setValue(0);
        const QString onde = paraServidor ? QStringLiteral("o seu banco de dados") : QStringLiteral("o servidor");
        if (foiCancelado(e)) {
            ui->lblSituacao->setText(QStringLiteral("Mudança cancelada."));
            Msg::information(QStringLiteral("Mudança cancelada: este computador continua usando %1, sem nenhuma "
                                            "alteração.")
                                 .arg(onde),
                             this);
        } else {
            ui->lblSituacao->setText(QStringLiteral("A mudança não foi feita: este computador continua usando %1.")
                                         .arg(onde));
            Msg::warning(Msg::errorText(e), this);
        }
        return;
    }
    const QString texto = mudanca.trocar(Clock::now());
    mostrarOndeEstao();
    ajustarBotoes(false);
    ui->lblSituacao->setText(paraServidor ? QStringLiteral("Dados levados para o servidor.")
                                          : QStringLiteral("Dados trazidos para este computador."));
    Msg::information(texto, this);
}
