// CSV for a Brazilian spreadsheet: UTF-8 with a byte-order mark (so accents
// open right), ";" between fields, comma decimals without thousands
// separators, dates dd/MM/yyyy, lines ending in CR LF.

#include "reports/ExportTabela.h"

#include "data/SqlQuery.h"

#include <QDate>
#include <QSaveFile>
#include <stdexcept>

namespace {

QString decimalComVirgula(const QVariant& valor)
{
    return variantToDecimal(valor).toPlainString().replace(QLatin1Char('.'), QLatin1Char(','));
}

// A text a spreadsheet would take for a formula gets a leading apostrophe,
// so a name typed as "=…" stays a name; fields with a separator, a quote or
// a line break are quoted.
QString campoTexto(QString texto)
{
    static const QString inicioDeFormula = QStringLiteral("=+-@\t\r");
    if (!texto.isEmpty() && inicioDeFormula.contains(texto.at(0)))
        texto.prepend(QLatin1Char('\''));
    if (texto.contains(QLatin1Char(';')) || texto.contains(QLatin1Char('"')) || texto.contains(QLatin1Char('\n'))
        || texto.contains(QLatin1Char('\r'))) {
        texto.replace(QLatin1String("\""), QLatin1String("\"\""));
        texto = QLatin1Char('"') + texto + QLatin1Char('"');
    }
    return texto;
}

QString campo(const QVariant& valor, ColunaExportada::Tipo tipo)
{
    if (isNullValue(valor))
        return {};
    switch (tipo) {
    case ColunaExportada::Tipo::Inteiro:
        return QString::number(variantToInteger(valor));
    case ColunaExportada::Tipo::Numero:
    case ColunaExportada::Tipo::Moeda:
        return decimalComVirgula(valor);
    case ColunaExportada::Tipo::Data:
        return variantToDate(valor).toString(QStringLiteral("dd/MM/yyyy"));
    case ColunaExportada::Tipo::Texto:
        break;
    }
    return campoTexto(valor.toString());
}

} // namespace

void exportarCsv(const TabelaExportada& tabela, const QString& caminho)
{
    QStringList linhas;
    QStringList titulos;
    for (const ColunaExportada& c : tabela.colunas)
        titulos << campoTexto(c.titulo);
    linhas << titulos.join(QLatin1Char(';'));

    for (const QVector<QVariant>& linha : tabela.linhas) {
        QStringList campos;
        for (int c = 0; c < tabela.colunas.size(); ++c)
            campos << campo(linha.value(c), tabela.colunas[c].tipo);
        linhas << campos.join(QLatin1Char(';'));
    }

    if (tabela.colunaTotal >= 0) {
        QStringList total(tabela.colunas.size(), QString());
        total[tabela.colunaTotal > 0 ? tabela.colunaTotal - 1 : 0] = QStringLiteral("TOTAL");
        if (tabela.colunaTotal > 0)
            total[tabela.colunaTotal] = decimalComVirgula(QVariant::fromValue(tabela.total));
        else
            total[0] = QStringLiteral("TOTAL ") + decimalComVirgula(QVariant::fromValue(tabela.total));
        linhas << total.join(QLatin1Char(';'));
    }

    QSaveFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly))
        throw std::runtime_error(QStringLiteral("não foi possível criar o arquivo %1: %2")
                                     .arg(caminho, arquivo.errorString())
                                     .toStdString());
    arquivo.write("\xEF\xBB\xBF");
    arquivo.write((linhas.join(QLatin1String("\r\n")) + QLatin1String("\r\n")).toUtf8());
    if (!arquivo.commit())
        throw std::runtime_error(QStringLiteral("não foi possível gravar o arquivo %1: %2")
                                     .arg(caminho, arquivo.errorString())
                                     .toStdString());
}
