#include "registries/TfrmUsuario.h"

#include "ui_TfrmBasico.h"

#include "session/PasswordHash.h"
#include "ui/Bind.h"
#include "ui/GridBinding.h"
#include "ui/MessageService.h"
#include "ui/UpperCaseInput.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QToolButton>

TfrmUsuario* frmUsuario = nullptr;

TfrmUsuario::TfrmUsuario(QWidget* parent) : TfrmUsuario(parent, Adiado{})
{
    inicializar();
}

TfrmUsuario::TfrmUsuario(QWidget* parent, Adiado) : TfrmBasico(parent, Adiado{})
{
    setWindowTitle(QStringLiteral("Cadastro de Usuários"));
    // The aliased empty columns stand in for the base's fields a user lacks;
    // they are never written back.
    DefinirConsultas(QStringLiteral("USUARIO"),
                     QStringLiteral("SELECT U.*, '' AS FANTASIA, '' AS RAZAOSOCIAL, '' AS CNPJ FROM USUARIO U"),
                     QStringLiteral("SELECT U.*, '' AS FANTASIA, '' AS RAZAOSOCIAL, '' AS CNPJ, '' AS TIPO "
                                    "FROM USUARIO U WHERE ID = :ID"));
    geradorID = QStringLiteral("GEN_USUARIO_ID");

    const QVector<FieldDef> campos = {
        Campo("FANTASIA", FieldType::FixedString, 1), Campo("RAZAOSOCIAL", FieldType::FixedString, 1),
        Campo("CNPJ", FieldType::FixedString, 1),     Campo("INATIVO", FieldType::FixedString, 1),
        Campo("DDD", FieldType::FixedString, 2),      Campo("NOME", FieldType::String, 200),
        Campo("LOGIN", FieldType::String, 100),       Campo("CPF", FieldType::FixedString, 11),
        Campo("VENDEDOR", FieldType::FixedString, 1),
    };
    for (const FieldDef& f : campos) {
        cdsLista->defineField(f);
        cdsCadastro->defineField(f);
    }
    // The list has no use for the password hashes; only the record reads one.
    cdsCadastro->defineField(Campo("SENHA", FieldType::String, 100));
    cdsCadastro->defineField(Campo("TIPO", FieldType::FixedString, 1));

    ui->lblBuscaFantasia->setText(QStringLiteral("NOME"));
    ui->lblBuscaCnpj->setText(QStringLiteral("CPF"));
    gridLista->setColumns({GridColumn("ID", "#").withWidth(50), GridColumn("NOME").withWidth(240),
                           GridColumn("CPF").withWidth(110), GridColumn("DDD").withWidth(40),
                           GridColumn("TELEFONE").withWidth(100), GridColumn("EMAIL").withWidth(180),
                           GridColumn("ENDERECO").withWidth(200), GridColumn("NUMERO").withWidth(70),
                           GridColumn("CIDADE").withWidth(140), GridColumn("BAIRRO").withWidth(140),
                           GridColumn("CEP").withWidth(80), GridColumn("ESTADO").withWidth(60)});

    bndDocumento = bindMask(ui->edtCnpj, dtsCadastro, QStringLiteral("CPF"), {});
    bindText(ui->edtFantasia, dtsCadastro, QStringLiteral("NOME"), Upper);
    unbind(ui->edtRazaoSocial);
    for (QWidget* w : {static_cast<QWidget*>(ui->edtRazaoSocial), static_cast<QWidget*>(ui->lblRazaoSocial),
                       static_cast<QWidget*>(ui->cbTipo), static_cast<QWidget*>(ui->lblTipo)})
        w->hide();
    criarCamposDoUsuario();

    DefinirTamanho(952, 570);
}

void TfrmUsuario::criarCamposDoUsuario()
{
    auto* pagina = ui->grpCadastro;
    lblLogin = new QLabel(QStringLiteral("LOGIN"), pagina);
    lblLogin->setObjectName(QStringLiteral("lblLogin"));
    edtLogin = new QLineEdit(pagina);
    edtLogin->setObjectName(QStringLiteral("edtLogin"));
    edtLogin->setFixedWidth(150);
    lblLogin->setBuddy(edtLogin);
    bindText(edtLogin, dtsCadastro, QStringLiteral("LOGIN"), Upper);

    lblSenha = new QLabel(QStringLiteral("SENHA"), pagina);
    lblSenha->setObjectName(QStringLiteral("lblSenha"));
    auto* senha = new QWidget(pagina);
    auto* laySenha = new QHBoxLayout(senha);
    laySenha->setContentsMargins(0, 0, 0, 0);
    laySenha->setSpacing(2);
    edtSenha = new QLineEdit(senha);
    edtSenha->setObjectName(QStringLiteral("edtSenha"));
    edtSenha->setEchoMode(QLineEdit::Password);
    edtSenha->setMaxLength(64);
    edtSenha->setFixedWidth(150);
    setUpperCaseInput(edtSenha);
    lblSenha->setBuddy(edtSenha);
    btnMostrarSenha = new QToolButton(senha);
    btnMostrarSenha->setObjectName(QStringLiteral("btnMostrarSenha"));
    btnMostrarSenha->setText(QStringLiteral("Mostrar"));
    btnMostrarSenha->setToolTip(QStringLiteral("Mantenha pressionado para ver a senha digitada"));
    btnMostrarSenha->setFocusPolicy(Qt::NoFocus);
    laySenha->addWidget(edtSenha);
    laySenha->addWidget(btnMostrarSenha);
    // The text shows only while the button is held down.
    connect(btnMostrarSenha, &QToolButton::pressed, edtSenha, [this] { edtSenha->setEchoMode(QLineEdit::Normal); });
    connect(btnMostrarSenha, &QToolButton::released, edtSenha,
            [this] { edtSenha->setEchoMode(QLineEdit::Password); });

    cbVendedor = new QCheckBox(QStringLiteral("VENDEDOR"), pagina);
    cbVendedor->setObjectName(QStringLiteral("cbVendedor"));
    connect(cbVendedor, &QCheckBox::clicked, this, [this] { guarded(this, [this] { cbVendedorClick(); }); });

    // A second line: login under the CPF, password under the name, the
    // salesperson box under INATIVO.
    ui->gridCadastro->addWidget(lblLogin, 2, 1);
    ui->gridCadastro->addWidget(edtLogin, 3, 1);
    ui->gridCadastro->addWidget(lblSenha, 2, 2);
    ui->gridCadastro->addWidget(senha, 3, 2, Qt::AlignLeft);
    ui->gridCadastro->addWidget(cbVendedor, 3, 5);
    setTabOrder(ui->edtFantasia, edtLogin);
    setTabOrder(edtLogin, edtSenha);
    setTabOrder(edtSenha, ui->cbInativo);
    setTabOrder(ui->cbInativo, cbVendedor);
    for (QWidget* w : {static_cast<QWidget*>(edtLogin), static_cast<QWidget*>(edtSenha),
                       static_cast<QWidget*>(btnMostrarSenha), static_cast<QWidget*>(cbVendedor)})
        w->setEnabled(false);
}

int TfrmUsuario::Selecionar()
{
    TfrmUsuario frm(nullptr);
    return ExecutarSelecao(frm);
}

void TfrmUsuario::AplicarTipo(const QString&)
{
    // A user is always a person: "CPF" and "NOME", with the CPF mask.
    TfrmBasico::AplicarTipo(QStringLiteral("PF"));
}

QList<QWidget*> TfrmUsuario::CamposDoRegistro() const
{
    return TfrmBasico::CamposDoRegistro() << edtLogin << edtSenha << btnMostrarSenha << cbVendedor;
}

void TfrmUsuario::CarregarMarcacoes()
{
    TfrmBasico::CarregarMarcacoes();
    MarcarPeloCampo(cbVendedor, QStringLiteral("VENDEDOR"));
}

void TfrmUsuario::cbVendedorClick()
{
    GravarMarcacao(cbVendedor, QStringLiteral("VENDEDOR"));
}

void TfrmUsuario::cdsCadastroNewRecord()
{
    TfrmBasico::cdsCadastroNewRecord();
    cdsCadastro->setValue(QStringLiteral("VENDEDOR"), QStringLiteral("F"));
}

void TfrmUsuario::btnNovoClick()
{
    TfrmBasico::btnNovoClick();
    edtSenha->clear();
}

void TfrmUsuario::btnEditarClick()
{
    TfrmBasico::btnEditarClick();
    // The stored hash is never shown; an empty box keeps it.
    edtSenha->clear();
}

void TfrmUsuario::btnGravarClick()
{
    TfrmBasico::btnGravarClick();
    if (!cdsCadastro->isEditing() && !cdsCadastro->hasChanges())
        edtSenha->clear();
}

bool TfrmUsuario::ValidarCampos()
{
    if (!TfrmBasico::ValidarCampos())
        return false;
    // A new row (nothing read from the database, not even its key) needs a password.
    const bool novo = cdsCadastro->isEditing() && cdsCadastro->oldValue(QStringLiteral("ID")).isNull();
    if (novo && edtSenha->text().isEmpty()) {
        Msg::information(QStringLiteral("Informe a senha do usuário."), this);
        edtSenha->setFocus();
        return false;
    }
    return true;
}

void TfrmUsuario::AntesDeGravar()
{
    if (!cdsCadastro->isEditing())
        return;
    const QString digitada = edtSenha->text();
    const QString senha = QStringLiteral("SENHA");
    if (digitada.isEmpty())
        cdsCadastro->setValue(senha, cdsCadastro->oldValue(senha));
    else
        cdsCadastro->setValue(senha, PasswordHash::hash(QLocale().toUpper(digitada)));
}

void TfrmUsuario::edtBuscaFantasiaExit()
{
    FiltrarIgual(QStringLiteral("NOME"), ui->edtBuscaFantasia->text());
}

void TfrmUsuario::edtBuscaCnpjExit()
{
    FiltrarIgual(QStringLiteral("CPF"), ui->edtBuscaCnpj->text());
}

void TfrmUsuario::cbExibirInativoClick()
{
    FiltrarInativos();
}
