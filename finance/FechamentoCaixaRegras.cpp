#include "finance/FechamentoCaixaRegras.h"

#include "finance/CondicaoPagamento.h"
#include "ui/DisplayFormat.h"

namespace FechamentoCaixaRegras {

const QString kDinheiro = QStringLiteral("DINHEIRO");
const QString kOutros = QStringLiteral("OUTROS");

const QStringList& meios()
{
    static const QStringList lista = {kDinheiro, QStringLiteral("CARTÃO CRÉDITO"), QStringLiteral("CARTÃO DÉBITO"),
                                      QStringLiteral("PIX")};
    return lista;
}

std::optional<Decimal> Meio::diferenca() const
{
    if (!contado)
        return std::nullopt;
    return *contado - esperado;
}

QString meioDe(const QString& tipoRecebimento)
{
    return meios().contains(tipoRecebimento) ? tipoRecebimento : kOutros;
}

QVector<Meio> montar(const QVector<Movimento>& movimentos, Decimal saldoInicial)
{
    QVector<Meio> linhas;
    for (const QString& m : meios())
        linhas.append(Meio{m, {}, {}, {}, {}, std::nullopt});
    auto linha = [&](const QString& tipo) -> Meio& {
        const QString meio = meioDe(tipo);
        for (Meio& l : linhas)
            if (l.tipo == meio)
                return l;
        linhas.append(Meio{meio, {}, {}, {}, {}, std::nullopt});
        return linhas.last();
    };
    for (const Movimento& mv : movimentos) {
        Meio& l = linha(mv.tipoRecebimento);
        if (mv.receber) {
            l.recebido += mv.valor;
            l.troco += mv.troco;
        } else {
            l.pago += mv.valor;
        }
    }
    for (Meio& l : linhas) {
        l.esperado = l.recebido - l.troco - l.pago;
        if (l.tipo == kDinheiro)
            l.esperado += saldoInicial;
    }
    return linhas;
}

Contagem lerContado(const QString& texto)
{
    if (isBlankMoneyText(texto))
        return {};
    const std::optional<Decimal> v = texto.size() > 40 ? std::nullopt : parseMoneyText(texto);
    if (!v)
        return {std::nullopt, QStringLiteral("Valor contado inválido: \"%1\". Digite só o valor, como 1.234,56.")
                                  .arg(texto.size() > 40 ? texto.left(40) + QStringLiteral("…") : texto)};
    if (*v < Decimal())
        return {std::nullopt, QStringLiteral("O valor contado não pode ser negativo.")};
    if (!CondicaoPagamento::valorAceito(*v))
        return {std::nullopt, CondicaoPagamento::mensagemValorForaDoLimite(*v)};
    return {v, {}};
}

} // namespace FechamentoCaixaRegras
