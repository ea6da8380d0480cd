// XLSX through libxlsxwriter: titles in bold, money as numbers in a "R$"
// currency format, quantities with two decimals, dates as dates, and the
// total in bold under its column.

#include "reports/ExportTabela.h"

#include "data/SqlQuery.h"

#include <QDate>
#include <QFile>
#include <QTemporaryFile>
#include <QFileInfo>
#include <stdexcept>
#include <xlsxwriter.h>

namespace {

struct Formatos {
    lxw_format* titulo;
    lxw_format* moeda;
    lxw_format* numero;
    lxw_format* data;
    lxw_format* rotuloTotal;
    lxw_format* moedaTotal;
};

Formatos criarFormatos(lxw_workbook* livro)
{
    Formatos f{};
    f.titulo = workbook_add_format(livro);
    format_set_bold(f.titulo);
    f.moeda = workbook_add_format(livro);
    format_set_num_format(f.moeda, "\"R$\" #,##0.00");
    f.numero = workbook_add_format(livro);
    format_set_num_format(f.numero, "#,##0.00");
    f.data = workbook_add_format(livro);
    format_set_num_format(f.data, "dd/mm/yyyy");
    f.rotuloTotal = workbook_add_format(livro);
    format_set_bold(f.rotuloTotal);
    f.moedaTotal = workbook_add_format(livro);
    format_set_bold(f.moedaTotal);
    format_set_num_format(f.moedaTotal, "\"R$\" #,##0.00");
    return f;
}

// A decimal written as the spreadsheet's number (cents / 100 prints back exactly).
double numero(const QVariant& valor)
{
    return double(variantToDecimal(valor).cents()) / 100.0;
}

void escrever(lxw_worksheet* folha, int linha, int coluna, const QVariant& valor, ColunaExportada::Tipo tipo,
              const Formatos& f)
{
    if (isNullValue(valor))
        return;
    switch (tipo) {
    case ColunaExportada::Tipo::Inteiro:
        worksheet_write_number(folha, lxw_row_t(linha), lxw_col_t(coluna), double(variantToInteger(valor)), nullptr);
        return;
    case ColunaExportada::Tipo::Numero:
        worksheet_write_number(folha, lxw_row_t(linha), lxw_col_t(coluna), numero(valor), f.numero);
        return;
    case ColunaExportada::Tipo::Moeda:
        worksheet_write_number(folha, lxw_row_t(linha), lxw_col_t(coluna), numero(valor), f.moeda);
        return;
    case ColunaExportada::Tipo::Data: {
        const QDate d = variantToDate(valor);
        lxw_datetime dt = {d.year(), d.month(), d.day(), 0, 0, 0.0};
        worksheet_write_datetime(folha, lxw_row_t(linha), lxw_col_t(coluna), &dt, f.data);
        return;
    }
    case ColunaExportada::Tipo::Texto:
        worksheet_write_string(folha, lxw_row_t(linha), lxw_col_t(coluna), valor.toString().toUtf8().constData(),
                               nullptr);
        return;
    }
}

double larguraDaColuna(const TabelaExportada& t, int coluna)
{
    qsizetype maior = t.colunas[coluna].titulo.size();
    for (const QVector<QVariant>& linha : t.linhas)
        if (t.colunas[coluna].tipo == ColunaExportada::Tipo::Texto)
            maior = std::max(maior, linha.value(coluna).toString().size());
    if (t.colunas[coluna].tipo == ColunaExportada::Tipo::Moeda || t.colunas[coluna].tipo == ColunaExportada::Tipo::Data)
        maior = std::max<qsizetype>(maior, 14);
    return double(std::min<qsizetype>(maior + 2, 60));
}

[[noreturn]] void falha(const QString& caminho, const char* motivo)
{
    throw std::runtime_error(
        QStringLiteral("não foi possível gravar o arquivo %1: %2").arg(caminho, QString::fromUtf8(motivo)).toStdString());
}

} // namespace

void exportarXlsx(const TabelaExportada& tabela, const QString& caminho)
{
    // Written beside the target and renamed at the end, so a failure never
    // leaves a damaged file under the chosen name.
    const QFileInfo destino(caminho);
    QTemporaryFile temporario(destino.absolutePath() + QStringLiteral("/.exportacao-XXXXXX.xlsx"));
    if (!temporario.open())
        falha(caminho, temporario.errorString().toUtf8().constData());
    temporario.close();
    const QByteArray caminhoTemporario = QFile::encodeName(temporario.fileName());

    lxw_workbook* livro = workbook_new(caminhoTemporario.constData());
    if (!livro)
        falha(caminho, "memória insuficiente");
    const QByteArray nome = tabela.nomePlanilha.isEmpty() ? QByteArray("Relatório") : tabela.nomePlanilha.toUtf8();
    lxw_worksheet* folha = workbook_add_worksheet(livro, nome.constData());
    const Formatos f = criarFormatos(livro);

    for (int c = 0; c < tabela.colunas.size(); ++c) {
        worksheet_write_string(folha, 0, lxw_col_t(c), tabela.colunas[c].titulo.toUtf8().constData(), f.titulo);
        worksheet_set_column(folha, lxw_col_t(c), lxw_col_t(c), larguraDaColuna(tabela, c), nullptr);
    }
    int linha = 1;
    for (const QVector<QVariant>& valores : tabela.linhas) {
        for (int c = 0; c < tabela.colunas.size(); ++c)
            escrever(folha, linha, c, valores.value(c), tabela.colunas[c].tipo, f);
        ++linha;
    }
    if (tabela.colunaTotal >= 0) {
        const int rotulo = tabela.colunaTotal > 0 ? tabela.colunaTotal - 1 : 0;
        worksheet_write_string(folha, lxw_row_t(linha), lxw_col_t(rotulo), "TOTAL", f.rotuloTotal);
        if (tabela.colunaTotal > 0)
            worksheet_write_number(folha, lxw_row_t(linha), lxw_col_t(tabela.colunaTotal),
                                   double(tabela.total.cents()) / 100.0, f.moedaTotal);
    }
    worksheet_freeze_panes(folha, 1, 0);

    const lxw_error erro = workbook_close(livro);
    if (erro != LXW_NO_ERROR)
        falha(caminho, lxw_strerror(erro));
    QFile::remove(caminho);
    if (!QFile::rename(temporario.fileName(), caminho))
        falha(caminho, "o arquivo de destino não pôde ser substituído");
    temporario.setAutoRemove(false);
}
