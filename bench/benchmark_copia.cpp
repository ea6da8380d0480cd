// lumerio-benchmark-copia: times a backup and a restore of the cash-flow
// benchmark's database (100,000 installments, or the sizes given as
// arguments) against a plain copy of the database file measured in the same
// run, the physical floor of any copy. Prints each as milliseconds and as a
// multiple of the file copy, and the sizes of the database and its backup.

#include "bench/BenchCaixaDados.h"
#include "bench/BenchDatabase.h"
#include "bench/BenchTiming.h"
#include "backup/FbServico.h"
#include "backup/NomesCopia.h"
#include "session/CopiaSeguranca.h"
#include "session/RestauracaoBanco.h"
#include "db/DatabaseScripts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTextStream>

namespace {
constexpr int Execucoes = 3;

void linha(QTextStream& out, const QString& nome, const BenchTiming& t, double piso)
{
    out << QStringLiteral("%1 %2 %3 %4\n")
               .arg(nome, -34)
               .arg(t.best, 10, 'f', 1)
               .arg(t.median, 10, 'f', 1)
               .arg(QStringLiteral("%1×").arg(t.median / piso, 0, 'f', 2), 8);
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QTextStream out(stdout);
    QList<int> tamanhos = {100000};
    if (argc > 1) {
        tamanhos.clear();
        for (int i = 1; i < argc; ++i)
            tamanhos << QString::fromLocal8Bit(argv[i]).toInt();
    }
    for (const int n : tamanhos) {
        BenchDatabase banco;
        if (!banco.aberto())
            return 1;
        FbConnection& c = *banco.modulo().Conexao;
        BenchCaixaDados::fill(c, n);
        DatabaseScripts::installCashTotals(c);
        const AppConfig& config = banco.modulo().config();
        const QString arquivoBanco = config.databasePath();
        QTemporaryDir destino;

        const BenchTiming copiaArquivo = timeRuns(
            Execucoes, [&] { QFile::copy(arquivoBanco, destino.filePath(QStringLiteral("COPIA.FDB"))); },
            [&] { QFile::remove(destino.filePath(QStringLiteral("COPIA.FDB"))); });
        QString ultimaCopia;
        const BenchTiming copia = timeRuns(
            Execucoes,
            [&] {
                ultimaCopia = CopiaSeguranca::fazer(config, destino.path(), NomesCopia::Tipo::Manual,
                                                    QDateTime::currentDateTime())
                                  .arquivo;
            },
            [&] {
                if (!ultimaCopia.isEmpty())
                    QFile::remove(ultimaCopia);
            });
        const qint64 tamanhoCopia = QFileInfo(ultimaCopia).size();
        const QString restaurado = destino.filePath(QStringLiteral("RESTAURADO.FDB"));
        const BenchTiming restauracao = timeRuns(
            Execucoes,
            [&] { FbServico::restaurar(ultimaCopia, restaurado, false, CopiaSeguranca::credenciais(config), {}); },
            [&] { QFile::remove(restaurado); });
        // The menu's first step: restore beside the database, read, upgrade.
        const BenchTiming leitura = timeRuns(Execucoes, [&] {
            RestauracaoBanco r(config, &c);
            r.preparar(ultimaCopia);
        });

        out << "\n" << n << " parcelas: banco de " << NomesCopia::tamanhoLegivel(QFileInfo(arquivoBanco).size())
            << ", cópia de " << NomesCopia::tamanhoLegivel(tamanhoCopia) << "\n";
        out << QStringLiteral("%1 %2 %3 %4\n")
                   .arg(QStringLiteral("operação"), -34)
                   .arg(QStringLiteral("melhor ms"), 10)
                   .arg(QStringLiteral("mediana ms"), 10)
                   .arg(QStringLiteral("× cópia"), 8);
        linha(out, QStringLiteral("cópia do arquivo (piso)"), copiaArquivo, copiaArquivo.median);
        linha(out, QStringLiteral("cópia de segurança"), copia, copiaArquivo.median);
        linha(out, QStringLiteral("restauração num arquivo novo"), restauracao, copiaArquivo.median);
        linha(out, QStringLiteral("leitura para restaurar (menu)"), leitura, copiaArquivo.median);
    }
    return 0;
}
