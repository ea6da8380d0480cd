#pragma once
// Files the import tests (and the import benchmark) make for themselves: raw
// bytes, XLSX workbooks zipped from the XML parts a spreadsheet would write,
// and the valid documents that fill them.

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

namespace arquivos {

void gravar(const QString& caminho, const QByteArray& bytes);

// A ZIP holding the given parts (name -> content).
void gravarZip(const QString& caminho, const QMap<QString, QByteArray>& partes);

// One cell of a test sheet: a text goes in as a shared string, unless
// `inline_`; `numero` is written as a number with the style `estilo`.
struct Celula {
    Celula(QString r = {}, QString t = {}, QString n = {}, int e = 0, bool i = false, QString f = {})
        : ref(std::move(r)), texto(std::move(t)), numero(std::move(n)), estilo(e), inline_(i), formula(std::move(f))
    {
    }
    QString ref;     // "A1"
    QString texto;
    QString numero;  // a number as the file stores it ("10.5", "45651"); null for a text
    int estilo = 0;
    bool inline_ = false;
    QString formula;
};

// A workbook as LibreOffice writes one: shared strings, styles with a
// built-in date (style 1: numFmtId 14) and a custom date format (style 2:
// "DD/MM/YYYY"), one sheet per entry of `planilhas` (name -> rows of cells).
void gravarXlsx(const QString& caminho, const QVector<QPair<QString, QVector<QVector<Celula>>>>& planilhas);

// A sheet of plain texts, row by row (the first row the heading).
void gravarXlsxSimples(const QString& caminho, const QVector<QStringList>& linhas);

// Text to Windows-1252 bytes (the characters of Portuguese only).
QByteArray windows1252(const QString& texto);

// A valid CPF (digits only) from nine digits, its check digits added.
QString cpfValido(int base);

} // namespace arquivos
