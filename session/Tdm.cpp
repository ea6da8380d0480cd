#include "session/Tdm.h"

#include "session/AppExit.h"
#include "session/PasswordHash.h"
#include "session/VerificaEstruturaBD.h"
#include "data/DbError.h"
#include "ui/MessageService.h"

Tdm* dm = nullptr;

const QString Tdm::LoginPadrao = QStringLiteral("PADRAO");
// Factory password of the first-run user, as delivered with a new database.
const QString Tdm::SenhaPadrao = QStringLiteral("8062");

Tdm::Tdm(const QString& folder, QObject* parent) : QObject(parent), m_config(folder)
{
    Conexao = new FbConnection(this);
    Conexao->setBeforeConnect([this] { ConexaoBeforeConnect(); });
    sqlBusca = new SqlQuery(Conexao, {}, this);
    sqlEmpresa = new SqlQuery(Conexao, QStringLiteral("SELECT * FROM EMPRESA"), this);
    dspEmpresa = new Provider(sqlEmpresa, this);
    dspEmpresa->setTableName(QStringLiteral("EMPRESA"));
    cdsEmpresa = new ClientDataSet(this);
    cdsEmpresa->setProvider(dspEmpresa);
    sqlUsuario = new SqlQuery(Conexao, QStringLiteral("SELECT * FROM USUARIO WHERE ID  = :ID"), this);
    dspUsuario = new Provider(sqlUsuario, this);
    dspUsuario->setTableName(QStringLiteral("USUARIO"));
    cdsUsuario = new ClientDataSet(this);
    cdsUsuario->setProvider(dspUsuario);
    cdsUsuario->setParam(QStringLiteral("ID"), 0);
    dtsEmpresa = new DataSource(cdsEmpresa, this);
    dtsEmpresa->setAutoEdit(false);
    if (!dm)
        dm = this;
}

Tdm::~Tdm()
{
    if (dm == this)
        dm = nullptr;
}

void Tdm::ConexaoBeforeConnect()
{
    m_config.createIfMissing();
    Conexao->setDatabase(m_config.databasePath());
    Conexao->setUserName(m_config.userName());
    Conexao->setPassword(m_config.password());
}

bool Tdm::DataModuleCreate()
{
    m_config.createIfMissing();
    const QString path = m_config.databasePath();
    Conexao->setDatabase(path);
    // Only a local file can be checked here; a server reports a missing
    // database itself when the connection is made.
    if (m_config.localDatabaseMissing()) {
        Msg::error(QStringLiteral("Arquivo do banco de dados não encontrado em: ") + path);
        AppExit::request();
        return false;
    }
    try {
        Conexao->open();
        VerificaEstruturaBD::ScriptBD();
        cdsEmpresa->open();
    } catch (const std::exception& e) {
        Msg::error(QStringLiteral("Erro ao conectar no banco de dados:\n") + Msg::errorText(e));
        AppExit::request();
        return false;
    }
    return !AppExit::requested();
}

int Tdm::GerarNovoID(const QString& generatorName)
{
    sqlBusca->close();
    sqlBusca->setSql(QStringLiteral("SELECT GEN_ID(") + generatorName + QStringLiteral(", 1) AS VALOR FROM RDB$DATABASE"));
    sqlBusca->open();
    return int(sqlBusca->asInteger(QStringLiteral("VALOR")));
}

void Tdm::Reconectar()
{
    if (!Conexao->isOpen())
        return;
    Conexao->close();
    Conexao->open();
}

// The first row with that sign-in name, as the sign-in reads it.
Tdm::UsuarioLido Tdm::lerUsuario(const QString& login)
{
    sqlBusca->close();
    sqlBusca->setSql(QStringLiteral("SELECT FIRST 1 ID, SENHA, INATIVO FROM USUARIO WHERE LOGIN = :LOGIN"));
    sqlBusca->params().clear();
    sqlBusca->setParam(QStringLiteral("LOGIN"), login);
    sqlBusca->open();
    UsuarioLido u;
    u.encontrado = !sqlBusca->isEmpty();
    u.id = int(sqlBusca->asInteger(QStringLiteral("ID")));
    u.senha = sqlBusca->asString(QStringLiteral("SENHA"));
    u.inativo = sqlBusca->asString(QStringLiteral("INATIVO")).trimmed() == QLatin1String("T");
    sqlBusca->close();
    sqlBusca->params().clear();
    return u;
}

bool Tdm::Autenticar(const QString& login, const QString& senha)
{
    const UsuarioLido u = lerUsuario(login);
    const bool valid = PasswordHash::matches(u.senha, senha) && !u.inativo;
    if (valid && !PasswordHash::isHash(u.senha)) {
        // A row from before hashing: keep the password, never its clear text.
        SqlParams p;
        p.set(QStringLiteral("SENHA"), PasswordHash::hash(senha));
        p.set(QStringLiteral("ID"), u.id);
        Conexao->execute(QStringLiteral("UPDATE USUARIO SET SENHA = :SENHA WHERE ID = :ID"), p);
    }
    ID_Usuario_Logado = u.id;
    cdsUsuario->close();
    cdsUsuario->setParam(QStringLiteral("ID"), ID_Usuario_Logado);
    cdsUsuario->open();
    return valid;
}

bool Tdm::UsuarioSemSenha(const QString& login)
{
    const UsuarioLido u = lerUsuario(login);
    return u.encontrado && u.senha.trimmed().isEmpty();
}

bool Tdm::UsuarioPadraoDisponivel()
{
    const UsuarioLido u = lerUsuario(LoginPadrao);
    return u.encontrado && !u.inativo && PasswordHash::matches(u.senha, SenhaPadrao);
}
