#include "data/MotorEmbarcado.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <firebird/Interface.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <dlfcn.h>
#include <link.h>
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

// The engine's plugins (libEngine12 and the others the client library
// loads) stay mapped after the shutdown: a thread of the engine can still
// be on its way out of their code (a finished backup's, for one) when the
// shutdown unloads them, and would crash the program's end.
void manterPluginsCarregados()
{
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            const char* nome = info->dlpi_name;
            if (nome && std::strstr(nome, "/firebird/") && std::strstr(nome, "/plugins/"))
                dlopen(nome, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

// Threads other than the caller that carry no name of their own: the
// engine's (Qt and the libraries under it name theirs).
int threadsSemNome()
{
    QFile proprio(QStringLiteral("/proc/self/comm"));
    if (!proprio.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray nomeDoProcesso = proprio.readAll();
    const QString chamador = QString::number(::gettid());
    int n = 0;
    const QDir tarefas(QStringLiteral("/proc/self/task"));
    for (const QString& tid : tarefas.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tarefas.filePath(tid + QStringLiteral("/comm")));
        if (tid != chamador && comm.open(QIODevice::ReadOnly) && comm.readAll() == nomeDoProcesso)
            ++n;
    }
    return n;
}

int g_semNomeAntesDoMotor = 0;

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
        g_semNomeAntesDoMotor = threadsSemNome();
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
    manterPluginsCarregados();
    fb_shutdown(0, fb_shutrsn_app_stopped);
    // The engine's last threads finish leaving before the program's end
    // runs the plugins' destructors (half a second at most).
    for (int espera = 0; espera < 250 && threadsSemNome() > g_semNomeAntesDoMotor; ++espera)
        ::usleep(2000);
}

QProcessEnvironment comTravasProprias(const QString& pasta, QProcessEnvironment env)
{
    env.insert(QStringLiteral("FIREBIRD_LOCK"), pasta);
    env.insert(QStringLiteral("FIREBIRD_TMP"), pasta);
    return env;
}

} // namespace MotorEmbarcado
