#include "data/MotorEmbarcado.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <firebird/Interface.h>

#include <atomic>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace MotorEmbarcado {

namespace {

QString g_pasta;
std::atomic<bool> g_iniciado{false};
std::atomic<bool> g_desligado{false};

// A folder only this user can enter: made now, or made before by this user
// with no access for anyone else (in /tmp another user could have made one
// under this name, to read or plant the engine's files).
bool pastaPropria(const QString& caminho)
{
    const QByteArray nome = QFile::encodeName(caminho);
    if (::mkdir(nome.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st {};
    if (::lstat(nome.constData(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 0077) == 0;
}

QString escolherPasta()
{
    // In /tmp, like the engine's own: cleared at boot with the locks it holds.
    const QString tmp = QStringLiteral("/tmp/lumerio-firebird-%1").arg(::geteuid());
    if (pastaPropria(tmp))
        return tmp;
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (!cache.isEmpty() && QDir().mkpath(cache + QStringLiteral("/lumerio"))) {
        const QString propria = cache + QStringLiteral("/lumerio/firebird");
        if (pastaPropria(propria))
            return propria;
    }
    return {};
}

} // namespace

void preparar()
{
    static const bool feito = [] {
        const bool lock = qEnvironmentVariableIsSet("FIREBIRD_LOCK");
        const bool tmp = qEnvironmentVariableIsSet("FIREBIRD_TMP");
        if (lock && tmp)
            return true;
        g_pasta = escolherPasta();
        if (g_pasta.isEmpty())
            return true;
        const QByteArray nome = QFile::encodeName(g_pasta);
        if (!lock)
            qputenv("FIREBIRD_LOCK", nome);
        if (!tmp)
            qputenv("FIREBIRD_TMP", nome);
        return true;
    }();
    (void)feito;
}

QString pastaDoUsuario()
{
    preparar();
    return g_pasta;
}

Firebird::IMaster* master()
{
    static Firebird::IMaster* const m = [] {
        preparar();
        Firebird::IMaster* im = Firebird::fb_get_master_interface();
        g_iniciado = true;
        // Runs when the application object is destroyed, at the end of
        // main(), after the objects main() made and before exit handlers.
        if (QCoreApplication::instance())
            qAddPostRoutine(desligar);
        return im;
    }();
    return m;
}

void desligar()
{
    if (!g_iniciado || g_desligado.exchange(true))
        return;
    fb_shutdown(0, fb_shutrsn_app_stopped);
}

} // namespace MotorEmbarcado
