// Import of 10,000 customers from CSV and from XLSX into a database that
// already holds 50,000: the preview (file read, one read of the registered
// keys, every row's verdict) and the import (one transaction), each printed
// beside a plain COUNT(*) of CLIENTE timed in the same run.

#include "bench/BenchDatabase.h"
#include "bench/BenchTiming.h"
#include "data/FbConnection.h"
#include "import/GravacaoImportacao.h"
#include "import/LeitorArquivo.h"
#include "reports/ExportTabela.h"
#include "agenda/LembreteRegras.h"

#include "tests/support/ArquivosDeTeste.h"

#include <QApplication>
#include <QTextStream>

using namespace Importacao;

namespace {


TabelaExportada arquivoDeClientes(int quantos)
{
    TabelaExportada t;
    t.nomePlanilha = QStringLiteral("Clientes");
    for (const char* titulo : {"Nome", "Celular", "CPF", "E-mail", "Cidade", "Observações"})
        t.colunas.append({QString::fromUtf8(titulo), ColunaExportada::Tipo::Texto});
    for (int i = 0; i < quantos; ++i) {
        // one in a hundred is a customer the database already has (same phone)
        const QString fone = i % 100 == 0 ? QStringLiteral("(11) 9%1").arg(i + 1, 8, 10, QLatin1Char('0'))
                                          : QStringLiteral("(21) 9%1").arg(i + 1, 8, 10, QLatin1Char('0'));
        t.linhas.append({QStringLiteral("Cliente Importado %1").arg(i), fone, arquivos::cpfValido(200000 + i),
                         QStringLiteral("cliente%1@example.com").arg(i), QStringLiteral("São Paulo"),
                         QStringLiteral("Veio da planilha")});
    }
    return t;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTextStream out(stdout);
    BenchDatabase banco;
    if (!banco.aberto())
        return 1;
    FbConnection& c = *banco.modulo().Conexao;
    c.executeDirect(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 1; DECLARE N VARCHAR(8); BEGIN WHILE (I <= 50000) DO BEGIN "
        "N = LPAD(I, 8, '0'); INSERT INTO CLIENTE (ID, FANTASIA, RAZAOSOCIAL, DDD, TELEFONE, INATIVO, TIPO) VALUES "
        "(:I, 'CLIENTE ' || :I, 'CLIENTE ' || :I, '11', '9' || SUBSTRING(:N FROM 1 FOR 4) || '-' || "
        "SUBSTRING(:N FROM 5 FOR 4), 'F', 'PF'); I = I + 1; END END"));
    c.executeDirect(QStringLiteral("ALTER SEQUENCE GEN_CLIENTE_ID RESTART WITH 50000"));

    QTemporaryDir pasta;
    const TabelaExportada dados = arquivoDeClientes(10000);
    const QString csv = pasta.filePath(QStringLiteral("clientes.csv"));
    const QString xlsx = pasta.filePath(QStringLiteral("clientes.xlsx"));
    exportarCsv(dados, csv);
    exportarXlsx(dados, xlsx);

    const auto util = [](const QString& t) { return !Lembrete::normalizarTelefone({}, t).isEmpty(); };
    const BenchTiming contagem =
        timeRuns(5, [&c] { c.select(QStringLiteral("SELECT COUNT(*) FROM CLIENTE")); });
    out << "COUNT(*) de CLIENTE (50.000 linhas): " << QString::number(contagem.median, 'f', 1) << " ms\n";

    for (const QString& arquivo : {csv, xlsx}) {
        Previa previa;
        const BenchTiming tPrevia = timeRuns(5, [&] {
            const TabelaLida t = lerArquivo(arquivo, {}, util);
            previa = analisar(Cadastro::Clientes, t, adivinharMapa(Cadastro::Clientes, t.cabecalho),
                              lerExistentes(Cadastro::Clientes, c));
        });
        // Where the preview's time goes: the file, the registered keys, the verdicts.
        TabelaLida lida;
        Existentes existentes;
        const BenchTiming tLer = timeRuns(5, [&] { lida = lerArquivo(arquivo, {}, util); });
        const BenchTiming tChaves = timeRuns(5, [&] { existentes = lerExistentes(Cadastro::Clientes, c); });
        const QStringList mapa = adivinharMapa(Cadastro::Clientes, lida.cabecalho);
        const BenchTiming tVereditos =
            timeRuns(5, [&] { analisar(Cadastro::Clientes, lida, mapa, existentes); });
        int inseridos = 0;
        const BenchTiming tImportar = timeRuns(
            3, [&] { inseridos = gravar(previa, Duplicados::Pular, c, arquivo, 1).inseridos; },
            [&] { desfazerUltima(Cadastro::Clientes, c); });
        const BenchTiming tDesfazer = timeRuns(1, [&] { desfazerUltima(Cadastro::Clientes, c); });
        const QString tipo = arquivo.endsWith(QLatin1String(".csv")) ? QStringLiteral("CSV ") : QStringLiteral("XLSX");
        out << tipo << " 10.000 clientes (" << previa.novos << " novos, " << previa.jaCadastrados
            << " já cadastrados): prévia " << QString::number(tPrevia.median, 'f', 0) << " ms ("
            << QString::number(tPrevia.median / contagem.median, 'f', 1) << "x o COUNT), importação "
            << QString::number(tImportar.median, 'f', 0) << " ms ("
            << QString::number(tImportar.median / contagem.median, 'f', 1) << "x), desfazer "
            << QString::number(tDesfazer.median, 'f', 0) << " ms; gravados " << inseridos << "\n"
            << "     prévia por partes: arquivo " << QString::number(tLer.median, 'f', 0) << " ms, chaves dos 50.000 "
            << QString::number(tChaves.median, 'f', 0) << " ms, vereditos " << QString::number(tVereditos.median, 'f', 0)
            << " ms\n";
    }
    return 0;
}
