// TfrmConta: the receive tab (settlement with change and difference
// installment, reversal), and the operations other screens call:
// Visualizar, Baixar and Pagos.

#include "finance/TfrmConta.h"

#include "ui_TfrmConta.h"

#include "session/Tdm.h"
#include "data/ClientDataSet.h"
#include "data/Clock.h"
#include "data/FbConnection.h"
#include "finance/CondicaoPagamento.h"
#include "finance/FechamentoCaixaAviso.h"
#include "finance/ContaGravacao.h"
#include "finance/FluxoCaixaLink.h"
#include "ui/Bind.h"
#include "ui/DisplayFormat.h"
#include "ui/ListFilter.h"
#include "ui/MessageService.h"
#include "ui/PageShow.h"
#include "ui/RecordPage.h"

#include <QScopedValueRollback>

namespace {
const QString kDinheiro = QStringLiteral("DINHEIRO");
const QString kEstiloTroco = QStringLiteral("QLabel { font-size: 40px; font-weight: bold; color: #FF0000; }");
} // namespace

// --- the receive tab

void TfrmConta::btnReceberClick()
{
    editar();
    if (!cdsParcela->isActive() || cdsParcela->isEmpty()) {
        Msg::information(QStringLiteral("Não há parcela para baixar."), this);
        return;
    }
    mostrarRecebimento();
}

void TfrmConta::mostrarRecebimento()
{
    ui->pgControl->setTabVisible(ui->pgControl->indexOf(ui->tsReceber), true);
    showPage(ui->pgControl, ui->tsReceber, [this] { tsReceberShow(); });
}

void TfrmConta::fecharRecebimento()
{
    ui->pgControl->setCurrentWidget(ui->tsConsulta);
    ui->pgControl->setTabVisible(ui->pgControl->indexOf(ui->tsReceber), false);
}

void TfrmConta::tsReceberShow()
{
    if (!cdsParcela->isActive() || cdsParcela->isEmpty())
        return;
    if (!cdsParcela->isNull(QStringLiteral("VALOR_PAGO"))) {
        ui->dtpPagamento->setEnabled(false);
        ui->edtValorPago->setEnabled(false);
        ui->cbTipoRecebimento->setEnabled(false);
    }
    if (!cdsParcela->isEditing())
        cdsParcela->edit();
    ui->dtpPagamento->setDate(Clock::today());
    atualizarTroco();
}

void TfrmConta::atualizarTroco()
{
    // Receivables only: the change handed back on cash.
    if (!checarTipoConta() || !cdsParcela->isActive() || cdsParcela->isEmpty())
        return;
    const Decimal devido = cdsParcela->asDecimal(QStringLiteral("VALOR"));
    // What the box shows counts, committed or still being typed.
    const QString texto = ui->edtValorPago->text();
    const std::optional<Decimal> pago = isBlankMoneyText(texto) ? std::optional<Decimal>(Decimal())
                                                                : parseMoneyText(texto);
    if (pago && devido < *pago && ui->cbTipoRecebimento->currentText() == kDinheiro) {
        ui->lblTroco->setText(QStringLiteral("TROCO R$") + (*pago - devido).format(QLocale()));
        ui->lblTroco->setStyleSheet(kEstiloTroco);
        ui->lblTroco->setVisible(true);
    } else {
        ui->lblTroco->setText(QString());
    }
}

void TfrmConta::btnGravarReceberClick()
{
    // A refused amount has been reported; the installment is not settled on it.
    if (!FieldBinding::commitAll(this))
        return;
    if (!cdsParcela->isActive() || cdsParcela->isEmpty())
        return;
    const QString tipo = ui->cbTipoRecebimento->currentText();
    if (tipo.isEmpty()) {
        Msg::information(QStringLiteral("É necessário preencher o TIPO RECEBIMENTO/PAGAMENTO"), this);
        ui->cbTipoRecebimento->setFocus();
        return;
    }
    // A settled installment keeps its settlement; Estornar reopens it.
    if (cdsParcela->oldValue(QStringLiteral("STATUS")).toString().trimmed() == QLatin1String("PG")) {
        Msg::information(QStringLiteral("Esta parcela já está baixada. Para alterá-la, use Estornar."), this);
        return;
    }
    const QVariant pagoDigitado = cdsParcela->value(QStringLiteral("VALOR_PAGO"));
    const Decimal devido = cdsParcela->asDecimal(QStringLiteral("VALOR"));
    const Decimal pago = cdsParcela->asDecimal(QStringLiteral("VALOR_PAGO"));
    if (!CondicaoPagamento::valorAceito(pago)) {
        Msg::information(CondicaoPagamento::mensagemValorForaDoLimite(pago), this);
        ui->edtValorPago->setFocus();
        return;
    }
    if (pago < Decimal()) {
        Msg::information(CondicaoPagamento::mensagemValorPagoNegativo(), this);
        ui->edtValorPago->setFocus();
        return;
    }
    if (!FechamentoCaixaAviso::podeLancar(ui->dtpPagamento->date(), *cdsConta, this))
        return;
    const QVariant idParcela = cdsParcela->value(QStringLiteral("ID"));
    if (!cdsParcela->isEditing())
        cdsParcela->edit();
    cdsParcela->setValue(QStringLiteral("DATA_PAGTO"), ui->dtpPagamento->date());
    cdsParcela->setValue(QStringLiteral("TIPO_RECEBIMENTO"), tipo);
    cdsParcela->setValue(QStringLiteral("STATUS"), QStringLiteral("PG"));

    if (devido > pago) {
        const Decimal diferenca = devido - pago;
        if (Msg::confirm(QStringLiteral("Existe uma diferença no valor de R$") + diferenca.format(QLocale())
                             + QStringLiteral(".\nDeseja gerar uma parcela da diferença?"),
                         this)) {
            // The settled installment keeps what was paid; the rest stays owed
            // in a new one, so the account's total does not change.
            const QDate vencimento = cdsParcela->asDate(QStringLiteral("DATA_VENC"));
            cdsParcela->setValue(QStringLiteral("VALOR"), QVariant::fromValue(pago));
            cdsParcela->setValue(QStringLiteral("VALOR_PAGO"), QVariant::fromValue(pago));
            cdsParcela->post();
            cdsParcela->append();
            cdsParcela->setValue(QStringLiteral("ID_CONTA"), idContaAtual());
            cdsParcela->setValue(QStringLiteral("VALOR"), QVariant::fromValue(diferenca));
            cdsParcela->setValue(QStringLiteral("DATA_VENC"), vencimento);
            cdsParcela->post();
        }
    }

    if (!gravar()) {
        // Nothing stored: the installment shows again what the user typed.
        cdsParcela->cancelUpdates();
        if (cdsParcela->locate(QStringLiteral("ID"), idParcela)) {
            cdsParcela->edit();
            cdsParcela->setValue(QStringLiteral("VALOR_PAGO"), pagoDigitado);
            cdsParcela->setValue(QStringLiteral("TIPO_RECEBIMENTO"), tipo);
        }
        return;
    }
    m_contaNova = 0;
    cdsParcela->refresh();
    reabrirLista();
    modoNavegacao();
    fecharRecebimento();
    FluxoCaixaLink::atualizar();
    close();
}

void TfrmConta::btnEstornarClick()
{
    if (!cdsParcela->isActive() || cdsParcela->isEmpty() || cdsParcela->isNull(QStringLiteral("STATUS")))
        return;
    if (!FechamentoCaixaAviso::podeLancar(cdsParcela->asDate(QStringLiteral("DATA_PAGTO")), *cdsConta, this))
        return;
    if (!cdsParcela->isEditing())
        cdsParcela->edit();
    for (const char* campo : {"VALOR_PAGO", "DATA_PAGTO", "STATUS", "TIPO_RECEBIMENTO"})
        cdsParcela->clearValue(QString::fromLatin1(campo));
    if (!gravar()) {
        cdsParcela->cancelUpdates();
        return;
    }
    cdsParcela->refresh();
    reabrirLista();
    FluxoCaixaLink::atualizar();
    close();
}

// --- operations for other screens

void TfrmConta::Visualizar(const QString& idPedido, const QString& idConta, const QString& tipo)
{
    TfrmConta* alvo = janelaDoTipo(tipo);
    if (!alvo)
        return;
    alvo->mostrar();
    ListFilter::apply(alvo->cdsListaConta, idPedido.isEmpty() ? ListFilter::number(QStringLiteral("ID"), idConta)
                                                              : ListFilter::number(QStringLiteral("ID_PEDIDO"), idPedido));
    alvo->mostrarCadastro();
}

void TfrmConta::Baixar(const QString& idConta, const QString& idParcela, const QString& tipo)
{
    if (TfrmConta* alvo = janelaDoTipo(tipo))
        alvo->baixarNestaJanela(idConta, idParcela);
}

void TfrmConta::baixarNestaJanela(const QString& idConta, const QString& idParcela)
{
    mostrar();
    ListFilter::apply(cdsListaConta, ListFilter::number(QStringLiteral("ID"), idConta));
    mostrarCadastro();
    ListFilter::apply(cdsParcela, ListFilter::number(QStringLiteral("ID"), idParcela));
    if (cdsParcela->isEmpty()) {
        Msg::information(QStringLiteral("Parcela não encontrada."), this);
        return;
    }
    if (cdsParcela->asString(QStringLiteral("STATUS")).trimmed() != QLatin1String("PG")) {
        editar();
        btnReceberClick();
    } else {
        m_estornarLiberado = true;
        ui->btnEstornar->setVisible(true);
        cdsParcelaAfterScroll();
        mostrarRecebimento();
    }
    ui->pgControl->setTabVisible(ui->pgControl->indexOf(ui->tsReceber), true);
    ui->pgControl->setCurrentWidget(ui->tsReceber);
}

bool TfrmConta::Pagos(const QString& idPedido, FbTransaction* transacao)
{
    bool numero = false;
    const int pedido = int(idPedido.trimmed().toLongLong(&numero));
    ListFilter::apply(cdsListaConta, ListFilter::number(QStringLiteral("ID_PEDIDO"), idPedido));
    mostrarCadastro();
    ListFilter::apply(cdsParcela, QStringLiteral("STATUS = 'PG'"));
    bool paga = !cdsParcela->isEmpty();
    if (!paga && numero) {
        // Every account of the order counts, not only the one shown, and as
        // the deleting transaction sees it: a settlement committed by another
        // workstation since the list was read stops the deletion.
        if (transacao) {
            paga = !ContaGravacao::excluirContasDoPedido(*transacao, pedido);
        } else {
            FbTransaction propria(*dm->Conexao);
            paga = !ContaGravacao::excluirContasDoPedido(propria, pedido);
            if (!paga) {
                propria.commit();
                reabrirLista();
            }
        }
    }
    if (paga) {
        Msg::plain(QStringLiteral("Existem Parcelas pagas, não é possível estornar o Pedido."), this);
        return false;
    }
    if (!numero)
        return true;
    // The account shown is (or is about to be) gone.
    cdsConta->cancelPending();
    if (cdsConta->isActive())
        cdsConta->emptyDataSet();
    abrirParcelas(QVariant());
    return true;
}
