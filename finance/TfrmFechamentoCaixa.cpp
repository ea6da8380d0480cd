#include "finance/TfrmFechamentoCaixa.h"

#include "ui_TfrmFechamentoCaixa.h"

#include "data/Clock.h"
#include "data/FbConnection.h"
#include "finance/FechamentoCaixaImpressao.h"
#include "report/ReportPreview.h"
#include "session/Tdm.h"
#include "ui/Accessibility.h"
#include "ui/DisplayFormat.h"
#include "ui/MessageService.h"
#include "ui/WindowPlacement.h"

#include <QMap>
#include <QSignalBlocker>

using FechamentoCaixaRegras::Meio;

namespace {
const QString kErroGravar = QStringLiteral("Erro ao gravar os dados: ");
const QString kDiferencaZero = QStringLiteral("QLabel { font-weight: bold; color: #006400; }");
const QString kDiferencaVermelha = QStringLiteral("QLabel { font-weight: bold; color: #FF0000; }");
constexpr int kTamanhoTexto = 1000;

QString figura(Decimal v)
{
    return v.format(QLocale());
}

// Texts longer than the column are cut, and said so, rather than refused by the database.
QString cortado(const QString& texto)
{
    return texto.trimmed().left(kTamanhoTexto);
}
} // namespace

TfrmFechamentoCaixa::TfrmFechamentoCaixa(QWidget* parent) : QDialog(parent), ui(new Ui::TfrmFechamentoCaixa)
{
    ui->setupUi(this);
    m_tela = {
        {FechamentoCaixaRegras::kDinheiro, ui->lblMeioDinheiro, ui->lblRecebidoDinheiro, ui->lblTrocoDinheiro,
         ui->lblPagoDinheiro, ui->lblEsperadoDinheiro, ui->lblDiferencaDinheiro, ui->edtContadoDinheiro},
        {FechamentoCaixaRegras::meios()[1], ui->lblMeioCredito, ui->lblRecebidoCredito, ui->lblTrocoCredito,
         ui->lblPagoCredito, ui->lblEsperadoCredito, ui->lblDiferencaCredito, ui->edtContadoCredito},
        {FechamentoCaixaRegras::meios()[2], ui->lblMeioDebito, ui->lblRecebidoDebito, ui->lblTrocoDebito,
         ui->lblPagoDebito, ui->lblEsperadoDebito, ui->lblDiferencaDebito, ui->edtContadoDebito},
        {FechamentoCaixaRegras::meios()[3], ui->lblMeioPix, ui->lblRecebidoPix, ui->lblTrocoPix, ui->lblPagoPix,
         ui->lblEsperadoPix, ui->lblDiferencaPix, ui->edtContadoPix},
        {FechamentoCaixaRegras::kOutros, ui->lblMeioOutros, ui->lblRecebidoOutros, ui->lblTrocoOutros,
         ui->lblPagoOutros, ui->lblEsperadoOutros, ui->lblDiferencaOutros, ui->edtContadoOutros},
        // Accounts without a company: shown, not counted.
        {FechamentoCaixaRegras::kSemEmpresa, ui->lblMeioSemEmpresa, ui->lblRecebidoSemEmpresa, ui->lblTrocoSemEmpresa,
         ui->lblPagoSemEmpresa, ui->lblEsperadoSemEmpresa, ui->lblNotaSemEmpresa, nullptr},
    };
    ligarControles();
    setFixedFrame(this);
    m_idEmp = dm ? dm->ID_empresa_Logada : 0;
    mostrarDia(Clock::today());
}

TfrmFechamentoCaixa::~TfrmFechamentoCaixa()
{
    delete ui;
}

void TfrmFechamentoCaixa::ligarControles()
{
    for (const LinhaTela& l : m_tela) {
        if (!l.contado)
            continue;
        setAccessibleCaption(l.contado, QStringLiteral("CONTADO ") + l.tipo);
        connect(l.contado, &QLineEdit::textChanged, this, [this] { contadoChange(); });
    }
    connect(ui->dtpDia, &QDateEdit::dateChanged, this, [this](const QDate& d) {
        guarded(this, [this, d] { mostrarDia(d); });
    });
    connect(ui->btnFecharCaixa, &QPushButton::clicked, this,
            guardedHandler(this, &TfrmFechamentoCaixa::btnFecharCaixaClick));
    connect(ui->btnReabrir, &QPushButton::clicked, this, guardedHandler(this, &TfrmFechamentoCaixa::btnReabrirClick));
    connect(ui->btnImprimir, &QPushButton::clicked, this, guardedHandler(this, &TfrmFechamentoCaixa::btnImprimirClick));
    connect(ui->btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmFechamentoCaixa::LinhaTela* TfrmFechamentoCaixa::linhaTela(const QString& tipo)
{
    for (LinhaTela& l : m_tela)
        if (l.tipo == tipo)
            return &l;
    return nullptr;
}

// --- loading a day

void TfrmFechamentoCaixa::mostrarDia(const QDate& dia)
{
    m_dia = dia;
    {
        const QSignalBlocker bloqueio(ui->dtpDia);
        ui->dtpDia->setDate(dia);
    }
    carregar();
}

void TfrmFechamentoCaixa::carregar()
{
    FbConnection& c = *dm->Conexao;
    m_fechamento = FechamentoCaixaDados::vigente(c, m_dia, m_idEmp);
    m_reabertos = FechamentoCaixaDados::reabertos(c, m_dia, m_idEmp);
    if (m_fechamento) {
        m_saldoInicial = m_fechamento->saldoInicial;
        m_linhas = m_fechamento->meios;
    } else {
        m_saldoInicial = FechamentoCaixaDados::saldoInicial(c, m_dia, m_idEmp);
        m_linhas = FechamentoCaixaRegras::montar(FechamentoCaixaDados::lerMovimentos(c, m_dia, m_idEmp), m_saldoInicial);
    }
    for (const LinhaTela& l : m_tela) {
        if (!l.contado)
            continue;
        const QSignalBlocker bloqueio(l.contado);
        l.contado->clear();
    }
    ui->edtObs->setPlainText(m_fechamento ? m_fechamento->obs : QString());
    ui->edtMotivo->clear();
    if (m_fechamento)
        for (const Meio& m : m_linhas)
            if (LinhaTela* l = linhaTela(m.tipo); l && l->contado && m.contado) {
                const QSignalBlocker bloqueio(l->contado);
                l->contado->setText(decimalText(*m.contado));
            }
    mostrarLinhas();
    mostrarSituacao();
}

void TfrmFechamentoCaixa::mostrarLinhas()
{
    ui->lblSaldoInicial->setText(moneyText(m_saldoInicial));
    for (LinhaTela& l : m_tela) {
        const Meio* m = nullptr;
        for (const Meio& x : m_linhas)
            if (x.tipo == l.tipo)
                m = &x;
        // The line of other means shows only when the day had some.
        const bool visivel = m != nullptr;
        for (QWidget* w : {static_cast<QWidget*>(l.meio), static_cast<QWidget*>(l.recebido),
                           static_cast<QWidget*>(l.troco), static_cast<QWidget*>(l.pago),
                           static_cast<QWidget*>(l.esperado), static_cast<QWidget*>(l.diferenca),
                           static_cast<QWidget*>(l.contado)})
            if (w)
                w->setVisible(visivel);
        if (!m)
            continue;
        l.recebido->setText(figura(m->recebido));
        l.troco->setText(figura(m->troco));
        l.pago->setText(figura(m->pago));
        l.esperado->setText(figura(m->esperado));
        if (!l.contado)
            continue; // its last column holds a note
        const std::optional<Decimal> d = m->diferenca();
        l.diferenca->setText(d ? figura(*d) : QString());
        l.diferenca->setStyleSheet(d && !d->isZero() ? kDiferencaVermelha : kDiferencaZero);
    }
}

void TfrmFechamentoCaixa::mostrarSituacao()
{
    const bool fechado = m_fechamento.has_value();
    for (const LinhaTela& l : m_tela)
        if (l.contado)
            l.contado->setReadOnly(fechado);
    ui->edtObs->setReadOnly(fechado);
    ui->btnFecharCaixa->setEnabled(!fechado);
    ui->btnReabrir->setEnabled(fechado);
    ui->edtMotivo->setEnabled(fechado);
    ui->lblMotivo->setEnabled(fechado);
    if (fechado) {
        const auto& f = *m_fechamento;
        ui->lblSituacao->setText(QStringLiteral("CAIXA FECHADO em %1 %2%3")
                                     .arg(shortDateText(f.dataFechamento), f.horaFechamento.toString(QStringLiteral("HH:mm")),
                                          f.usuario.isEmpty() ? QString() : QStringLiteral(" por ") + f.usuario));
    } else {
        ui->lblSituacao->setText(QStringLiteral("CAIXA ABERTO"));
    }
    const bool alterado = fechado && m_fechamento->alteradoData.isValid();
    ui->lblAlterado->setVisible(alterado);
    if (alterado)
        ui->lblAlterado->setText(QStringLiteral("Houve lançamentos neste dia depois do fechamento (o último em %1 %2): "
                                                "os valores abaixo são os do fechamento.")
                                     .arg(shortDateText(m_fechamento->alteradoData),
                                          m_fechamento->alteradoHora.toString(QStringLiteral("HH:mm"))));
    if (m_reabertos.isEmpty()) {
        ui->lblReaberturas->clear();
    } else {
        const auto& ultimo = m_reabertos.last();
        ui->lblReaberturas->setText(QStringLiteral("Este dia já foi reaberto %1 vez(es). Última reabertura em %2 %3%4: %5")
                                        .arg(m_reabertos.size())
                                        .arg(shortDateText(ultimo.dataReabertura),
                                             ultimo.horaReabertura.toString(QStringLiteral("HH:mm")),
                                             ultimo.usuarioReabertura.isEmpty()
                                                 ? QString()
                                                 : QStringLiteral(" por ") + ultimo.usuarioReabertura,
                                             ultimo.motivoReabertura));
    }
}

// --- counting

bool TfrmFechamentoCaixa::lerContagens(bool exigir)
{
    for (Meio& m : m_linhas) {
        LinhaTela* l = linhaTela(m.tipo);
        if (!l || !l->contado)
            continue;
        const FechamentoCaixaRegras::Contagem c = FechamentoCaixaRegras::lerContado(l->contado->text());
        if (!c.erro.isEmpty() || (exigir && !c.valor)) {
            Msg::information(c.erro.isEmpty() ? QStringLiteral("Informe o valor contado de %1 (0,00 se não houve).").arg(m.tipo)
                                              : c.erro,
                             this);
            l->contado->setFocus();
            return false;
        }
        m.contado = c.valor;
    }
    return true;
}

void TfrmFechamentoCaixa::contadoChange()
{
    if (m_fechamento)
        return;
    // While typing, a box that does not read as an amount shows no difference.
    for (Meio& m : m_linhas)
        if (LinhaTela* l = linhaTela(m.tipo); l && l->contado)
            m.contado = FechamentoCaixaRegras::lerContado(l->contado->text()).valor;
    mostrarLinhas();
}

// --- closing and reopening

void TfrmFechamentoCaixa::btnFecharCaixaClick()
{
    if (m_fechamento)
        return;
    if (m_idEmp <= 0) {
        Msg::information(QStringLiteral("Nenhuma empresa escolhida: entre no sistema com uma empresa para fechar o caixa."), this);
        return;
    }
    if (m_dia > Clock::today()) {
        Msg::information(QStringLiteral("Não é possível fechar o caixa de um dia que ainda não chegou."), this);
        ui->dtpDia->setFocus();
        return;
    }
    if (!lerContagens(true))
        return;
    if (ui->edtObs->toPlainText().size() > kTamanhoTexto) {
        Msg::information(QStringLiteral("A OBS pode ter no máximo %1 caracteres.").arg(kTamanhoTexto), this);
        ui->edtObs->setFocus();
        return;
    }
    // A settlement made since the day was shown is shown first.
    FbConnection& c = *dm->Conexao;
    if (!FechamentoCaixaDados::figuras(c, m_dia, m_idEmp).iguais({m_saldoInicial, m_linhas})) {
        recarregarMantendoContagens();
        Msg::information(QString::fromUtf8(FechamentoCaixaDados::FigurasMudaram().what()), this);
        return;
    }
    if (!confirmarDesproporcionais())
        return;
    int comDiferenca = 0;
    for (const Meio& m : m_linhas)
        if (m.diferenca() && !m.diferenca()->isZero())
            ++comDiferenca;
    QString pergunta = QStringLiteral("Deseja fechar o caixa de %1?").arg(shortDateText(m_dia));
    if (comDiferenca > 0)
        pergunta = QStringLiteral("Há diferença em %1 meio(s) de pagamento.\n").arg(comDiferenca) + pergunta;
    if (!Msg::confirm(pergunta, this))
        return;

    FechamentoCaixaDados::Fechamento f;
    f.dia = m_dia;
    f.idEmp = m_idEmp;
    f.idUsuario = dm->ID_Usuario_Logado;
    const QDateTime agora = Clock::now();
    f.dataFechamento = agora.date();
    f.horaFechamento = QTime(agora.time().hour(), agora.time().minute(), agora.time().second());
    f.saldoInicial = m_saldoInicial;
    f.obs = cortado(ui->edtObs->toPlainText());
    f.meios = m_linhas;
    try {
        // The figures are read again inside the write: another workstation
        // may have settled while the question was open.
        FechamentoCaixaDados::gravar(c, f);
    } catch (const FechamentoCaixaDados::FigurasMudaram& e) {
        recarregarMantendoContagens();
        Msg::information(QString::fromUtf8(e.what()), this);
        return;
    } catch (const std::exception& e) {
        // Nothing stored; what was typed stays to retry.
        Msg::plain(kErroGravar + Msg::errorText(e), this);
        return;
    }
    carregar();
}

void TfrmFechamentoCaixa::recarregarMantendoContagens()
{
    QMap<QString, QString> contados;
    for (const LinhaTela& l : m_tela)
        if (l.contado)
            contados.insert(l.tipo, l.contado->text());
    const QString obs = ui->edtObs->toPlainText();
    carregar();
    if (m_fechamento)
        return; // closed meanwhile: the stored closing shows
    for (const LinhaTela& l : m_tela)
        if (l.contado) {
            const QSignalBlocker bloqueio(l.contado);
            l.contado->setText(contados.value(l.tipo));
        }
    ui->edtObs->setPlainText(obs);
    contadoChange();
}

bool TfrmFechamentoCaixa::confirmarDesproporcionais()
{
    for (const Meio& m : m_linhas) {
        if (!FechamentoCaixaRegras::contagemDesproporcional(m))
            continue;
        LinhaTela* l = linhaTela(m.tipo);
        const QString valor = QStringLiteral("R$") + m.contado->format(QLocale());
        const std::optional<QString> digitado = Msg::askText(
            QStringLiteral("O valor contado em %1, %2, está muito longe do esperado para o dia (R$%3).\n"
                           "Para confirmar, digite de novo o valor contado em %1:")
                .arg(m.tipo, valor, m.esperado.format(QLocale())),
            this);
        if (!digitado) {
            if (l && l->contado)
                l->contado->setFocus();
            return false;
        }
        const FechamentoCaixaRegras::Contagem c = FechamentoCaixaRegras::lerContado(*digitado);
        if (!c.valor || *c.valor != *m.contado) {
            Msg::information(QStringLiteral("O valor digitado não confere com o contado em %1 (%2). "
                                            "O caixa não foi fechado.")
                                 .arg(m.tipo, valor),
                             this);
            if (l && l->contado)
                l->contado->setFocus();
            return false;
        }
    }
    return true;
}

void TfrmFechamentoCaixa::btnReabrirClick()
{
    if (!m_fechamento)
        return;
    const QString motivo = ui->edtMotivo->toPlainText().trimmed();
    if (motivo.isEmpty()) {
        Msg::information(QStringLiteral("Informe o MOTIVO DA REABERTURA."), this);
        ui->edtMotivo->setFocus();
        return;
    }
    if (motivo.size() > kTamanhoTexto) {
        Msg::information(QStringLiteral("O MOTIVO DA REABERTURA pode ter no máximo %1 caracteres.").arg(kTamanhoTexto),
                         this);
        ui->edtMotivo->setFocus();
        return;
    }
    if (!Msg::confirm(QStringLiteral("Deseja reabrir o caixa de %1? O fechamento atual fica guardado.")
                          .arg(shortDateText(m_dia)),
                      this))
        return;
    const QDateTime agora = Clock::now();
    try {
        FechamentoCaixaDados::reabrir(*dm->Conexao, m_fechamento->id, motivo, dm->ID_Usuario_Logado, agora.date(),
                                      QTime(agora.time().hour(), agora.time().minute(), agora.time().second()));
    } catch (const std::exception& e) {
        Msg::plain(kErroGravar + Msg::errorText(e), this);
        carregar();
        return;
    }
    carregar();
}

// --- printing

void TfrmFechamentoCaixa::btnImprimirClick()
{
    if (!m_fechamento && !lerContagens(false))
        return;
    FechamentoCaixaImpressao::Dados d;
    d.dia = m_dia;
    d.empresa = FechamentoCaixaDados::nomeEmpresa(*dm->Conexao, m_idEmp);
    d.saldoInicial = m_saldoInicial;
    d.linhas = m_linhas;
    d.fechamento = m_fechamento;
    d.obs = m_fechamento ? m_fechamento->obs : cortado(ui->edtObs->toPlainText());
    d.emitidoEm = Clock::now();
    m_preview = FechamentoCaixaImpressao::abrir(d, this);
}
