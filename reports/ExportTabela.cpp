#include "reports/ExportTabela.h"

#include "data/ClientDataSet.h"

namespace {

ColunaExportada::Tipo tipoDoCampo(const FieldDef& def, bool moeda)
{
    if (moeda)
        return ColunaExportada::Tipo::Moeda;
    switch (def.type) {
    case FieldType::Integer:
    case FieldType::BigInt:
        return ColunaExportada::Tipo::Inteiro;
    case FieldType::Decimal:
    case FieldType::Float:
        return ColunaExportada::Tipo::Numero;
    case FieldType::Date:
        return ColunaExportada::Tipo::Data;
    default:
        return ColunaExportada::Tipo::Texto;
    }
}

} // namespace

TabelaExportada tabelaDaGrade(const DataSetTableModel& grade, const QString& campoTotal, Decimal total,
                              const QString& nomePlanilha)
{
    TabelaExportada tabela;
    tabela.nomePlanilha = nomePlanilha.left(31);
    tabela.total = total;
    const ClientDataSet* cds = grade.dataSet();
    if (!cds)
        return tabela;

    QVector<int> campos;
    const QVector<GridColumn> definidas = grade.columns();
    for (int c = 0; c < grade.columnCount(); ++c) {
        const QString campo = grade.fieldAt(c);
        const int indice = cds->fieldIndex(campo);
        if (indice < 0)
            continue;
        bool moeda = cds->fieldDef(indice).currency;
        for (const GridColumn& g : definidas)
            if (g.field.compare(campo, Qt::CaseInsensitive) == 0)
                moeda = moeda || g.currency;
        if (campo.compare(campoTotal, Qt::CaseInsensitive) == 0)
            tabela.colunaTotal = int(tabela.colunas.size());
        tabela.colunas.append({grade.headerData(c, Qt::Horizontal).toString(), tipoDoCampo(cds->fieldDef(indice), moeda)});
        campos.append(indice);
    }
    for (int r = 0; r < cds->rowCount(); ++r) {
        QVector<QVariant> linha;
        linha.reserve(campos.size());
        for (int indice : campos)
            linha.append(cds->rowValue(r, indice));
        tabela.linhas.append(linha);
    }
    return tabela;
}

void exportarTabela(const TabelaExportada& tabela, const QString& caminho)
{
    if (caminho.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive))
        exportarCsv(tabela, caminho);
    else
        exportarXlsx(tabela, caminho);
}
