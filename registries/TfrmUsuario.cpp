/*
 * Users and professionals screen built on the TfrmBasico registry screen: it reuses the base's
 * list, record page and search boxes, shows the person fields as NOME and CPF, and adds login,
 * password, salesperson, commission and agenda widgets. While saving, ValidarCampos decides what
 * happens to an edited user's bookings from today on when that user leaves the agenda, and records
 * the choice in m_agendamentos. AplicarAlteracoes reads that choice when the row is written, and
 * btnGravarClick and btnDeletarClick reset it to NaoSaiDaAgenda around each write. The password
 * box is not bound to the dataset: AntesDeGravar hashes what was typed, or keeps the stored hash
 * when nothing was typed.
 */
#include "registries/TfrmUsuario.h"

#include "ui_TfrmBasico.h"

#include "agenda/AgendaProfissionais.h"
#include "data/Clock.h"
#include "data/DbError.h"
#include "data/FbConnection.h"
#include "registries/PercentualComissao.h"
#include "session/PasswordHash.h"
#include "session/Tdm.h"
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

// The public constructor lets the Adiado constructor set up queries, fields and widgets, then
// calls inicializar. Because this runs after this class's constructor body, any virtual call made
// from inicializar reaches this class's overrides.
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

    // FANTASIA, RAZAOSOCIAL and CNPJ match the empty aliased columns of both queries, so a length
    // of 1 is enough for them.
    const QVector<FieldDef> campos = {
        Campo("FANTASIA", FieldType::FixedString, 1), Campo("RAZAOSOCIAL", FieldType::FixedString, 1),
        Campo("CNPJ", FieldType::FixedString, 1),     Campo("INATIVO", FieldType::FixedString, 1),
        Campo("DDD", FieldType::FixedString, 2),      Campo("NOME", FieldType::String, 200),
        Campo("LOGIN", FieldType::String, 100),       Campo("CPF", FieldType::FixedString, 11),
        Campo("VENDEDOR", FieldType::FixedString, 1),
    };
    // Each field shared by the list and the record is defined on both datasets, so both of them
    // carry the same column types.
    for (const FieldDef& f : campos) {
        cdsLista->defineField(f);
        cdsCadastro->defineField(f);
    }
    // The list has no use for the password hashes; only the record reads one.
    cdsCadastro->defineField(Campo("SENHA", FieldType::String, 100));
    // TIPO is aliased only in the record query, so only cdsCadastro defines it.
    cdsCadastro->defineField(Campo("TIPO", FieldType::FixedString, 1));
    cdsCadastro->defineField(Campo("ATENDE_AGENDA", FieldType::FixedString, 1));
    cdsCadastro->defineField(Campo("COMISSAO", FieldType::Decimal));

    // The base's name and document search boxes are reused for NOME and CPF. edtBuscaFantasiaExit
    // and edtBuscaCnpjExit filter on those columns.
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
    // A user has no second name or type, so the razão social box is unbound and hidden together
    // with the type box and both labels.
    unbind(ui->edtRazaoSocial);
    for (QWidget* w : {static_cast<QWidget*>(ui->edtRazaoSocial), static_cast<QWidget*>(ui->lblRazaoSocial),
                       static_cast<QWidget*>(ui->cbTipo), static_cast<QWidget*>(ui->lblTipo)})
        w->hide();
    criarCamposDoUsuario();
    criarCamposDoProfissional();

    DefinirTamanho(952, 570);
}

// Adds login, password and salesperson widgets to rows 2 and 3 of the record grid, next to the
// base's fields.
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
    // The password box is bound to no field. The text typed here reaches SENHA only through
    // AntesDeGravar, as a hash.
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
    // These start disabled like the base's record fields. CamposDoRegistro adds them to the list
    // the base works with.
    for (QWidget* w : {static_cast<QWidget*>(edtLogin), static_cast<QWidget*>(edtSenha),
                       static_cast<QWidget*>(btnMostrarSenha), static_cast<QWidget*>(cbVendedor)})
        w->setEnabled(false);
}

// Adds the commission box and the agenda check box to the same grid rows, after the salesperson
// box in tab order.
void TfrmUsuario::criarCamposDoProfissional()
{
    // A professional (VENDEDOR) has a default commission and may have a
    // column in the agenda; one who never uses the computer has no password.
    auto* pagina = ui->grpCadastro;
    lblComissao = new QLabel(QStringLiteral("COMISSÃO (%)"), pagina);
    lblComissao->setObjectName(QStringLiteral("lblComissao"));
    edtComissao = new QLineEdit(pagina);
    edtComissao->setObjectName(QStringLiteral("edtComissao"));
    edtComissao->setFixedWidth(80);
    edtComissao->setMaxLength(10);
    edtComissao->setToolTip(QStringLiteral("Comissão padrão do profissional sobre os serviços, de 0 a 100"));
    lblComissao->setBuddy(edtComissao);
    cbAtendeAgenda = new QCheckBox(QStringLiteral("ATENDE NA AGENDA"), pagina);
    cbAtendeAgenda->setObjectName(QStringLiteral("cbAtendeAgenda"));
    connect(cbAtendeAgenda, &QCheckBox::clicked, this, [this] { guarded(this, [this] { cbAtendeAgendaClick(); }); });
    ui->gridCadastro->addWidget(lblComissao, 2, 3);
    ui->gridCadastro->addWidget(edtComissao, 3, 3, Qt::AlignLeft);
    ui->gridCadastro->addWidget(cbAtendeAgenda, 3, 4);
    setTabOrder(cbVendedor, edtComissao);
    setTabOrder(edtComissao, cbAtendeAgenda);
    edtComissao->setEnabled(false);
    cbAtendeAgenda->setEnabled(false);
}

// Picks from a fresh local screen, so the shared frmUsuario and its filters stay as they were.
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
    // Appends the extra widgets to the base's record widgets, so they go along with the base's own
    // fields.
    return TfrmBasico::CamposDoRegistro() << edtLogin << edtSenha << btnMostrarSenha << cbVendedor << edtComissao
                                          << cbAtendeAgenda;
}

void TfrmUsuario::CarregarMarcacoes()
{
    TfrmBasico::CarregarMarcacoes();
    MarcarPeloCampo(cbVendedor, QStringLiteral("VENDEDOR"));
    MarcarPeloCampo(cbAtendeAgenda, QStringLiteral("ATENDE_AGENDA"));
    // An inactive dataset, or one without COMISSAO, leaves the commission box empty instead of
    // reading a missing field.
    const bool temComissao = cdsCadastro->isActive() && cdsCadastro->hasField(QStringLiteral("COMISSAO"));
    edtComissao->setText(temComissao ? PercentualComissao::texto(cdsCadastro->value(QStringLiteral("COMISSAO")))
                                     : QString());
}

void TfrmUsuario::cbAtendeAgendaClick()
{
    GravarMarcacao(cbAtendeAgenda, QStringLiteral("ATENDE_AGENDA"));
}

void TfrmUsuario::cbVendedorClick()
{
    GravarMarcacao(cbVendedor, QStringLiteral("VENDEDOR"));
}

void TfrmUsuario::cdsCadastroNewRecord()
{
    TfrmBasico::cdsCadastroNewRecord();
    // A new user starts as neither salesperson nor agenda professional, so both boxes load
    // unchecked.
    cdsCadastro->setValue(QStringLiteral("VENDEDOR"), QStringLiteral("F"));
    cdsCadastro->setValue(QStringLiteral("ATENDE_AGENDA"), QStringLiteral("F"));
}

void TfrmUsuario::btnNovoClick()
{
    TfrmBasico::btnNovoClick();
    // A new record starts with an empty password box, so text typed for an earlier record is not
    // saved with it.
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
    // Every save starts from NaoSaiDaAgenda, and the mode is reset afterwards. A later save or
    // deletion therefore never reuses an earlier bookings decision.
    m_agendamentos = Agendamentos::NaoSaiDaAgenda;
    TfrmBasico::btnGravarClick();
    m_agendamentos = Agendamentos::NaoSaiDaAgenda;
    // A refused or failed save leaves the row editing or with pending changes. The typed password
    // is then kept so the user can retry without typing it again.
    if (cdsCadastro->isEditing() || cdsCadastro->hasChanges())
        return;
    edtSenha->clear();
}

bool TfrmUsuario::ValidarCampos()
{
    if (!TfrmBasico::ValidarCampos())
        return false;
    // A new row (nothing read from the database, not even its key) needs a password.
    // A professional who never uses the computer may have none: such a user
    // can't sign in.
    const bool novo = cdsCadastro->isEditing() && cdsCadastro->oldValue(QStringLiteral("ID")).isNull();
    if (novo && edtSenha->text().isEmpty() && !cbVendedor->isChecked()) {
        Msg::information(QStringLiteral("Informe a senha do usuário."), this);
        edtSenha->setFocus();
        return false;
    }
    // The commission is checked from the box text, because the box is not bound to COMISSAO.
    // AntesDeGravar parses the same text again to store it.
    const auto comissao = PercentualComissao::ler(edtComissao->text());
    if (!comissao.valido) {
        Msg::information(comissao.motivo, this);
        edtComissao->setFocus();
        return false;
    }
    // An agenda column belongs only to a salesperson. For example, ATENDE NA AGENDA checked with
    // VENDEDOR unchecked stops the save here.
    if (cbAtendeAgenda->isChecked() && !cbVendedor->isChecked()) {
        Msg::information(QStringLiteral("Só um profissional (VENDEDOR) atende na agenda: marque VENDEDOR ou desmarque "
                                        "ATENDE NA AGENDA."),
                         this);
        cbVendedor->setFocus();
        return false;
    }
    return decidirAgendamentosFuturos();
}

bool TfrmUsuario::decidirAgendamentosFuturos()
{
    // Starts from NaoSaiDaAgenda, so a new row, a failed check or an unchanged agenda status
    // leaves nothing for AplicarAlteracoes to do.
    m_agendamentos = Agendamentos::NaoSaiDaAgenda;
    if (!cdsCadastro->isEditing() || cdsCadastro->oldValue(QStringLiteral("ID")).isNull())
        return true;
    // Any of these three takes the user out of the agenda. For example, an edited, active
    // salesperson whose ATENDE NA AGENDA box is unchecked counts as leaving.
    const bool deixaAgenda = ui->cbInativo->isChecked() || !cbAtendeAgenda->isChecked() || !cbVendedor->isChecked();
    if (!deixaAgenda)
        return true;
    m_idQueSai = int(cdsCadastro->asInteger(QStringLiteral("ID")));
    m_agendamentos = Agendamentos::NadaPerguntado;
    const qint64 futuros = AgendaProfissionais::agendamentosFuturos(*dm->Conexao, m_idQueSai, Clock::today());
    // With no bookings the mode stays NadaPerguntado, so AplicarAlteracoes counts again inside the
    // write's transaction.
    if (futuros == 0)
        return true;
    const int escolha =
        Msg::choose(QStringLiteral("%1 tem %2 agendamento(s) a partir de hoje. O que fazer com eles?")
                        .arg(ui->edtFantasia->text().trimmed(), QString::number(futuros)),
                    {QStringLiteral("Passar para \"Sem profissional\""), QStringLiteral("Manter com o profissional")},
                    this);
    // A dismissed question stops the save and clears the mode, so nothing about the bookings is
    // decided.
    if (escolha < 0) {
        m_agendamentos = Agendamentos::NaoSaiDaAgenda;
        return false;
    }
    m_agendamentos = escolha == 0 ? Agendamentos::Liberar : Agendamentos::Manter;
    return true;
}

void TfrmUsuario::btnDeletarClick()
{
    // A booking never points at a user who is gone: the professional's
    // bookings from today on go to "Sem profissional" with the deletion.
    if (!cdsCadastro->isActive() || cdsCadastro->isEmpty()) {
        TfrmBasico::btnDeletarClick();
        return;
    }
    // The ID and the count are taken from the current row before the deletion, because
    // AplicarAlteracoes needs the ID once the row is gone.
    m_idQueSai = int(cdsCadastro->asInteger(QStringLiteral("ID")));
    const qint64 futuros = AgendaProfissionais::agendamentosFuturos(*dm->Conexao, m_idQueSai, Clock::today());
    // With bookings, the deletion is confirmed with a message naming their count, and they are
    // freed. Without any, the base's usual confirmation is used, and the mode still asks
    // AplicarAlteracoes to recount.
    m_agendamentos = futuros > 0 ? Agendamentos::Liberar : Agendamentos::NadaPerguntado;
    if (futuros > 0)
        Excluir(QStringLiteral("%1 tem %2 agendamento(s) a partir de hoje. Excluir o cadastro e passar esses "
                               "agendamentos para \"Sem profissional\"?")
                    .arg(cdsCadastro->asString(QStringLiteral("NOME")).trimmed(), QString::number(futuros)));
    else
        TfrmBasico::btnDeletarClick();
    m_agendamentos = Agendamentos::NaoSaiDaAgenda;
}

void TfrmUsuario::AplicarAlteracoes()
{
    // Keeping the bookings, or not leaving the agenda, needs no extra work, so the base's plain
    // write is used.
    if (m_agendamentos == Agendamentos::NaoSaiDaAgenda || m_agendamentos == Agendamentos::Manter) {
        TfrmBasico::AplicarAlteracoes();
        return;
    }
    // The bookings are counted and moved as they are when the user's row is
    // written, in its transaction: one booked meanwhile from another
    // workstation moves too, and a refused write leaves them all in place.
    FbConnection& c = *dm->Conexao;
    FbTransaction t(c);
    const QDate hoje = Clock::today();
    // Only Liberar moves the bookings. They move before the user's row is written, in the same
    // transaction t.
    if (m_agendamentos == Agendamentos::Liberar)
        AgendaProfissionais::liberarAgendamentosFuturos(t, m_idQueSai, hoje);
    cdsCadastro->applyUpdates(t);
    // None when the user was asked nothing: one now goes back to the question.
    if (m_agendamentos == Agendamentos::NadaPerguntado)
        if (const qint64 novos = AgendaProfissionais::agendamentosFuturos(c, m_idQueSai, hoje, &t); novos > 0)
            throw DbError(QStringLiteral("%1 agendamento(s) a partir de hoje foram marcados para este profissional "
                                         "enquanto o cadastro era alterado. Tente de novo para decidir o que fazer "
                                         "com eles.")
                              .arg(novos));
    // The change log is merged only after the commit, so a throw above leaves the pending changes
    // in cdsCadastro for another try.
    t.commit();
    cdsCadastro->mergeChangeLog();
}

void TfrmUsuario::AntesDeGravar()
{
    // Outside editing there is no row to write the commission or the password into.
    if (!cdsCadastro->isEditing())
        return;
    const auto comissao = PercentualComissao::ler(edtComissao->text());
    // A valid commission without a value is stored as null instead of zero.
    cdsCadastro->setValue(QStringLiteral("COMISSAO"),
                          comissao.valor ? QVariant::fromValue(*comissao.valor) : QVariant());
    const QString digitada = edtSenha->text();
    const QString senha = QStringLiteral("SENHA");
    // An empty box writes back the stored hash, which is null for a new row, as for a professional
    // saved without a password.
    if (digitada.isEmpty())
        cdsCadastro->setValue(senha, cdsCadastro->oldValue(senha));
    else
        cdsCadastro->setValue(senha, PasswordHash::hash(QLocale().toUpper(digitada)));
}

// Each search box filters on the column it is labelled with. Exiting the box applies the filter.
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
