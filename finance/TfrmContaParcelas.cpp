// TfrmConta: saving an account with its installments, and generating the
// installments from a payment condition (order emission, leaving "VALOR",
// recalculation).

#include "finance/TfrmConta.h"

#include "ui_TfrmConta.h"

#include "session/Tdm.h"
#include "data/ClientDataSet.h"
#include "data/Clock.h"
#include "data/DbError.h"
#include "data/FbConnection.h"
#include "finance/CondicaoPagamento.h"
#include "finance/ContaGravacao.h"
#include "ui/Bind.h"
#include "ui/GridBinding.h"
#include "ui/MessageService.h"
#include "ui/RecordPage.h"

namespace {
const QString kErroGravar = QStringLiteral("Erro ao gravar os dados: ");

void exigirValorAceito(const QVariant& v)
{
    if (v.typeId() != qMetaTypeId<Decimal>())
        return;
    const Decimal d = v.value<Decimal>();
    if (!CondicaoPagamento::valorAceito(d))
        throw DbError(CondicaoPagamento::mensagemValorForaDoLimite(d));
}
} // namespace

void TfrmConta::gravarContaEParcelas()
{
    const int id = idContaAtual();
    if (cdsParcela->isEditing())
        cdsParcela->post();
    for (int r = 0; r < cdsParcela->rowCount(); ++r) {
        // An installment without an amount or a due date would break the ledger.
        if (cdsParcela->rowValue(r, QStringLiteral("VALOR")).isNull()
            || cdsParcela->rowValue(r, QStringLiteral("DATA_VENC")).isNull())
            throw DbError(QStringLiteral("Informe o valor e o vencimento de cada parcela."));
        exigirValorAceito(cdsParcela->rowValue(r, QStringLiteral("VALOR")));
        exigirValorAceito(cdsParcela->rowValue(r, QStringLiteral("VALOR_PAGO")));
        // Typed into the grid, a negative payment is refused as on the receive tab.
        const QVariant pago = cdsParcela->rowValue(r, QStringLiteral("VALOR_PAGO"));
        if (pago.typeId() == qMetaTypeId<Decimal>() && pago.value<Decimal>() < Decimal())
            throw DbError(CondicaoPagamento::mensagemValorPagoNegativo());
    }
    FbTransaction transacao(*dm->Conexao);
    if (cdsParcela->isActive())
        cdsParcela->applyUpdates(transacao);
    // The totals follow what is stored, whatever the installments' filter shows.
    const ContaGravacao::Totais totais = ContaGravacao::lerTotais(transacao, id);
    if (totais.parcelas > 0) {
        exigirValorAceito(QVariant::fromValue(totais.valor));
        if (!cdsConta->isEditing())
            cdsConta->edit();
        cdsConta->setValue(QStringLiteral("VALOR"), QVariant::fromValue(totais.valor));
        cdsConta->setValue(QStringLiteral("VALOR_EM_ABERTO"), QVariant::fromValue(totais.emAberto));
    } else {
        exigirValorAceito(cdsConta->value(QStringLiteral("VALOR")));
        exigirValorAceito(cdsConta->value(QStringLiteral("VALOR_EM_ABERTO")));
    }
    cdsConta->applyUpdates(transacao);
    transacao.commit();
    if (cdsParcela->isActive())
        cdsParcela->mergeChangeLog();
    cdsConta->mergeChangeLog();
}

bool TfrmConta::gravar()
{
    const bool editando = cdsConta->isEditing();
    const QVariant valor = cdsConta->value(QStringLiteral("VALOR"));
    const QVariant aberto = cdsConta->value(QStringLiteral("VALOR_EM_ABERTO"));
    try {
        gravarContaEParcelas();
    } catch (const std::exception& e) {
        // Nothing was stored: the account shows again what the user had.
        RecordPage::resumeEditing(cdsConta);
        if (cdsConta->isEditing()) {
            cdsConta->setValue(QStringLiteral("VALOR"), valor);
            cdsConta->setValue(QStringLiteral("VALOR_EM_ABERTO"), aberto);
            if (!editando)
                cdsConta->post();
        }
        Msg::plain(kErroGravar + Msg::errorText(e), this);
        return false;
    }
    return true;
}

bool TfrmConta::GerarParcelas(int idConta, const QDate& base, const QString& condicao, const Decimal& valorBase)
{
    return gerarParcelas(idConta, base, condicao, valorBase, false);
}

bool TfrmConta::gerarParcelas(int idConta, const QDate& base, const QString& condicao, const Decimal& valorBase,
                              bool substituir)
{
    const CondicaoPagamento::Divisao divisao = CondicaoPagamento::dividir(condicao, base, valorBase);
    if (divisao.recusa != CondicaoPagamento::Recusa::Nenhuma) {
        Msg::information(CondicaoPagamento::mensagem(divisao), this);
        return false;
    }
    if (!cdsParcela->isActive())
        abrirParcelas(idConta);
    if (cdsParcela->isEditing())
        cdsParcela->post();
    const bool editando = cdsConta->isEditing();
    if (substituir) {
        cdsParcela->setFiltered(false);
        while (!cdsParcela->isEmpty()) {
            cdsParcela->first();
            cdsParcela->deleteRecord();
        }
    }
    QWidget* grade = ui->dbGridParcelas;
    grade->setUpdatesEnabled(false);
    try {
        for (const auto& parcela : divisao.parcelas) {
            cdsParcela->append();
            cdsParcela->setValue(QStringLiteral("ID_CONTA"), idConta);
            cdsParcela->setValue(QStringLiteral("DATA_VENC"), parcela.vencimento);
            cdsParcela->setValue(QStringLiteral("VALOR"), QVariant::fromValue(parcela.valor));
            cdsParcela->post();
        }
    } catch (...) {
        grade->setUpdatesEnabled(true);
        cdsParcela->cancelUpdates();
        throw;
    }
    grade->setUpdatesEnabled(true);
    const bool gravado = gravar();
    if (!gravado)
        // Nothing of the run is stored: the installments are as they were.
        cdsParcela->cancelUpdates();
    else if (editando)
        cdsConta->edit();
    reabrirLista();
    return gravado;
}

void TfrmConta::GerarConta(int idPedido, int idCliente, int idEmp, const Decimal& valorPedido,
                           const QString& condPagto, FbTransaction* transacao)
{
    const QDate hoje = Clock::today();
    const CondicaoPagamento::Divisao divisao = CondicaoPagamento::dividir(condPagto, hoje, valorPedido);
    if (divisao.recusa != CondicaoPagamento::Recusa::Nenhuma)
        throw DbError(CondicaoPagamento::mensagem(divisao));
    const bool receber = checarTipoConta();
    ContaGravacao::NovaConta conta;
    conta.id = dm->GerarNovoID(QStringLiteral("GEN_CONTA_ID"));
    conta.idPedido = idPedido;
    conta.idEmpresa = idCliente;
    conta.idEmp = idEmp;
    conta.descricao = (receber ? QStringLiteral("PEDIDO DE VENDA ") : QStringLiteral("PEDIDO DE COMPRA "))
                      + QString::number(idPedido);
    conta.data = hoje;
    conta.condPagto = condPagto;
    conta.tipo = receber ? QStringLiteral("R") : QStringLiteral("P");
    conta.origem = receber ? QStringLiteral("CLI") : QStringLiteral("FOR");
    if (transacao) {
        ContaGravacao::inserirConta(*transacao, conta, divisao.parcelas);
        return;
    }
    FbTransaction propria(*dm->Conexao);
    ContaGravacao::inserirConta(propria, conta, divisao.parcelas);
    propria.commit();
    reabrirLista();
}

void TfrmConta::edtValorExit()
{
    if (!cdsConta->isActive() || cdsConta->isEmpty())
        return;
    // The typed value first (this runs before the box's own commit).
    if (FieldBinding* b = bindingOf(ui->edtValor); b && !b->commit())
        return;
    if (cdsParcela->isActive() && !cdsParcela->isEmpty()) {
        if (cdsConta->asString(QStringLiteral("CONDPAGTO")).isEmpty()) {
            if (!cdsConta->isEditing())
                cdsConta->edit();
            cdsConta->setValue(QStringLiteral("CONDPAGTO"), QStringLiteral("0"));
        }
        return;
    }
    // Nothing typed: nothing to spread.
    if (cdsConta->isNull(QStringLiteral("VALOR")))
        return;
    GerarParcelas(idContaAtual(), Clock::today(), QStringLiteral("0"), cdsConta->asDecimal(QStringLiteral("VALOR")));
}

void TfrmConta::btnRecalcularClick()
{
    if (!FieldBinding::commitAll(this))
        return;
    if (!cdsConta->isActive() || cdsConta->isEmpty())
        return;
    const QString condicao = cdsConta->asString(QStringLiteral("CONDPAGTO"));
    if (condicao.isEmpty())
        return;
    if (!Msg::confirm(QStringLiteral("Deseja recalcular as parcelas?"), this))
        return;
    bool paga = false;
    if (cdsParcela->isActive())
        for (int r = 0; r < cdsParcela->rowCount() && !paga; ++r)
            paga = cdsParcela->rowValue(r, QStringLiteral("STATUS")).toString().trimmed() == QLatin1String("PG");
    if (!paga) {
        FbTransaction leitura(*dm->Conexao);
        paga = ContaGravacao::contaTemParcelaPaga(leitura, idContaAtual());
    }
    if (paga) {
        Msg::plain(QStringLiteral("Existem parcelas pagas. Para recalcular é necessário estornar."), this);
        return;
    }
    gerarParcelas(idContaAtual(), Clock::today(), condicao, cdsConta->asDecimal(QStringLiteral("VALOR")), true);
}
