#include "app/CommandLine.h"

#include "app/Startup.h"
#include "session/AppConfig.h"
#include "session/AppPaths.h"
#include "session/AppVersion.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

namespace CommandLine {

Action action(const QStringList& arguments)
{
    for (const QString& a : arguments) {
        if (a == QLatin1String("--version") || a == QLatin1String("-v"))
            return Action::Version;
        if (a == QLatin1String("--help") || a == QLatin1String("-h") || a == QLatin1String("-?"))
            return Action::Help;
    }
    return Action::Run;
}

QString versionText()
{
    return QStringLiteral("Lumerio %1\n").arg(AppVersion::number());
}

QString helpText(const AppPaths::Layout& layout)
{
    const AppConfig config(layout.dataFolder);
    const QString copia = layout.installed ? QStringLiteral("programa instalado") : QStringLiteral("cópia portátil");
    return QStringLiteral(
               "Uso: lumerio [opção]\n"
               "\n"
               "Lumerio %1: agenda, clientes, pedidos, contas e fluxo de caixa para\n"
               "pequenos negócios de serviço.\n"
               "\n"
               "Opções:\n"
               "  -h, --help     mostra esta ajuda e sai\n"
               "  -v, --version  mostra a versão e sai\n"
               "\n"
               "Arquivos desta cópia (%2):\n"
               "  configuração:          %3\n"
               "  banco de dados padrão: %4\n"
               "  modelos de impressão:  %5\n"
               "\n"
               "A chave BancoDeDados da seção [CONEXÃO] do Config.ini diz qual banco abrir;\n"
               "com servidor:/caminho/DADOS.FDB o banco é aberto num servidor Firebird.\n")
        .arg(AppVersion::number(), copia, QDir::toNativeSeparators(config.path()), config.defaultDatabasePath(),
             QDir::toNativeSeparators(QDir(layout.readOnlyFolder).filePath(QStringLiteral("Report"))));
}

bool answer(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const Action chosen = action(arguments);
    if (chosen == Action::Run)
        return false;
    // A core application only: no display, no window, no database.
    QCoreApplication core(argc, argv);
    Startup::nameApplication();
    QTextStream out(stdout);
    out << (chosen == Action::Version ? versionText() : helpText(AppPaths::current()));
    return true;
}

} // namespace CommandLine
