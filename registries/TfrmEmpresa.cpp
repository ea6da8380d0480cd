#include "registries/TfrmEmpresa.h"

#include "ui_TfrmBasico.h"

#include "ui/Bind.h"
#include "ui/DataSetTableModel.h"
#include "ui/GridBinding.h"

TfrmEmpresa* frmEmpresa = nullptr;

TfrmEmpresa::TfrmEmpresa(QWidget* parent) : TfrmEmpresa(parent, Adiado{})
{
    inicializar();
}

TfrmEmpresa::TfrmEmpresa(QWidget* parent, Adiado) : TfrmBasico(parent, Adiado{})
{
    setWindowTitle(QStringLiteral("Cadastro de Empresa"));
    // EMPRESA has no remarks: OBS is an empty placeholder, never written.
    DefinirConsultas(QStringLiteral("EMPRESA"), QStringLiteral("SELECT E.*, '' AS OBS FROM EMPRESA E"),
                     QStringLiteral("SELECT E.*, '' AS OBS FROM EMPRESA E WHERE ID = :ID"));
    geradorID = QStringLiteral("GEN_EMPRESA_ID");

    // Columns no control shows, kept so that an edit writes them back as read.
    for (const FieldDef& f : {Campo("IE", FieldType::FixedString, 20), Campo("IM", FieldType::String, 20),
                              Campo("CNAE", FieldType::String, 10), Campo("CRT", FieldType::FixedString, 1),
                              Campo("SITE", FieldType::String, 50), Campo("COMPLEMENTO", FieldType::String, 10),
                              Campo("CODIGOUF", FieldType::FixedString, 2), Campo("LOGOTIPO", FieldType::String, 100)})
        cdsCadastro->defineField(f);

    // Remarks typed here would never be saved: no box and no column for them.
    unbind(ui->edtObs);
    ui->grpInfo->hide();
    ui->layCadastro->insertStretch(ui->layCadastro->indexOf(ui->grpInfo));
    QVector<GridColumn> colunas = gridLista->model()->columns();
    colunas.removeIf([](const GridColumn& c) { return c.field == QLatin1String("OBS"); });
    gridLista->setColumns(colunas);

    DefinirTamanho(958, 584);
}

void TfrmEmpresa::cbExibirInativoClick()
{
    FiltrarInativos();
}
