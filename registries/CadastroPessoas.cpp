#include "registries/CadastroPessoas.h"

#include "ui_TfrmBasico.h"

#include "data/ClientDataSet.h"
#include "data/SqlQuery.h"

namespace CadastroPessoas {

QString consultaLista(const QString& tabela, bool exibirInativos)
{
    QString sql = QStringLiteral("SELECT * FROM ") + tabela + QLatin1Char(' ');
    if (!exibirInativos)
        sql += QStringLiteral("WHERE INATIVO <> 'T' ");
    return sql;
}

void reabrirLista(SqlQuery* consulta, ClientDataSet* lista, const QString& sql)
{
    lista->close();
    consulta->setSql(sql);
    lista->open();
}

} // namespace CadastroPessoas

TfrmCadastroPessoas::TfrmCadastroPessoas(QWidget* parent, const QString& tabela, const QString& titulo,
                                         const QString& consultaInicial, int largura)
    : TfrmBasico(parent, Adiado{}), m_tabela(tabela)
{
    setWindowTitle(titulo);
    DefinirConsultas(tabela, consultaInicial,
                     QStringLiteral("SELECT * FROM ") + tabela + QStringLiteral(" WHERE ID = :ID"));
    geradorID = QStringLiteral("GEN_") + tabela + QStringLiteral("_ID");
    DefinirTamanho(largura, 584);
}

void TfrmCadastroPessoas::cbExibirInativoClick()
{
    CadastroPessoas::reabrirLista(sqlLista, cdsLista,
                                  CadastroPessoas::consultaLista(m_tabela, ui->cbExibirInativo->isChecked()));
}
