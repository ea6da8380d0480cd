#include "session/CopiaSeguranca.h"

#include "session/AppConfig.h"
#include "backup/SomaVerificacao.h"
#include "data/DatabaseAddress.h"
#include "data/DbError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace CopiaSeguranca {

FbServico::Credenciais credenciais(const AppConfig& config)
{
    return {config.userName(), config.password()};
}

bool motorEmbarcado(const QString& banco)
{
    return DatabaseAddress::parse(banco).isLocal();
}

void verificarPasta(const QString& banco, const QString& pasta)
{
    if (pasta.trimmed().isEmpty())
        throw DbError(QStringLiteral("Escolha a pasta onde a cópia será gravada."));
    for (const QChar c : pasta)
        if (c.category() == QChar::Other_Control)
            throw DbError(QStringLiteral("O nome da pasta contém caracteres inválidos."));
    if (!motorEmbarcado(banco))
        return; // the server checks its own folders when it writes
    const QFileInfo info(pasta);
    if (!info.exists())
        throw DbError(QStringLiteral("A pasta %1 não existe.").arg(pasta));
    if (!info.isDir())
        throw DbError(QStringLiteral("%1 não é uma pasta.").arg(pasta));
    // The directory's mode bits don't tell everything (read-only mounts,
    // ACLs): try to create a file there.
    QTemporaryFile teste(QDir(pasta).filePath(QStringLiteral(".lumerio-teste-XXXXXX")));
    if (!teste.open())
        throw DbError(QStringLiteral("Não é possível gravar na pasta %1.").arg(pasta));
}

namespace {
QString juntar(const QString& pasta, const QString& nome)
{
    if (pasta.endsWith(QLatin1Char('/')) || pasta.endsWith(QLatin1Char('\\')))
        return pasta + nome;
    return pasta + QLatin1Char('/') + nome;
}

// A name no file has yet: two copies in the same minute get "-2", "-3"…
QString caminhoLivre(const QString& pasta, const QDateTime& agora, NomesCopia::Tipo tipo, bool verificar)
{
    const QString base = NomesCopia::nomeArquivo(agora, tipo);
    QString caminho = juntar(pasta, base);
    for (int n = 2; verificar && (QFileInfo::exists(caminho) || QFileInfo::exists(NomesCopia::nomeTemporario(caminho)));
         ++n) {
        QString nome = base;
        nome.insert(nome.size() - 4, QStringLiteral("-%1").arg(n));
        caminho = juntar(pasta, nome);
    }
    return caminho;
}
} // namespace

Resultado fazer(const AppConfig& config, const QString& pastaEscolhida, NomesCopia::Tipo tipo,
                const QDateTime& agora, const FbServico::Linha& linha, const std::atomic_bool* cancelar)
{
    const QString banco = config.databasePath();
    if (banco.trimmed().isEmpty())
        throw DbError(QStringLiteral("O arquivo Config.ini não informa o banco de dados."));
    verificarPasta(banco, pastaEscolhida);
    const bool local = motorEmbarcado(banco);
    // The engine resolves a relative name from its own working folder.
    const QString pasta = local ? QDir(pastaEscolhida).absolutePath() : pastaEscolhida;
    if (local && !QFileInfo(banco).isFile())
        throw DbError(QStringLiteral("Arquivo do banco de dados não encontrado em: %1").arg(banco));
    const QString final = caminhoLivre(pasta, agora, tipo, local);
    if (!local) {
        // The server's folder can't be seen from here: the engine writes the
        // final name itself and removes it when it fails.
        FbServico::copiar(banco, final, credenciais(config), linha, cancelar);
        return {final, -1};
    }
    const QString temporario = NomesCopia::nomeTemporario(final);
    const QString soma = SomaVerificacao::arquivoDaSoma(final);
    try {
        FbServico::copiar(banco, temporario, credenciais(config), linha, cancelar);
    } catch (...) {
        QFile::remove(temporario);
        throw;
    }
    const qint64 tamanho = QFileInfo(temporario).size();
    // The checksum gets its name first: a copy with a final name always has
    // its line beside it.
    if (tamanho <= 0 || !SomaVerificacao::gravar(temporario, QFileInfo(final).fileName(), soma)) {
        QFile::remove(temporario);
        throw DbError(QStringLiteral("Não foi possível gravar a soma de verificação da cópia em %1.").arg(pasta));
    }
    if (!QFile::rename(temporario, final)) {
        QFile::remove(temporario);
        QFile::remove(soma);
        throw DbError(QStringLiteral("Não foi possível dar o nome final à cópia em %1.").arg(pasta));
    }
    return {final, tamanho};
}

} // namespace CopiaSeguranca
