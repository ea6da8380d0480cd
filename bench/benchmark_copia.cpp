// lumerio-benchmark-copia: times a backup and a restore of the cash-flow
// benchmark's database (100,000 installments, or the sizes given as
// arguments) against a plain copy of the database file measured in the same
// run, the physical floor of any copy. Prints each as milliseconds and as a
// multiple of the file copy, the processor time this process spent (the
// embedded engine works in it; other programs on a busy machine don't
// inflate it), and the sizes of the database and its backup.

#include "bench/BenchCaixaDados.h"
#include "bench/BenchDatabase.h"
#include "bench/BenchTiming.h"
#include "backup/FbServico.h"
#include "backup/NomesCopia.h"
#include "session/CopiaSeguranca.h"
#include "session/RestauracaoBanco.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <ctime>
#include <functional>

namespace {
constexpr int Execucoes = 3;

// The processor time of this process (every thread: the embedded engine
// works here), in milliseconds: a figure the other programs on a busy
// machine don't inflate, unlike the wall clock.
double cpuMs()
{
    return double(std::clock()) * 1000.0 / CLOCKS_PER_SEC;
}

// The median processor time of `runs` runs of `step`.
double cpuMediana(int runs, const std::function<void()>& step, const std::function<void()>& prepare = {})
{
    QVector<double> ms;
    for (int i = 0; i < runs; ++i) {
        if (prepare)
            prepare();
        const double antes = cpuMs();
        step();
        ms << cpuMs() - antes;
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

void linha(QTextStream& out, const QString& nome, const BenchTiming& t, double piso, double cpu)
{
    out << QStringLiteral("%1 %2 %3 %4 %5\n")
               .arg(nome, -34)
               .arg(t.best, 10, 'f', 1)
               .arg(t.median, 10, 'f', 1)
               .arg(QStringLiteral("%1×").arg(t.median / piso, 0, 'f', 2), 8)
               .arg(cpu < 0 ? QStringLiteral("-") : QString::number(cpu, 'f', 1), 10);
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
        // The start-up upgrade installed the cash totals: triggers keep them.
        BenchCaixaDados::fill(c, n);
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

        const QString arquivoCopia = destino.filePath(QStringLiteral("COPIA.FDB"));
        const double cpuArquivo = cpuMediana(Execucoes, [&] { QFile::copy(arquivoBanco, arquivoCopia); },
                                             [&] { QFile::remove(arquivoCopia); });
        const double cpuCopia = cpuMediana(Execucoes, [&] {
            QFile::remove(CopiaSeguranca::fazer(config, destino.path(), NomesCopia::Tipo::Manual,
                                                QDateTime::currentDateTime())
                              .arquivo);
        });
        const double cpuRestauracao = cpuMediana(
            Execucoes,
            [&] { FbServico::restaurar(ultimaCopia, restaurado, false, CopiaSeguranca::credenciais(config), {}); },
            [&] { QFile::remove(restaurado); });

        out << "\n" << n << " parcelas: banco de " << NomesCopia::tamanhoLegivel(QFileInfo(arquivoBanco).size())
            << ", cópia de " << NomesCopia::tamanhoLegivel(tamanhoCopia) << "\n";
        out << QStringLiteral("%1 %2 %3 %4 %5\n")
                   .arg(QStringLiteral("operação"), -34)
                   .arg(QStringLiteral("melhor ms"), 10)
                   .arg(QStringLiteral("mediana ms"), 10)
                   .arg(QStringLiteral("× cópia"), 8)
                   .arg(QStringLiteral("CPU ms"), 10);
        linha(out, QStringLiteral("cópia do arquivo (piso)"), copiaArquivo, copiaArquivo.median, cpuArquivo);
        linha(out, QStringLiteral("cópia de segurança"), copia, copiaArquivo.median, cpuCopia);
        linha(out, QStringLiteral("restauração num arquivo novo"), restauracao, copiaArquivo.median, cpuRestauracao);
        linha(out, QStringLiteral("leitura para restaurar (menu)"), leitura, copiaArquivo.median, -1);
    }
    return 0;
}
