#pragma once
// What a reader hands over: the rows of a file as texts, each with the line
// (CSV), sheet row (XLSX) or contact start line (vCard) a user finds it at,
// and the limits every reader keeps so that a hostile file ends in a clear
// message instead of filling the memory.

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <stdexcept>

namespace Importacao {

struct LinhaLida {
    qint64 numero = 0;   // where the user finds the row in the file
    QStringList celulas;
    QString erro;        // set by a reader that could read the row only in part
};

struct TabelaLida {
    QStringList cabecalho;
    QVector<LinhaLida> linhas;
    QString formato;     // how the file was read, for the screen ("CSV, separador ';', UTF-8")
};

struct LimitesLeitura {
    qint64 bytesArquivo = 256LL * 1024 * 1024;
    int linhas = 200000;       // rows of data, the heading not counted
    int colunas = 1000;
    int caracteresCelula = 32767; // a spreadsheet cell's own limit
};

// A file that can't be read as a table: the message names the file's row
// when there is one, ready to be shown as it is.
class ErroLeitura : public std::runtime_error {
public:
    explicit ErroLeitura(const QString& mensagem) : std::runtime_error(mensagem.toStdString()), m_mensagem(mensagem) {}
    const QString& mensagem() const { return m_mensagem; }

private:
    QString m_mensagem;
};

// Reading stopped because the user cancelled it.
class LeituraCancelada : public std::runtime_error {
public:
    LeituraCancelada() : std::runtime_error("cancelada") {}
};

// What a reader is told besides the file: whether to stop, and where it is
// (a fraction from 0 to 1), both asked now and then, never per cell.
struct AcompanhamentoLeitura {
    std::function<bool()> cancelado;
    std::function<void(double)> progresso;
    LimitesLeitura limites;
};

// "1.234" with the thousands point, for messages.
QString numeroLegivel(qint64 n);

} // namespace Importacao
