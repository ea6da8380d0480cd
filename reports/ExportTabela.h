#pragma once
// What a report's grid shows, taken out as a table for a spreadsheet: the
// visible columns with their titles and kinds, the rows in the grid's order
// and the total under its column. Written as CSV (UTF-8 with BOM, ";",
// comma decimals: what a Brazilian spreadsheet opens directly) or as XLSX
// (money as numbers in a currency format, dates as dates).

#include "data/Decimal.h"
#include "ui/DataSetTableModel.h"

#include <QString>
#include <QVariant>
#include <QVector>

struct ColunaExportada {
    enum class Tipo { Texto, Inteiro, Numero, Moeda, Data };
    QString titulo;
    Tipo tipo = Tipo::Texto;
};

struct TabelaExportada {
    QString nomePlanilha; // sheet name, up to 31 characters
    QVector<ColunaExportada> colunas;
    QVector<QVector<QVariant>> linhas;
    int colunaTotal = -1; // column whose total goes in the last row; -1 none
    Decimal total;
};

// The visible columns and rows of a grid's model, with the total of `campoTotal`.
TabelaExportada tabelaDaGrade(const DataSetTableModel& grade, const QString& campoTotal, Decimal total,
                              const QString& nomePlanilha);

// Both throw std::runtime_error with a Portuguese message when the file
// cannot be written; a file left half-written is removed.
void exportarCsv(const TabelaExportada& tabela, const QString& caminho);
void exportarXlsx(const TabelaExportada& tabela, const QString& caminho);

// Writes by the file's extension: ".csv" as CSV, anything else as XLSX.
void exportarTabela(const TabelaExportada& tabela, const QString& caminho);
