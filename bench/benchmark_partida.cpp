// lumerio-benchmark-partida: times the start of the program, from the new
// process to the login window painted on screen, over several runs
// (offscreen, or on the display LUMERIO_BENCH_PLATFORM names, e.g. "xcb"
// under Xvfb), and prints the median, the best run and where the time goes:
// the process and Qt up to the application object, the data module (engine
// attach, structure check, company list) and the main window with the login.
//
// Each run is a new process (this program started again with "--filho"),
// which runs the program's own start-up on a copy of a database that has
// already been brought up to date once, as on every start after the first.

#include "app/Startup.h"
#include "app/TfrmLogin.h"
#include "bench/BenchTiming.h"
#include "data/FbConnection.h"
#include "db/DatabaseScripts.h"
#include "session/AppConfig.h"
#include "session/IniFile.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace {

// Milliseconds on the monotonic clock, the same in every process.
double agoraMs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

// The figure is written the same in every locale: the application object
// sets the user's (pt_BR writes a decimal comma), which printf would follow.
void marcar(const char* etapa)
{
    std::printf("%s %s\n", etapa, QByteArray::number(agoraMs(), 'f', 3).constData());
    std::fflush(stdout);
}

// Ends the child at the first painting of the login window: that frame is
// what the person sees.
class VigiaDoLogin : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && qobject_cast<TfrmLogin*>(watched)) {
            marcar("pintado");
            _exit(0); // nothing after this frame is timed or needed
        }
        return QObject::eventFilter(watched, event);
    }
};

int filho(int argc, char** argv, const QString& pasta)
{
    marcar("main");
    QApplication app(argc, argv);
    VigiaDoLogin vigia;
    app.installEventFilter(&vigia);
    marcar("qt");
    return Startup::run(app, AppPaths::Layout{false, pasta, pasta}, marcar);
}

// A fresh database with a company (so the login is the first thing shown),
// brought up to date by one start of the program.
bool prepararBanco(const QString& pasta, const QString& programa)
{
    const QString banco = pasta + QStringLiteral("/DADOS.FDB");
    DatabaseScripts::createDatabase(banco);
    {
        FbConnection c;
        c.setDatabase(banco);
        c.open();
        c.executeDirect(QStringLiteral(
            "INSERT INTO EMPRESA (ID, FANTASIA, RAZAOSOCIAL) VALUES (1, 'SALÃO MODELO', 'SALÃO MODELO LTDA')"));
        c.close();
    }
    IniFile::write(AppConfig(pasta).path(), AppConfig::Section, AppConfig::DatabaseKey, banco);
    QProcess p;
    p.start(programa, {QStringLiteral("--filho"), pasta});
    return p.waitForFinished(120000) && p.exitCode() == 0;
}

struct Execucao {
    double total = 0;              // process start to the login painted
    QMap<QString, double> marcas;  // each mark, from the process start
};

QString plataforma()
{
    const QString escolhida = qEnvironmentVariable("LUMERIO_BENCH_PLATFORM");
    return escolhida.isEmpty() ? QStringLiteral("offscreen") : escolhida;
}

std::optional<Execucao> executar(const QString& programa, const QString& pasta)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), plataforma());
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const double inicio = agoraMs();
    p.start(programa, {QStringLiteral("--filho"), pasta});
    if (!p.waitForFinished(120000))
        return std::nullopt;
    Execucao e;
    for (const QByteArray& linha : p.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> partes = linha.trimmed().split(' ');
        if (partes.size() == 2)
            e.marcas.insert(QString::fromLatin1(partes[0]), partes[1].toDouble() - inicio);
    }
    if (!e.marcas.contains(QStringLiteral("pintado")))
        return std::nullopt;
    e.total = e.marcas.value(QStringLiteral("pintado"));
    return e;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && QByteArray(argv[1]) == "--filho")
        return filho(argc, argv, QString::fromLocal8Bit(argv[2]));

    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    const int runs = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 9;
    const QString programa = QCoreApplication::applicationFilePath();
    QTemporaryDir base;
    if (!prepararBanco(base.path(), programa)) {
        out << "não foi possível preparar o banco\n";
        return 1;
    }
    // Each run on its own copy, so no run finds what another left behind.
    QVector<Execucao> execucoes;
    for (int i = 0; i < runs; ++i) {
        QTemporaryDir pasta;
        const QString banco = pasta.filePath(QStringLiteral("DADOS.FDB"));
        QFile::copy(base.filePath(QStringLiteral("DADOS.FDB")), banco);
        IniFile::write(AppConfig(pasta.path()).path(), AppConfig::Section, AppConfig::DatabaseKey, banco);
        if (const auto e = executar(programa, pasta.path()))
            execucoes.append(*e);
    }
    if (execucoes.isEmpty()) {
        out << "nenhuma execução chegou ao login\n";
        return 1;
    }
    // Each step's median, as the time from the step before.
    const QList<QPair<const char*, const char*>> etapas = {
        {"main", "processo e bibliotecas até main()"},
        {"qt", "QApplication"},
        {"aplicacao", "sinais, idioma e fonte"},
        {"dados", "módulo de dados (motor, estrutura, empresas)"},
        {"pintado", "janela principal e login pintado"},
    };
    auto mediana = [&](const std::function<double(const Execucao&)>& f) {
        QVector<double> v;
        for (const Execucao& e : execucoes)
            v << f(e);
        std::sort(v.begin(), v.end());
        return std::pair{v.first(), v[v.size() / 2]};
    };
    out << "partida até o login na tela, " << execucoes.size() << " execuções (" << plataforma() << "), medianas em ms\n";
    QString anterior;
    for (const auto& [marca, nome] : etapas) {
        const QString m = QLatin1String(marca);
        const auto [melhor, med] = mediana([&](const Execucao& e) {
            return e.marcas.value(m) - (anterior.isEmpty() ? 0.0 : e.marcas.value(anterior));
        });
        out << QStringLiteral("  %1 %2 (melhor %3)\n").arg(QString::fromUtf8(nome), -48).arg(med, 8, 'f', 1).arg(melhor, 0, 'f', 1);
        anterior = m;
    }
    const auto [melhor, med] = mediana([](const Execucao& e) { return e.total; });
    out << QStringLiteral("%1 %2 (melhor %3)\n").arg(QStringLiteral("total: da partida ao login na tela"), -50).arg(med, 8, 'f', 1).arg(melhor, 0, 'f', 1);
    return 0;
}
