#include "session/SenhaServidor.h"

#include "session/AppConfig.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace SenhaServidor {

QString arquivo(const AppConfig& config)
{
    return QFileInfo(config.path()).absolutePath() + QStringLiteral("/Config.senha");
}

namespace {
// The file's status when it is a plain file of this user; nothing otherwise.
std::optional<struct stat> estado(const QString& caminho)
{
    struct stat s {};
    if (::lstat(QFile::encodeName(caminho).constData(), &s) != 0 || !S_ISREG(s.st_mode) || s.st_uid != ::getuid())
        return std::nullopt;
    return s;
}
} // namespace

bool permissoesAbertas(const AppConfig& config)
{
    const auto s = estado(arquivo(config));
    return s && (s->st_mode & 077) != 0;
}

std::optional<QString> ler(const AppConfig& config)
{
    const QString caminho = arquivo(config);
    const auto s = estado(caminho);
    if (!s || (s->st_mode & 077) != 0)
        return std::nullopt;
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    QString senha = QString::fromUtf8(f.readAll());
    while (senha.endsWith(QLatin1Char('\n')) || senha.endsWith(QLatin1Char('\r')))
        senha.chop(1);
    return senha;
}

bool gravar(const AppConfig& config, const QString& senha)
{
    const QString destino = arquivo(config);
    const QByteArray temporario = QFile::encodeName(destino + QStringLiteral(".novo"));
    ::unlink(temporario.constData());
    // Created with the owner's rights only, before a byte is written.
    const int fd = ::open(temporario.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    const QByteArray dados = senha.toUtf8() + '\n';
    bool ok = ::fchmod(fd, 0600) == 0;
    for (qsizetype feito = 0; ok && feito < dados.size();) {
        const ssize_t n = ::write(fd, dados.constData() + feito, size_t(dados.size() - feito));
        ok = n > 0;
        feito += n > 0 ? n : 0;
    }
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    if (!ok || ::rename(temporario.constData(), QFile::encodeName(destino).constData()) != 0) {
        ::unlink(temporario.constData());
        return false;
    }
    return true;
}

void apagar(const AppConfig& config)
{
    QFile::remove(arquivo(config));
}

} // namespace SenhaServidor
