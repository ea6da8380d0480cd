#include "session/RestauracaoBanco.h"

#include "backup/NomesCopia.h"
#include "backup/RestauracaoIsolada.h"
#include "backup/SomaVerificacao.h"
#include "session/AppConfig.h"
#include "session/AppExit.h"
#include "session/ConfigCopia.h"
#include "session/CopiaSeguranca.h"
#include "session/IniFile.h"
#include "session/MensagensRetidas.h"
#include "session/Tdm.h"
#include "session/VerificaEstruturaBD.h"
#include "session/VersaoEstrutura.h"
#include "data/DatabaseAddress.h"
#include "data/DbError.h"
#include "data/FbConnection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <cstdio>
#include <unistd.h>

namespace {

QString dataHora(const QDateTime& momento)
{
    return QLocale().toString(momento, QStringLiteral("dd/MM/yyyy HH:mm"));
}

// A connection of its own to a database, with the session's credentials.
struct ConexaoAvulsa {
    FbConnection conexao;
    ConexaoAvulsa(const AppConfig& config, const QString& banco)
    {
        conexao.setDatabase(banco);
        conexao.setUserName(config.userName());
        conexao.setPassword(config.password());
        conexao.open();
    }
};

// Whether the engine refused a file another program holds.
bool abertoPorOutroPrograma(const QString& texto)
{
    return texto.contains(QLatin1String("already opened"), Qt::CaseInsensitive)
           || texto.contains(QLatin1String("lock"), Qt::CaseInsensitive);
}

const QString SqlOutrasConexoes = QStringLiteral(
    "SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION "
    "AND COALESCE(MON$SYSTEM_FLAG, 0) = 0");

QString textoOutrasEstacoes(qint64 outras)
{
    return QStringLiteral("O banco de dados está aberto em outra estação (%1 %2). Feche o Lumerio nas outras "
                          "estações e tente de novo; nada foi alterado.")
        .arg(outras)
        .arg(outras == 1 ? QStringLiteral("conexão") : QStringLiteral("conexões"));
}

QDate versaoDe(FbConnection& c)
{
    const ResultSet r = c.select(QStringLiteral(
        "SELECT MAX(U.DATA) FROM RDB$RELATIONS R LEFT JOIN UPDATES U ON 1 = 1 WHERE R.RDB$RELATION_NAME = 'UPDATES'"));
    return r.rows.isEmpty() ? QDate() : r.rows.first().value(0).toDate();
}

} // namespace

RestauracaoBanco::RestauracaoBanco(const AppConfig& config, FbConnection* conexao)
    : m_config(config), m_conexao(conexao)
{
}

RestauracaoBanco::~RestauracaoBanco()
{
    if (m_preparado)
        removerNovo();
}

QDateTime RestauracaoBanco::dataDaCopia(const QString& arquivo)
{
    if (const auto doNome = NomesCopia::momentoDoNome(QFileInfo(arquivo).fileName()))
        return *doNome;
    return QFileInfo(arquivo).lastModified();
}

QString RestauracaoBanco::textoConfirmacao(const QDateTime& dataCopia)
{
    return QStringLiteral("Os dados atuais serão substituídos pelos da cópia de %1. Deseja continuar?")
        .arg(dataHora(dataCopia));
}

QString RestauracaoBanco::textoResumo(const ResumoBanco& r)
{
    const QLocale l;
    return QStringLiteral("Clientes: %1\nPedidos: %2\nContas: %3\nÚltimo pedido: %4")
        .arg(l.toString(r.clientes), l.toString(r.pedidos), l.toString(r.contas),
             r.ultimoPedido.isValid() ? l.toString(r.ultimoPedido, QStringLiteral("dd/MM/yyyy"))
                                      : QStringLiteral("nenhum"));
}

void RestauracaoBanco::removerNovo()
{
    if (m_novo.isEmpty())
        return;
    if (m_local) {
        QFile::remove(m_novo);
        return;
    }
    // On a server the file can only go through the engine.
    try {
        ConexaoAvulsa c(m_config, m_novo);
        c.conexao.dropDatabase();
    } catch (const std::exception&) {
        // nothing there, or not ours to drop: nothing to clean
    }
}

ResumoBanco RestauracaoBanco::preparar(const QString& arquivo, const FbServico::Linha& linha,
                                       const std::atomic_bool* cancelar)
{
    const ResumoBanco resumo = restaurarNovo(arquivo, linha, cancelar);
    verificarNovo(resumo);
    return resumo;
}

ResumoBanco RestauracaoBanco::restaurarNovo(const QString& arquivoEscolhido, const FbServico::Linha& linha,
                                            const std::atomic_bool* cancelar)
{
    m_banco = m_config.databasePath().trimmed();
    if (m_banco.isEmpty())
        throw DbError(QStringLiteral("O arquivo Config.ini não informa o banco de dados."));
    m_local = CopiaSeguranca::motorEmbarcado(m_banco);
    m_aviso.clear();
    m_isolada = false;
    if (m_local) {
        m_novo = NomesCopia::nomeRestaurando(QFileInfo(m_banco).absoluteFilePath());
    } else {
        // Beside the database on its server, reached the same way.
        const DatabaseAddress endereco = DatabaseAddress::parse(m_banco);
        m_novo = endereco.withPath(NomesCopia::nomeRestaurando(endereco.path));
    }
    m_arquivo = arquivoEscolhido;
    if (m_arquivo.trimmed().isEmpty())
        throw DbError(QStringLiteral("Escolha o arquivo da cópia de segurança."));
    if (m_local) {
        const QFileInfo info(m_arquivo);
        if (!info.isFile())
            throw DbError(QStringLiteral("O arquivo %1 não existe.").arg(m_arquivo));
        if (info.size() == 0)
            throw DbError(QStringLiteral("O arquivo %1 está vazio: não é uma cópia de segurança.").arg(m_arquivo));
        m_arquivo = info.absoluteFilePath();
        switch (SomaVerificacao::conferir(m_arquivo)) {
        case SomaVerificacao::Estado::Confere:
            break;
        case SomaVerificacao::Estado::NaoConfere:
            throw DbError(QStringLiteral("A cópia de segurança está danificada: o conteúdo de %1 não confere com a "
                                         "soma de verificação gravada junto com ela (%2). Use outra cópia.")
                              .arg(m_arquivo, QFileInfo(SomaVerificacao::arquivoDaSoma(m_arquivo)).fileName()));
        case SomaVerificacao::Estado::SemSoma:
            m_isolada = true;
            m_aviso = QStringLiteral("Atenção: esta cópia não tem soma de verificação (foi feita pelo gbak ou por "
                                     "outro programa), então não há como confirmar que está íntegra.");
            break;
        }
        // A database lost with its folder is restored where Config.ini says.
        QDir().mkpath(QFileInfo(m_banco).absolutePath());
    }

    // A leftover of an interrupted restore is no one's data.
    removerNovo();
    m_preparado = true;
    try {
        // On a server the leftover may not even open to be dropped: the
        // restore takes its place.
        // A copy nothing vouches for is read by a process of its own: some
        // damage crashes the engine, and that must not end this program.
        if (const QString programa = RestauracaoIsolada::programa(); m_isolada && !programa.isEmpty())
            RestauracaoIsolada::restaurar(programa, m_config.path(), m_arquivo, m_novo, linha, cancelar);
        else
            FbServico::restaurar(m_arquivo, m_novo, !m_local, CopiaSeguranca::credenciais(m_config), linha, cancelar);
        ConexaoAvulsa novo(m_config, m_novo);
        return ResumoBanco::ler(novo.conexao);
    } catch (...) {
        removerNovo();
        m_preparado = false;
        throw;
    }
}

void RestauracaoBanco::verificarNovo(const ResumoBanco& resumo)
{
    if (!m_preparado)
        throw DbError(QStringLiteral("Nenhuma cópia foi lida para restaurar."));
    try {
        QDate versaoAtual;
        if (m_conexao && m_conexao->isOpen()) {
            versaoAtual = versaoDe(*m_conexao);
        } else if (!m_local || QFileInfo::exists(m_banco)) {
            try {
                ConexaoAvulsa atual(m_config, m_banco);
                versaoAtual = versaoDe(atual.conexao);
            } catch (const DbError& e) {
                if (abertoPorOutroPrograma(e.message()))
                    throw DbError(QStringLiteral("O banco de dados está aberto por outro programa (o Lumerio está "
                                                 "aberto?). Feche-o e tente de novo."));
            }
        }
        // What this program's upgrade brings a database to; a database already
        // brought further by a newer workstation sets the bar there.
        const QDate conhecida = VersaoEstrutura::conhecida();
        if (!versaoAtual.isValid() || versaoAtual < conhecida)
            versaoAtual = conhecida;
        if (resumo.versaoEstrutura.isValid() && resumo.versaoEstrutura > versaoAtual)
            throw DbError(QStringLiteral("A cópia é de uma versão mais nova do Lumerio (estrutura de %1; este "
                                         "programa conhece até %2). Atualize o programa antes de restaurá-la.")
                              .arg(QLocale().toString(resumo.versaoEstrutura, QStringLiteral("dd/MM/yyyy")),
                                   QLocale().toString(versaoAtual, QStringLiteral("dd/MM/yyyy"))));
        atualizarEstrutura();
    } catch (...) {
        removerNovo();
        m_preparado = false;
        throw;
    }
}

void RestauracaoBanco::atualizarEstrutura()
{
    // The upgrade runs on the data module `dm`: a module of its own, on the
    // new file, stands in for it meanwhile. Its failures are held back and
    // become the reason of the refusal.
    QTemporaryDir pasta;
    if (!pasta.isValid())
        throw DbError(QStringLiteral("Não foi possível criar uma pasta temporária."));
    const AppConfig config(pasta.path());
    IniFile::write(config.path(), AppConfig::Section, AppConfig::DatabaseKey, m_novo);
    IniFile::write(config.path(), AppConfig::Section, AppConfig::UserKey, m_config.userName());
    IniFile::write(config.path(), AppConfig::Section, AppConfig::PasswordKey, m_config.password());
    Tdm* anterior = dm;
    QStringList erros;
    bool fim = false;
    {
        Tdm modulo(pasta.path());
        dm = &modulo;
        MensagensRetidas mensagens;
        try {
            fim = AppExit::heldDuring([&modulo] {
                modulo.Conexao->open();
                VerificaEstruturaBD::ScriptBD();
            });
        } catch (const std::exception& e) {
            erros << QString::fromStdString(e.what());
        }
        erros << mensagens.erros();
        modulo.Conexao->close();
        dm = anterior;
    }
    QFile::remove(config.path());
    if (fim || !erros.isEmpty())
        throw DbError(QStringLiteral("A estrutura da cópia não pôde ser atualizada: ") + erros.join(QLatin1Char(' ')));
}

qint64 RestauracaoBanco::outrasEstacoes()
{
    if (m_conexao && m_conexao->isOpen())
        return m_conexao->select(SqlOutrasConexoes).rows.value(0).value(0).toLongLong();
    if (m_local && !QFileInfo::exists(m_banco))
        return 0;
    try {
        ConexaoAvulsa atual(m_config, m_banco);
        return atual.conexao.select(SqlOutrasConexoes).rows.value(0).value(0).toLongLong();
    } catch (const DbError& e) {
        if (abertoPorOutroPrograma(e.message()))
            throw DbError(QStringLiteral("O banco de dados está aberto por outro programa (o Lumerio está "
                                         "aberto?). Feche-o e tente de novo."));
        // A current database that no longer opens is what a restore mends.
        return 0;
    }
}

void RestauracaoBanco::verificarOutrasEstacoes()
{
    if (const qint64 outras = outrasEstacoes(); outras > 0)
        throw DbError(textoOutrasEstacoes(outras));
}

QString RestauracaoBanco::concluir(const QDateTime& agora, const FbServico::Linha& linha)
{
    if (!m_preparado)
        throw DbError(QStringLiteral("Nenhuma cópia foi lida para restaurar."));
    verificarOutrasEstacoes();
    const QString guardado = m_local ? concluirLocal(agora) : concluirNoServidor(agora, linha);
    return guardado;
}

QString RestauracaoBanco::concluirLocal(const QDateTime& agora)
{
    QString guardado = NomesCopia::nomeAntesDaRestauracao(m_banco, agora);
    for (int n = 2; QFileInfo::exists(guardado); ++n) {
        guardado = NomesCopia::nomeAntesDaRestauracao(m_banco, agora);
        guardado.insert(guardado.lastIndexOf(QLatin1Char('.')), QStringLiteral("-%1").arg(n));
    }
    const bool reabrir = m_conexao && m_conexao->isOpen();
    // Whatever happens below, the session ends up on a database again.
    const auto reaberta = qScopeGuard([this, reabrir] { reabrirSessao(reabrir); });
    // No attachment may stay on a file while it is replaced.
    if (m_conexao)
        m_conexao->close();
    // The point of no return: someone may have come in since the question.
    verificarOutrasEstacoes();
    const bool havia = QFileInfo::exists(m_banco);
    // The previous file first gets its second name (a hard link), then the
    // new one takes the database's name in one step: at every instant the
    // database's name holds a whole database, whatever stops the program.
    const QByteArray atual = QFile::encodeName(m_banco);
    const QByteArray lado = QFile::encodeName(guardado);
    const QByteArray novo = QFile::encodeName(m_novo);
    const bool ligado = havia && ::link(atual.constData(), lado.constData()) == 0;
    if (havia && !ligado && !QFile::copy(m_banco, guardado)) {
        QFile::remove(guardado);
        throw DbError(QStringLiteral("Não foi possível guardar o banco atual como %1; nada foi alterado.").arg(guardado));
    }
    if (::rename(novo.constData(), atual.constData()) != 0) {
        if (havia)
            QFile::remove(guardado);
        throw DbError(QStringLiteral("Não foi possível pôr a cópia restaurada no lugar do banco; nada foi alterado."));
    }
    m_preparado = false;
    if (reabrir) {
        try {
            m_conexao->open();
        } catch (const std::exception& e) {
            m_conexao->close();
            if (havia)
                ::rename(lado.constData(), atual.constData());
            throw DbError(QStringLiteral("O banco restaurado não abriu (%1); o banco atual foi mantido.")
                              .arg(QString::fromStdString(e.what())));
        }
    }
    return havia ? guardado : QString();
}

QString RestauracaoBanco::concluirNoServidor(const QDateTime& agora, const FbServico::Linha& linha)
{
    // The server's files can't be renamed from here: the current database is
    // kept aside as a backup on the server, and the copy is restored over it.
    const FbServico::Credenciais credenciais = CopiaSeguranca::credenciais(m_config);
    const QString caminho = DatabaseAddress::parse(m_banco).path;
    QString guardado = NomesCopia::nomeAntesDaRestauracao(caminho, agora);
    guardado = guardado.left(guardado.lastIndexOf(QLatin1Char('.'))) + QStringLiteral(".fbk");
    const bool reabrir = m_conexao && m_conexao->isOpen();
    // Whatever happens below, the session ends up on its database again.
    const auto reaberta = qScopeGuard([this, reabrir] { reabrirSessao(reabrir); });
    if (m_conexao)
        m_conexao->close();
    try {
        FbServico::copiar(m_banco, guardado, credenciais, linha);
    } catch (const std::exception& e) {
        throw DbError(QStringLiteral("Não foi possível guardar o banco atual (%1); nada foi alterado.")
                          .arg(QString::fromStdString(e.what())));
    }
    // The point of no return: a workstation may have come in during the copy.
    verificarOutrasEstacoes();
    // Until the restore is over, the database on the server may be half
    // written: a start that finds this note puts the kept one back.
    ConfigCopia::registrarRestauracaoPendente(m_config, guardado);
    try {
        FbServico::restaurar(m_arquivo, m_banco, true, credenciais, linha);
    } catch (const std::exception& e) {
        // Refused before it touched anything (a workstation came in between
        // the check and the restore): the database is as it was.
        if (const qint64 outras = bancoIntactoComOutras(); outras >= 0) {
            ConfigCopia::limparRestauracaoPendente(m_config);
            if (outras > 0)
                throw DbError(textoOutrasEstacoes(outras));
            throw DbError(QStringLiteral("A restauração falhou (%1); nada foi alterado.")
                              .arg(QString::fromStdString(e.what())));
        }
        try {
            FbServico::restaurar(guardado, m_banco, true, credenciais, {});
        } catch (const std::exception& e2) {
            throw DbError(QStringLiteral("A restauração falhou (%1) e o banco anterior não pôde ser reposto (%2). "
                                         "Ele está guardado no servidor em %3.")
                              .arg(QString::fromStdString(e.what()), QString::fromStdString(e2.what()), guardado));
        }
        ConfigCopia::limparRestauracaoPendente(m_config);
        throw DbError(QStringLiteral("A restauração falhou (%1); o banco atual foi reposto.")
                          .arg(QString::fromStdString(e.what())));
    }
    ConfigCopia::limparRestauracaoPendente(m_config);
    removerNovo();
    m_preparado = false;
    return guardado;
}

void RestauracaoBanco::reabrirSessao(bool reabrir) noexcept
{
    if (!reabrir || m_conexao->isOpen())
        return;
    try {
        m_conexao->open();
    } catch (const std::exception&) {
        // The failure already on its way says what happened to the database.
    }
}

qint64 RestauracaoBanco::bancoIntactoComOutras()
{
    try {
        ConexaoAvulsa atual(m_config, m_banco);
        if (!versaoDe(atual.conexao).isValid())
            return -1;
        return atual.conexao.select(SqlOutrasConexoes).rows.value(0).value(0).toLongLong();
    } catch (const std::exception&) {
        return -1;
    }
}

QString RestauracaoBanco::retomarInterrompida(const AppConfig& config)
{
    const QString guardado = ConfigCopia::restauracaoPendente(config);
    if (guardado.isEmpty())
        return {};
    const QString banco = config.databasePath().trimmed();
    try {
        FbServico::restaurar(guardado, banco, true, CopiaSeguranca::credenciais(config), {});
    } catch (const std::exception& e) {
        return QStringLiteral("Uma restauração de cópia de segurança foi interrompida e o banco anterior não pôde "
                              "ser reposto (%1). Ele está guardado no servidor em %2.")
            .arg(QString::fromStdString(e.what()), guardado);
    }
    ConfigCopia::limparRestauracaoPendente(config);
    return QStringLiteral("Uma restauração de cópia de segurança foi interrompida antes do fim; o banco de dados "
                          "foi reposto como estava antes dela.");
}
