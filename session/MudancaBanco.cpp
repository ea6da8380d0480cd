#include "session/MudancaBanco.h"

#include "session/CopiaSeguranca.h"
#include "session/IniFile.h"
#include "session/SenhaServidor.h"
#include "data/DatabaseAddress.h"
#include "data/DbError.h"
#include "data/FbConnection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QStringList>

#include <chrono>
#include <memory>
#include <thread>

namespace {

const QString Secao = QStringLiteral("MUDANÇA DE BANCO");
const QString ChaveOrigem = QStringLiteral("Origem");
const QString ChaveDestino = QStringLiteral("Destino");
const QString ChaveCopia = QStringLiteral("Copia");
const QString ChaveNovoLocal = QStringLiteral("NovoLocal");
// Set just before the restore creates the database on the server: only then
// is what sits at the destination ours to remove.
const QString ChaveCriando = QStringLiteral("CriandoNoServidor");

QString lerNota(const AppConfig& config, const QString& chave)
{
    return IniFile::read(config.path(), Secao, chave).value_or(QString()).trimmed();
}

bool gravarNota(const AppConfig& config, const QString& chave, const QString& valor)
{
    return IniFile::write(config.path(), Secao, chave, valor);
}

// "Origem" goes last and leaves first: the note counts only while it is there.
void limparNota(const AppConfig& config)
{
    for (const QString& chave : {ChaveOrigem, ChaveDestino, ChaveCopia, ChaveNovoLocal, ChaveCriando})
        gravarNota(config, chave, QString());
}

std::unique_ptr<FbConnection> abrir(const QString& banco, const QString& usuario, const QString& senha)
{
    auto c = std::make_unique<FbConnection>();
    c->setDatabase(banco);
    c->setUserName(usuario);
    c->setPassword(senha);
    c->open();
    return c;
}

// Rows of every table of the database, by table.
QMap<QString, qint64> contarLinhas(FbConnection& c)
{
    QMap<QString, qint64> contagem;
    const ResultSet tabelas = c.select(QStringLiteral(
        "SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
        "AND RDB$VIEW_BLR IS NULL AND COALESCE(RDB$RELATION_TYPE, 0) = 0"));
    for (const auto& linha : tabelas.rows) {
        const QString nome = linha.value(0).toString();
        QString citado = nome;
        citado.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        contagem.insert(nome, c.select(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(citado))
                                  .rows.value(0).value(0).toLongLong());
    }
    return contagem;
}

void compararContagens(const QMap<QString, qint64>& origem, const QMap<QString, qint64>& destino)
{
    for (auto it = origem.cbegin(); it != origem.cend(); ++it) {
        if (!destino.contains(it.key()))
            throw DbError(QStringLiteral("a tabela %1 não chegou à cópia").arg(it.key()));
        if (destino.value(it.key()) != it.value())
            throw DbError(QStringLiteral("a tabela %1 tem %2 linhas na origem e %3 na cópia")
                              .arg(it.key()).arg(it.value()).arg(destino.value(it.key())));
    }
    if (destino.size() != origem.size())
        throw DbError(QStringLiteral("a cópia tem tabelas que a origem não tem"));
}

const QString SqlOutrasConexoes = QStringLiteral(
    "SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION "
    "AND COALESCE(MON$SYSTEM_FLAG, 0) = 0");

void pararSeCancelado(const std::atomic_bool* cancelar)
{
    if (cancelar && cancelar->load())
        throw DbError(FbServico::textoCancelado());
}

QString textoErro(const std::exception& e)
{
    return QString::fromStdString(e.what());
}

// Removes the database the move made on the server. True when it is gone
// (or was never made); a restore the server is still stopping holds it a
// moment, so a busy database is tried again for a few seconds.
bool apagarNoServidor(const QString& banco, const QString& usuario, const QString& senha, QString* motivo = nullptr)
{
    // A server that is off is not waited for (a start must not hang on it).
    const DatabaseAddress endereco = DatabaseAddress::parse(banco);
    if (!ConexaoServidor::responde(endereco.host, endereco.port)) {
        if (motivo)
            *motivo = QStringLiteral("o servidor não respondeu");
        return false;
    }
    for (int tentativa = 0;; ++tentativa) {
        try {
            abrir(banco, usuario, senha)->dropDatabase();
            return true;
        } catch (const std::exception& e) {
            const QString texto = textoErro(e);
            if (texto.contains(QLatin1String("No such file")) || texto.contains(QLatin1String("not found")))
                return true;
            if (tentativa >= 15 || texto.contains(QLatin1String("network request"))) {
                if (motivo)
                    *motivo = texto.simplified();
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    }
}

} // namespace

MudancaBanco::MudancaBanco(const AppConfig& config, FbConnection* sessao) : m_config(config), m_sessao(sessao) {}

MudancaBanco::~MudancaBanco()
{
    if (m_transferido)
        desfazer();
}

QString MudancaBanco::bancoLocalPadrao(const AppConfig& config)
{
    return config.defaultDatabasePath();
}

QString MudancaBanco::nomeLevado(const QString& banco, const QDateTime& agora)
{
    const QFileInfo info(banco);
    return info.absoluteDir().filePath(QStringLiteral("%1-levado-para-servidor-%2.FDB")
                                           .arg(info.completeBaseName(), agora.toString(QStringLiteral("yyyy-MM-dd-HHmmss"))));
}

void MudancaBanco::etapa(const QString& nome)
{
    if (m_depoisDaEtapa)
        m_depoisDaEtapa(nome);
}

void MudancaBanco::verificarOutros(const QString& banco, const QString& usuario, const QString& senha)
{
    qint64 outras = 0;
    try {
        auto c = abrir(banco, usuario, senha);
        outras = c->select(SqlOutrasConexoes).rows.value(0).value(0).toLongLong();
    } catch (const DbError& e) {
        if (e.message().contains(QLatin1String("already opened"), Qt::CaseInsensitive)
            || e.message().contains(QLatin1String("lock"), Qt::CaseInsensitive))
            throw DbError(QStringLiteral("O arquivo do banco de dados está aberto por outro programa (outro Lumerio "
                                         "ou a cópia de segurança automática). Feche-o e tente de novo; nada foi "
                                         "alterado."));
        throw;
    }
    // The session's own attachment is not another workstation.
    if (m_sessao && m_sessao->isOpen())
        --outras;
    if (outras > 0)
        throw DbError(QStringLiteral("O banco de dados está aberto em outra estação (%1 %2). Feche o Lumerio nas "
                                     "outras estações e tente de novo; nada foi alterado.")
                          .arg(outras)
                          .arg(outras == 1 ? QStringLiteral("conexão") : QStringLiteral("conexões")));
}

void MudancaBanco::transferirParaServidor(const ConexaoServidor::Dados& servidor, const Progresso& progresso,
                                          const std::atomic_bool* cancelar)
{
    const auto dizer = [&](const QString& texto, int pct) {
        if (progresso)
            progresso(texto, pct);
    };
    m_sentido = Sentido::ParaServidor;
    m_servidor = servidor;
    m_origem = m_config.databasePath().trimmed();
    if (!DatabaseAddress::parse(m_origem).isLocal())
        throw DbError(QStringLiteral("Este computador já usa um banco de dados num servidor (%1).").arg(m_origem));
    if (!QFileInfo(m_origem).isFile())
        throw DbError(QStringLiteral("Arquivo do banco de dados não encontrado em: %1").arg(m_origem));
    if (const QString p = servidor.problema(); !p.isEmpty())
        throw DbError(p);
    // What an earlier try left on the server goes first.
    retomarInterrompida(m_config);
    m_destino = servidor.endereco();

    dizer(QStringLiteral("Conferindo o servidor…"), -1);
    verificarOutros(m_origem, m_config.userName(), m_config.password());
    const ConexaoServidor::Resultado teste = ConexaoServidor::testar(servidor);
    if (teste.situacao != ConexaoServidor::Situacao::NaoExiste) {
        if (teste.usavel() || teste.situacao == ConexaoServidor::Situacao::EstruturaNova
            || teste.situacao == ConexaoServidor::Situacao::OutroAplicativo)
            throw DbError(QStringLiteral("Já existe um banco de dados em %1 no servidor %2. Escolha outro caminho "
                                         "(ou, se ele já tem os dados da loja, use \"Usar um servidor\"); nada foi "
                                         "alterado.")
                              .arg(servidor.caminho.trimmed(), servidor.maquina.trimmed()));
        throw DbError(teste.mensagem);
    }
    pararSeCancelado(cancelar);

    m_copia = QFileInfo(m_origem).absoluteDir().filePath(QFileInfo(m_origem).completeBaseName()
                                                         + QStringLiteral("-levando-para-servidor.fbk"));
    // The note first, with the server's password kept apart (needed to
    // undo), so that whatever stops the program from here on is finished
    // or undone at the next start.
    if (!SenhaServidor::gravar(m_config, servidor.senha) || !gravarNota(m_config, ChaveDestino, m_destino)
        || !gravarNota(m_config, ChaveCopia, m_copia) || !gravarNota(m_config, ChaveOrigem, m_origem)) {
        limparNota(m_config);
        throw DbError(QStringLiteral("Não foi possível gravar em %1; nada foi alterado.").arg(m_config.path()));
    }
    m_transferido = true;  // from here on a failure undoes what was done
    try {
        dizer(QStringLiteral("Copiando os dados deste computador…"), 0);
        QFile::remove(m_copia);
        FbServico::copiar(m_origem, m_copia, CopiaSeguranca::credenciais(m_config), {}, cancelar);
        pararSeCancelado(cancelar);
        etapa(QStringLiteral("copiado"));
        // Another workstation may have put a database there while this one
        // was copied: it is looked at again, and never taken for ours.
        if (ConexaoServidor::testar(servidor).situacao != ConexaoServidor::Situacao::NaoExiste)
            throw DbError(QStringLiteral("outro banco de dados apareceu em %1 no servidor enquanto os dados eram "
                                         "copiados")
                              .arg(servidor.caminho.trimmed()));
        if (!gravarNota(m_config, ChaveCriando, QStringLiteral("1")))
            throw DbError(QStringLiteral("não foi possível gravar em %1").arg(m_config.path()));
        m_criouDestino = true;
        dizer(QStringLiteral("Enviando os dados ao servidor…"), 0);
        try {
            FbServico::enviarERestaurar(
                m_copia, m_destino, {servidor.usuario.trimmed(), servidor.senha},
                [&](qint64 feitos, qint64 total) {
                    dizer(QStringLiteral("Enviando os dados ao servidor…"), total > 0 ? int(feitos * 95 / total) : -1);
                },
                cancelar);
        } catch (const std::exception& e) {
            // The restore refuses to create over a database that exists: that
            // one belongs to someone else and stays.
            if (textoErro(e).contains(QLatin1String("already exists"), Qt::CaseInsensitive)) {
                m_criouDestino = false;
                gravarNota(m_config, ChaveCriando, QString());
            }
            throw;
        }
        pararSeCancelado(cancelar);
        dizer(QStringLiteral("Conferindo as linhas de cada tabela…"), 97);
        auto local = abrir(m_origem, m_config.userName(), m_config.password());
        auto remoto = abrir(m_destino, servidor.usuario.trimmed(), servidor.senha);
        compararContagens(contarLinhas(*local), contarLinhas(*remoto));
    } catch (const std::exception& e) {
        desfazer();
        if (textoErro(e) == FbServico::textoCancelado())
            throw;
        throw DbError(QStringLiteral("Não foi possível levar os dados para o servidor (%1). Este computador continua "
                                     "usando o seu banco de dados, sem nenhuma alteração.")
                          .arg(textoErro(e)));
    }
    dizer(QStringLiteral("Dados conferidos."), 100);
    etapa(QStringLiteral("restaurado"));
}

void MudancaBanco::transferirParaEsteComputador(const Progresso& progresso, const std::atomic_bool* cancelar)
{
    const auto dizer = [&](const QString& texto, int pct) {
        if (progresso)
            progresso(texto, pct);
    };
    m_sentido = Sentido::ParaEsteComputador;
    m_origem = m_config.databasePath().trimmed();
    if (DatabaseAddress::parse(m_origem).isLocal())
        throw DbError(QStringLiteral("Este computador já usa o seu próprio banco de dados (%1).").arg(m_origem));
    retomarInterrompida(m_config);
    m_destino = QFileInfo(bancoLocalPadrao(m_config)).absoluteFilePath();
    if (QFileInfo::exists(m_destino))
        throw DbError(QStringLiteral("Já existe um arquivo de banco de dados em %1. Mude-o de lugar (ou de nome) e "
                                     "tente de novo; nada foi alterado.")
                          .arg(m_destino));
    const QString usuario = m_config.userName();
    const QString senha = m_config.password();
    dizer(QStringLiteral("Conferindo o servidor…"), -1);
    verificarOutros(m_origem, usuario, senha);
    pararSeCancelado(cancelar);

    if (!QDir().mkpath(QFileInfo(m_destino).absolutePath()))
        throw DbError(QStringLiteral("Não foi possível criar a pasta %1; nada foi alterado.")
                          .arg(QFileInfo(m_destino).absolutePath()));
    m_copia = m_destino + QStringLiteral("-vindo-do-servidor.fbk");
    m_novoLocal = m_destino + QStringLiteral("-vindo-do-servidor");
    if (!gravarNota(m_config, ChaveDestino, m_destino) || !gravarNota(m_config, ChaveCopia, m_copia)
        || !gravarNota(m_config, ChaveNovoLocal, m_novoLocal) || !gravarNota(m_config, ChaveOrigem, m_origem)) {
        limparNota(m_config);
        throw DbError(QStringLiteral("Não foi possível gravar em %1; nada foi alterado.").arg(m_config.path()));
    }
    m_transferido = true;
    try {
        dizer(QStringLiteral("Recebendo os dados do servidor…"), -1);
        QFile::remove(m_copia);
        QFile::remove(m_novoLocal);
        FbServico::receberCopia(
            m_origem, m_copia, {usuario, senha},
            [&](qint64 feitos, qint64) {
                dizer(QStringLiteral("Recebendo os dados do servidor… (%1 MB)").arg(double(feitos) / 1048576.0, 0, 'f', 1),
                      -1);
            },
            cancelar);
        pararSeCancelado(cancelar);
        dizer(QStringLiteral("Gravando os dados neste computador…"), -1);
        FbServico::restaurar(m_copia, m_novoLocal, false, {usuario, senha}, {}, cancelar);
        pararSeCancelado(cancelar);
        dizer(QStringLiteral("Conferindo as linhas de cada tabela…"), 95);
        {
            auto remoto = abrir(m_origem, usuario, senha);
            auto local = abrir(m_novoLocal, usuario, senha);
            compararContagens(contarLinhas(*remoto), contarLinhas(*local));
        }
        // The restored file takes its name only when whole and checked; a
        // file that appeared there meanwhile is never replaced.
        if (!QFile::rename(m_novoLocal, m_destino))
            throw DbError(QStringLiteral("não foi possível dar ao banco o nome %1").arg(m_destino));
    } catch (const std::exception& e) {
        desfazer();
        if (textoErro(e) == FbServico::textoCancelado())
            throw;
        throw DbError(QStringLiteral("Não foi possível trazer os dados para este computador (%1). Este computador "
                                     "continua usando o servidor, sem nenhuma alteração.")
                          .arg(textoErro(e)));
    }
    dizer(QStringLiteral("Dados conferidos."), 100);
    etapa(QStringLiteral("restaurado"));
}

QString MudancaBanco::trocar(const QDateTime& agora)
{
    if (!m_transferido)
        throw DbError(QStringLiteral("Nenhuma cópia foi conferida para a troca."));
    const bool reabrir = m_sessao && m_sessao->isOpen();
    // No attachment may stay on the file that is renamed.
    if (m_sessao)
        m_sessao->close();
    const bool paraServidor = m_sentido == Sentido::ParaServidor;
    // The point of no return: Config.ini names the new database, in one step.
    // The password lives apart from now on; none stays in clear in Config.ini.
    QList<std::pair<QString, QString>> chaves{{AppConfig::DatabaseKey, m_destino}};
    if (paraServidor)
        chaves << std::pair{AppConfig::UserKey, m_servidor.usuario.trimmed()}
               << std::pair{AppConfig::PasswordKey, QString()};
    const bool gravou = IniFile::write(m_config.path(), AppConfig::Section, chaves);
    if (!gravou) {
        desfazer();
        if (reabrir) {
            try {
                m_sessao->open();
            } catch (const std::exception&) {
            }
        }
        throw DbError(QStringLiteral("Não foi possível gravar em %1. Este computador continua usando o banco de "
                                     "dados que já usava, sem nenhuma alteração.")
                          .arg(m_config.path()));
    }
    m_transferido = false;
    etapa(QStringLiteral("configurado"));
    QString texto;
    bool concluida = true;
    if (paraServidor) {
        const QString levado = nomeLevado(m_origem, agora);
        concluida = QFile::rename(m_origem, levado);
        etapa(QStringLiteral("renomeado"));
        texto = QStringLiteral("Os dados foram levados para o servidor %1 (%2) e conferidos tabela por tabela. Este "
                               "computador passa a usar o servidor.\n\n")
                    .arg(m_servidor.maquina.trimmed(), m_servidor.caminho.trimmed());
        // A file that could not be renamed now is renamed at the next
        // start (the note stays until then).
        texto += concluida ? QStringLiteral("O arquivo deste computador foi guardado, sem alterações, como:\n%1").arg(levado)
                           : QStringLiteral("O arquivo deste computador ficou em %1, sem alterações; ele não é mais "
                                            "usado.")
                                 .arg(m_origem);
        texto += QStringLiteral("\n\nNas outras estações, use \"Ferramentas > Conexão com o banco de dados…\" e "
                                "\"Usar um servidor\" com o endereço %1.")
                     .arg(m_destino);
    } else {
        texto = QStringLiteral("Os dados do servidor foram trazidos para este computador e conferidos tabela por "
                               "tabela:\n%1\n\nO banco do servidor não foi alterado; as outras estações que ainda o "
                               "usam não verão o que for gravado aqui.")
                    .arg(m_destino);
    }
    if (concluida) {
        limparNota(m_config);
        QFile::remove(m_copia);
    }
    if (reabrir) {
        try {
            m_sessao->open();
        } catch (const std::exception& e) {
            texto += QStringLiteral("\n\nA conexão com o novo banco falhou (%1); feche e abra o Lumerio de novo.")
                         .arg(textoErro(e));
        }
    }
    return texto;
}

void MudancaBanco::desfazer() noexcept
{
    m_transferido = false;
    try {
        QFile::remove(m_copia);
        if (!m_novoLocal.isEmpty())
            QFile::remove(m_novoLocal);
        bool limpo = true;
        if (m_sentido == Sentido::ParaServidor) {
            if (m_criouDestino)
                limpo = apagarNoServidor(m_destino, m_servidor.usuario.trimmed(), m_servidor.senha);
            if (limpo)
                SenhaServidor::apagar(m_config);
        } else if (QFileInfo(m_destino).isFile() && m_config.databasePath().trimmed() != m_destino) {
            QFile::remove(m_destino);
        }
        if (limpo)
            limparNota(m_config);
    } catch (...) {
    }
}

QString MudancaBanco::retomarInterrompida(const AppConfig& config)
{
    const QString origem = lerNota(config, ChaveOrigem);
    const QString destino = lerNota(config, ChaveDestino);
    if (origem.isEmpty() || destino.isEmpty()) {
        if (!origem.isEmpty() || !destino.isEmpty())
            limparNota(config);
        return {};
    }
    const QString copia = lerNota(config, ChaveCopia);
    const QString novoLocal = lerNota(config, ChaveNovoLocal);
    const QString atual = config.databasePath().trimmed();
    const bool paraServidor = !DatabaseAddress::parse(destino).isLocal();
    if (atual == destino) {
        // Config.ini was switched: only the renaming of the old file was left.
        QString texto = QStringLiteral("A mudança do banco de dados para %1 foi concluída.").arg(destino);
        if (paraServidor) {
            IniFile::write(config.path(), AppConfig::Section, AppConfig::PasswordKey, QString());
            if (QFileInfo(origem).isFile()) {
                const QString levado = nomeLevado(origem, QDateTime::currentDateTime());
                if (!QFile::rename(origem, levado))
                    return texto + QStringLiteral(" O arquivo %1 não pôde ser renomeado; ele não é mais usado.")
                                       .arg(origem);
                texto += QStringLiteral(" O arquivo deste computador foi guardado, sem alterações, como %1.").arg(levado);
            }
        }
        QFile::remove(copia);
        limparNota(config);
        return texto;
    }
    if (atual != origem) {
        // Config.ini was changed by hand since: the note is no one's.
        limparNota(config);
        return {};
    }
    // Stopped before the switch: the copy is undone, the database in use
    // was never touched.
    if (!copia.isEmpty())
        QFile::remove(copia);
    if (!novoLocal.isEmpty())
        QFile::remove(novoLocal);
    if (paraServidor && lerNota(config, ChaveCriando) != QLatin1String("1")) {
        // Stopped before the restore began: whatever is at the destination
        // now was not made by this move.
        SenhaServidor::apagar(config);
    } else if (paraServidor) {
        QString motivo;
        if (!apagarNoServidor(destino, config.userName(), config.password(), &motivo)) {
            return QStringLiteral("A mudança do banco de dados para o servidor foi interrompida antes do fim. Este "
                                      "computador continua usando o seu banco (%1), sem nenhuma perda. A cópia "
                                      "incompleta no servidor (%2) não pôde ser apagada agora (%3); ela será apagada "
                                      "na próxima tentativa.")
                    .arg(origem, destino, motivo.simplified());
        }
        SenhaServidor::apagar(config);
    } else if (QFileInfo(destino).isFile()) {
        QFile::remove(destino);
    }
    limparNota(config);
    return QStringLiteral("A mudança do banco de dados foi interrompida antes do fim. Este computador continua usando "
                          "o banco de dados que já usava (%1), sem nenhuma perda.")
        .arg(origem);
}
