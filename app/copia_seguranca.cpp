// lumerio-copia-seguranca: backup and restore from the command line, for
// copies scheduled by the system (cron, a systemd timer) and for support.
//   lumerio-copia-seguranca [--config ARQUIVO.ini] PASTA
//   lumerio-copia-seguranca --restaurar ARQUIVO.fbk [--config ARQUIVO.ini]
// The same steps as the menu; the file written (or what was restored) on
// the standard output, the reason of a failure on the error output and a
// non-zero exit.

#include "backup/NomesCopia.h"
#include "backup/RestauracaoIsolada.h"
#include "session/AppPaths.h"
#include "session/AppConfig.h"
#include "session/CopiaSeguranca.h"
#include "session/MensagensRetidas.h"
#include "session/RestauracaoBanco.h"
#include "data/Clock.h"
#include "data/MotorEmbarcado.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>
#include <QTextStream>

namespace {

const char* const Uso =
    "Uso:\n"
    "  lumerio-copia-seguranca [--config ARQUIVO.ini] PASTA\n"
    "      grava uma cópia de segurança do banco de dados na PASTA\n"
    "  lumerio-copia-seguranca --restaurar ARQUIVO.fbk [--config ARQUIVO.ini]\n"
    "      substitui o banco de dados pelo conteúdo da cópia (o atual é guardado ao lado)\n"
    "Sem --config, vale o Config.ini do Lumerio: o da pasta do programa na cópia\n"
    "portátil, o de ~/.local/share/Lumerio no programa instalado.\n";

struct Pedido {
    QString config;
    QString restaurar;
    QString pasta;
    bool valido = false;
};

Pedido lerArgumentos(const QStringList& args)
{
    Pedido p;
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--config") && i + 1 < args.size() && p.config.isEmpty())
            p.config = args[++i];
        else if (a == QLatin1String("--restaurar") && i + 1 < args.size() && p.restaurar.isEmpty())
            p.restaurar = args[++i];
        else if (!a.startsWith(QLatin1String("--")) && p.pasta.isEmpty())
            p.pasta = a;
        else
            return p;
    }
    p.valido = p.restaurar.isEmpty() != p.pasta.isEmpty();
    return p;
}

// The restore of an unchecked copy that the program hands over to this one
// (see RestauracaoIsolada): copy, new file, Config.ini.
int restaurarEmArquivoNovo(const QStringList& args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (args.size() != 5) {
        err << QString::fromUtf8(Uso);
        return 2;
    }
    try {
        const AppConfig config(QFileInfo(args[4]).absolutePath());
        FbServico::restaurar(args[2], args[3], false, CopiaSeguranca::credenciais(config), [&out](const QString& linha) {
            out << linha << Qt::endl;
        });
    } catch (const std::exception& e) {
        err << QString::fromStdString(e.what()) << Qt::endl;
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    MotorEmbarcado::preparar();
    // The engine is shut down when `app` goes, after everything below.
    QCoreApplication app(argc, argv);
    if (app.arguments().value(1) == RestauracaoIsolada::argumento())
        return restaurarEmArquivoNovo(app.arguments());
    QTextStream out(stdout);
    QTextStream err(stderr);
    const Pedido pedido = lerArgumentos(app.arguments());
    if (!pedido.valido) {
        err << QString::fromUtf8(Uso);
        return 2;
    }
    // The same Config.ini the program uses: beside it when portable, in the
    // user's data folder when installed.
    QCoreApplication::setApplicationName(QStringLiteral("Lumerio"));
    const QString pasta = AppPaths::toolConfigFolder(pedido.config);
    if (pasta.isEmpty()) {
        err << "Erro: o arquivo de configuração deve se chamar Config.ini: " << pedido.config << "\n";
        return 2;
    }
    const AppConfig config(pasta);
    if (!config.exists()) {
        err << "Erro: arquivo de configuração não encontrado: " << config.path() << "\n";
        return 1;
    }
    // Nothing here may open a window: whatever would be a box is printed.
    MensagensRetidas mensagens;
    try {
        // A restore over a server's database that a killed run left halfway.
        if (const QString retomada = RestauracaoBanco::retomarInterrompida(config); !retomada.isEmpty())
            err << "Aviso: " << retomada << "\n";
        if (pedido.restaurar.isEmpty()) {
            const auto r = CopiaSeguranca::fazer(config, pedido.pasta, NomesCopia::Tipo::Manual, Clock::now());
            out << "Cópia de segurança gravada em " << r.arquivo;
            if (r.tamanho >= 0)
                out << " (" << NomesCopia::tamanhoLegivel(r.tamanho) << ")";
            out << "\n";
        } else {
            RestauracaoBanco restauracao(config, nullptr);
            const ResumoBanco resumo = restauracao.preparar(pedido.restaurar);
            if (!restauracao.aviso().isEmpty())
                err << restauracao.aviso() << "\n";
            const QString guardado = restauracao.concluir(Clock::now());
            out << "Banco de dados " << config.databasePath() << " restaurado a partir de " << pedido.restaurar
                << " (cópia de "
                << QLocale().toString(RestauracaoBanco::dataDaCopia(pedido.restaurar), QStringLiteral("dd/MM/yyyy HH:mm"))
                << ").\n"
                << RestauracaoBanco::textoResumo(resumo) << "\n";
            if (!guardado.isEmpty())
                out << "O banco anterior foi guardado em " << guardado << "\n";
        }
    } catch (const std::exception& e) {
        err << "Erro: " << QString::fromStdString(e.what()) << "\n";
        for (const QString& m : mensagens.erros())
            err << m << "\n";
        return 1;
    }
    return 0;
}
