#include "registries/TfrmEmpresa.h"

#include "ui_EmpresaPix.h"
#include "ui_TfrmBasico.h"

#include "registries/ChavePix.h"
#include "sales/PixBrCode.h"
#include "ui/MessageService.h"

#include "ui/Bind.h"
#include "ui/DataSetTableModel.h"
#include "ui/GridBinding.h"

#include <QGroupBox>

TfrmEmpresa* frmEmpresa = nullptr;

TfrmEmpresa::TfrmEmpresa(QWidget* parent) : TfrmEmpresa(parent, Adiado{})
{
    inicializar();
}

TfrmEmpresa::~TfrmEmpresa()
{
    delete pix;
}

TfrmEmpresa::TfrmEmpresa(QWidget* parent, Adiado) : TfrmBasico(parent, Adiado{}), pix(new Ui::EmpresaPix)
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
                              Campo("CODIGOUF", FieldType::FixedString, 2), Campo("LOGOTIPO", FieldType::String, 100),
                              Campo("CHAVE_PIX", FieldType::String, ChavePix::kTamanhoMaximo),
                              Campo("CIDADE_PIX", FieldType::String, 30)})
        cdsCadastro->defineField(f);

    // Remarks typed here would never be saved: no box and no column for them.
    unbind(ui->edtObs);
    ui->grpInfo->hide();
    auto* grupoPix = new QGroupBox(ui->grpInfo->parentWidget());
    pix->setupUi(grupoPix);
    ui->layCadastro->insertWidget(ui->layCadastro->indexOf(ui->grpInfo), grupoPix);
    // A key cut to fit would pay someone else: a longer one is refused whole.
    bindText(pix->edtChavePix, dtsCadastro, QStringLiteral("CHAVE_PIX"), RefuseLonger);
    bindText(pix->edtCidadePix, dtsCadastro, QStringLiteral("CIDADE_PIX"), Upper);
    pix->edtChavePix->setEnabled(false);
    pix->edtCidadePix->setEnabled(false);
    connect(pix->edtChavePix, &QLineEdit::textChanged, this, [this] { mostrarTipoChave(); });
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

QList<QWidget*> TfrmEmpresa::CamposDoRegistro() const
{
    return TfrmBasico::CamposDoRegistro() << pix->edtChavePix << pix->edtCidadePix;
}

void TfrmEmpresa::mostrarTipoChave()
{
    const ChavePix::Leitura l = ChavePix::ler(pix->edtChavePix->text());
    pix->lblTipoChavePix->setText(l.tipo == ChavePix::Tipo::Invalida ? QStringLiteral("chave inválida")
                                                                      : ChavePix::nomeDoTipo(l.tipo));
}

bool TfrmEmpresa::ValidarCampos()
{
    if (!TfrmBasico::ValidarCampos())
        return false;
    const ChavePix::Leitura l = ChavePix::ler(pix->edtChavePix->text());
    if (l.tipo == ChavePix::Tipo::Nenhuma)
        return true;
    if (l.tipo == ChavePix::Tipo::Invalida) {
        Msg::information(l.mensagem, this);
        pix->edtChavePix->setFocus();
        return false;
    }
    // The code carries a city: the PIX one, else the address's.
    if (PixBrCode::textoSemAcentos(pix->edtCidadePix->text(), 15).isEmpty()
        && PixBrCode::textoSemAcentos(ui->edtCidade->text(), 15).isEmpty()) {
        Msg::information(QStringLiteral("Informe a CIDADE (PIX) ou a cidade do endereço: o código PIX leva a cidade."), this);
        pix->edtCidadePix->setFocus();
        return false;
    }
    return true;
}

void TfrmEmpresa::AntesDeGravar()
{
    const ChavePix::Leitura l = ChavePix::ler(cdsCadastro->asString(QStringLiteral("CHAVE_PIX")));
    if (!l.chave.isEmpty() && l.chave != cdsCadastro->asString(QStringLiteral("CHAVE_PIX")))
        cdsCadastro->setValue(QStringLiteral("CHAVE_PIX"), l.chave);
}
