// XLSX through libxlsxwriter: titles in bold, money as numbers in a "R$"
// currency format, quantities with two decimals, dates as dates, and the
// total in bold under its column.
//
// What the file holds never depends on the workstation: numbers are written
// with a decimal point whatever the locale, a value the sheet cannot hold
// exactly stops the export with the cell named (nothing is cut or rounded
// on the way), and the file gets the permissions a new file gets from the
// user's umask, as the CSV does.

#include "reports/ExportTabela.h"

#include "data/SqlQuery.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QTemporaryFile>
#include <clocale>
#include <cstdint>
#include <locale.h>
#include <stdexcept>
#include <xlsxwriter.h>

namespace {

// The longest text a spreadsheet cell holds.
constexpr qsizetype kMaxTextoCelula = 32767;
// The calendar a sheet's date serials cover.
const QDate kPrimeiraData(1900, 1, 1);
const QDate kUltimaData(9999, 12, 31);

// libxlsxwriter prints numbers with printf, which follows LC_NUMERIC: under
// pt_BR "270.9" would come out as "270,9" and readers would see 270. The
// C locale is set for this thread only while the workbook is written.
class NumerosComPonto {
public:
    NumerosComPonto() : m_c(newlocale(LC_ALL_MASK, "C", locale_t(nullptr)))
    {
        if (m_c)
            m_anterior = uselocale(m_c);
    }
    ~NumerosComPonto()
    {
        if (m_c) {
            uselocale(m_anterior);
            freelocale(m_c);
        }
    }
    NumerosComPonto(const NumerosComPonto&) = delete;
    NumerosComPonto& operator=(const NumerosComPonto&) = delete;

private:
    locale_t m_c;
    locale_t m_anterior = LC_GLOBAL_LOCALE;
};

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

// "A1" style name of a cell (row and column from 0).
QString nomeDaCelula(int linha, int coluna)
{
    QString letras;
    for (int c = coluna + 1; c > 0; c = (c - 1) / 26)
        letras.prepend(QChar(u'A' + (c - 1) % 26));
    return letras + QString::number(linha + 1);
}

// Spreadsheets keep numbers as binary floating point and show 15 significant
// digits: any whole number of cents (or units) within that comes back exact.
constexpr int kAlgarismosDaPlanilha = 15;

bool cabeNaPlanilha(std::int64_t valor)
{
    std::uint64_t resto = valor < 0 ? 0 - std::uint64_t(valor) : std::uint64_t(valor);
    while (resto != 0 && resto % 10 == 0)
        resto /= 10;
    int algarismos = 0;
    for (; resto != 0; resto /= 10)
        ++algarismos;
    return algarismos <= kAlgarismosDaPlanilha;
}

class Planilha {
public:
    Planilha(lxw_worksheet* folha, const Formatos& formatos, const QString& caminho)
        : m_folha(folha), m_f(formatos), m_caminho(caminho)
    {
    }

    void titulo(int coluna, const QString& texto) { textoNaCelula(0, coluna, texto, m_f.titulo); }

    void valor(int linha, int coluna, const QVariant& valor, ColunaExportada::Tipo tipo)
    {
        if (isNullValue(valor))
            return;
        switch (tipo) {
        case ColunaExportada::Tipo::Inteiro:
            inteiro(linha, coluna, variantToInteger(valor));
            return;
        case ColunaExportada::Tipo::Numero:
            dinheiro(linha, coluna, variantToDecimal(valor), m_f.numero);
            return;
        case ColunaExportada::Tipo::Moeda:
            dinheiro(linha, coluna, variantToDecimal(valor), m_f.moeda);
            return;
        case ColunaExportada::Tipo::Data:
            data(linha, coluna, variantToDate(valor));
            return;
        case ColunaExportada::Tipo::Texto:
            textoNaCelula(linha, coluna, valor.toString(), nullptr);
            return;
        }
    }

    void textoNaCelula(int linha, int coluna, const QString& texto, lxw_format* formato)
    {
        if (texto.size() > kMaxTextoCelula)
            recusar(linha, coluna,
                    QStringLiteral("o texto tem %1 caracteres e uma célula de planilha guarda até %2")
                        .arg(QLocale().toString(texto.size()), QLocale().toString(kMaxTextoCelula)));
        conferir(linha, coluna,
                 worksheet_write_string(m_folha, lxw_row_t(linha), lxw_col_t(coluna), texto.toUtf8().constData(), formato));
    }

    void dinheiro(int linha, int coluna, Decimal valor, lxw_format* formato)
    {
        if (!cabeNaPlanilha(valor.cents()))
            recusar(linha, coluna, valorGrandeDemais(valor.format()));
        conferir(linha, coluna, worksheet_write_number(m_folha, lxw_row_t(linha), lxw_col_t(coluna),
                                                       double(valor.cents()) / 100.0, formato));
    }

private:
    void inteiro(int linha, int coluna, qint64 valor)
    {
        if (!cabeNaPlanilha(valor))
            recusar(linha, coluna, valorGrandeDemais(QString::number(valor)));
        conferir(linha, coluna,
                 worksheet_write_number(m_folha, lxw_row_t(linha), lxw_col_t(coluna), double(valor), nullptr));
    }

    // Dates outside the sheet's calendar go as the text the report shows.
    void data(int linha, int coluna, const QDate& d)
    {
        if (!d.isValid())
            return;
        if (d < kPrimeiraData || d > kUltimaData) {
            textoNaCelula(linha, coluna, d.toString(QStringLiteral("dd/MM/yyyy")), nullptr);
            return;
        }
        lxw_datetime dt = {d.year(), d.month(), d.day(), 0, 0, 0.0};
        conferir(linha, coluna, worksheet_write_datetime(m_folha, lxw_row_t(linha), lxw_col_t(coluna), &dt, m_f.data));
    }

    static QString valorGrandeDemais(const QString& valor)
    {
        return QStringLiteral("o valor %1 tem mais algarismos do que os %2 que um número de planilha guarda")
            .arg(valor)
            .arg(kAlgarismosDaPlanilha);
    }

    void conferir(int linha, int coluna, lxw_error erro) const
    {
        if (erro != LXW_NO_ERROR)
            recusar(linha, coluna, QString::fromUtf8(lxw_strerror(erro)));
    }

    [[noreturn]] void recusar(int linha, int coluna, const QString& motivo) const
    {
        throw std::runtime_error(QStringLiteral("a planilha %1 não foi gravada: na célula %2, %3. Exporte em CSV para "
                                                "levar o valor completo.")
                                     .arg(QFileInfo(m_caminho).fileName(), nomeDaCelula(linha, coluna), motivo)
                                     .toStdString());
    }

    lxw_worksheet* m_folha;
    const Formatos& m_f;
    QString m_caminho;
};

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

[[noreturn]] void falha(const QString& caminho, const QString& motivo)
{
    throw std::runtime_error(QStringLiteral("não foi possível gravar o arquivo %1: %2").arg(caminho, motivo).toStdString());
}

// Closes the workbook on every path out (a workbook left open keeps its temporary files).
struct LivroAberto {
    lxw_workbook* livro;
    ~LivroAberto()
    {
        if (livro)
            workbook_close(livro);
    }
    lxw_error fechar()
    {
        const lxw_error erro = workbook_close(livro);
        livro = nullptr;
        return erro;
    }
};

void escreverPlanilha(lxw_workbook* livro, const TabelaExportada& tabela, const QString& caminho)
{
    const QByteArray nome = tabela.nomePlanilha.isEmpty() ? QByteArray("Relatório") : tabela.nomePlanilha.toUtf8();
    lxw_worksheet* folha = workbook_add_worksheet(livro, nome.constData());
    if (!folha)
        falha(caminho, QStringLiteral("o nome da planilha \"%1\" não é aceito").arg(QString::fromUtf8(nome)));
    const Formatos f = criarFormatos(livro);
    Planilha planilha(folha, f, caminho);

    for (int c = 0; c < tabela.colunas.size(); ++c) {
        planilha.titulo(c, tabela.colunas[c].titulo);
        worksheet_set_column(folha, lxw_col_t(c), lxw_col_t(c), larguraDaColuna(tabela, c), nullptr);
    }
    int linha = 1;
    for (const QVector<QVariant>& valores : tabela.linhas) {
        for (int c = 0; c < tabela.colunas.size(); ++c)
            planilha.valor(linha, c, valores.value(c), tabela.colunas[c].tipo);
        ++linha;
    }
    if (tabela.colunaTotal >= 0) {
        const int rotulo = tabela.colunaTotal > 0 ? tabela.colunaTotal - 1 : 0;
        planilha.textoNaCelula(linha, rotulo, QStringLiteral("TOTAL"), f.rotuloTotal);
        if (tabela.colunaTotal > 0)
            planilha.dinheiro(linha, tabela.colunaTotal, tabela.total, f.moedaTotal);
    }
    worksheet_freeze_panes(folha, 1, 0);
}

} // namespace

void exportarXlsx(const TabelaExportada& tabela, const QString& caminho)
{
    // libxlsxwriter writes to a path of its own; the result is then saved
    // under the chosen name like the CSV (all or nothing, and with the
    // permissions a new file gets, or those of the file it replaces).
    QTemporaryFile temporario(QDir::tempPath() + QStringLiteral("/lumerio-exportacao-XXXXXX.xlsx"));
    if (!temporario.open())
        falha(caminho, temporario.errorString());
    temporario.close();
    const QByteArray caminhoTemporario = QFile::encodeName(temporario.fileName());
    {
        NumerosComPonto numeros;
        LivroAberto aberto{workbook_new(caminhoTemporario.constData())};
        if (!aberto.livro)
            falha(caminho, QStringLiteral("memória insuficiente"));
        escreverPlanilha(aberto.livro, tabela, caminho);
        const lxw_error erro = aberto.fechar();
        if (erro != LXW_NO_ERROR)
            falha(caminho, QString::fromUtf8(lxw_strerror(erro)));
    }

    QFile gerado(temporario.fileName());
    if (!gerado.open(QIODevice::ReadOnly))
        falha(caminho, gerado.errorString());
    QSaveFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly))
        throw std::runtime_error(
            QStringLiteral("não foi possível criar o arquivo %1: %2").arg(caminho, arquivo.errorString()).toStdString());
    arquivo.write(gerado.readAll());
    if (gerado.error() != QFileDevice::NoError || !arquivo.commit())
        falha(caminho, arquivo.errorString());
}
