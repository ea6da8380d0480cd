#include "finance/FechamentoCaixaRegras.h"

#include "finance/CondicaoPagamento.h"
#include "ui/DisplayFormat.h"

#include <algorithm>

namespace FechamentoCaixaRegras {

const QString kDinheiro = QStringLiteral("DINHEIRO");
const QString kOutros = QStringLiteral("OUTROS");
const QString kSemEmpresa = QStringLiteral("Sem empresa");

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
    // Lines are made on demand in the order of the means; the line without a
    // company always comes last.
    Meio semEmpresa{kSemEmpresa, {}, {}, {}, {}, std::nullopt};
    bool houveSemEmpresa = false;
    for (const Movimento& mv : movimentos) {
        houveSemEmpresa = houveSemEmpresa || mv.semEmpresa;
        Meio& l = mv.semEmpresa ? semEmpresa : linha(mv.tipoRecebimento);
        if (mv.receber) {
            l.recebido += mv.valor;
            l.troco += mv.troco;
        } else {
            l.pago += mv.valor;
        }
    }
    if (houveSemEmpresa)
        linhas.append(semEmpresa);
    for (Meio& l : linhas) {
        l.esperado = l.recebido - l.troco - l.pago;
        if (l.tipo == kDinheiro)
            l.esperado += saldoInicial;
    }
    return linhas;
}

bool contavel(const Meio& linha)
{
    return linha.tipo != kSemEmpresa;
}

bool mesmasFiguras(const QVector<Meio>& a, const QVector<Meio>& b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (a[i].tipo != b[i].tipo || a[i].recebido != b[i].recebido || a[i].troco != b[i].troco
            || a[i].pago != b[i].pago || a[i].esperado != b[i].esperado)
            return false;
    return true;
}

bool contagemDesproporcional(const Meio& linha)
{
    if (!linha.contado || !contavel(linha))
        return false;
    // In hundredths and 128 bits: the figures may be as large as the column holds.
    const auto abs = [](__int128 v) { return v < 0 ? -v : v; };
    const __int128 limite = 1000000; // R$ 10.000,00
    const __int128 diferenca = abs(__int128(linha.contado->cents()) - linha.esperado.cents());
    const __int128 movimento = __int128(linha.recebido.cents()) + linha.pago.cents();
    const __int128 escala = std::max(movimento, abs(linha.esperado.cents()));
    return diferenca > limite && diferenca > escala * 10;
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
