#include "finance/CondicaoPagamento.h"

#include "ui/DisplayFormat.h"

#include <QRegularExpression>

namespace CondicaoPagamento {

namespace {
// Days between 0001-01-01 and 9999-12-31: no larger offset can give a date.
constexpr qint64 kMaiorDistancia = 3'652'059;

const QRegularExpression& inteiro()
{
    static const QRegularExpression re(QStringLiteral("^[+-]?[0-9]+$"));
    return re;
}
} // namespace

QVector<std::optional<qint64>> dias(const QString& condicao)
{
    QVector<std::optional<qint64>> out;
    if (condicao.isEmpty())
        return out;
    const QStringList pecas = condicao.split(QLatin1Char('/'), Qt::KeepEmptyParts);
    out.reserve(pecas.size());
    for (const QString& p : pecas) {
        const QString t = p.trimmed();
        if (!inteiro().match(t).hasMatch()) {
            out.append(qint64(0));
            continue;
        }
        bool ok = false;
        const qint64 n = t.toLongLong(&ok);
        if (!ok || n > kMaiorDistancia || n < -kMaiorDistancia)
            out.append(std::nullopt);
        else
            out.append(n);
    }
    return out;
}

QVector<Decimal> valores(Decimal valor, int pecas)
{
    QVector<Decimal> out;
    if (pecas <= 0)
        return out;
    const std::int64_t total = valor.cents();
    std::int64_t q = total / pecas;
    const std::int64_t r = total % pecas; // same sign as total
    // Round half to even: compare twice the remainder with the divisor.
    const std::int64_t twice = 2 * (r < 0 ? -r : r);
    if (twice > pecas || (twice == pecas && (q % 2 != 0)))
        q += total < 0 ? -1 : 1;
    const Decimal parcela = Decimal::fromCents(q);
    const Decimal resto = valor - Decimal::fromCents(q * pecas);
    out.fill(parcela, pecas);
    out.last() += resto;
    return out;
}

bool dataAceita(const QDate& date)
{
    return date.isValid() && date.year() >= 1 && date.year() <= 9999;
}

bool valorAceito(Decimal valor)
{
    return valor <= kValorMaximo && valor >= -kValorMaximo;
}

QString mensagemValorForaDoLimite(Decimal valor)
{
    return QStringLiteral("O valor %1 está fora do limite aceito (até %2).")
        .arg(moneyInMessage(valor), moneyInMessage(kValorMaximo));
}

QString mensagemValorPagoNegativo()
{
    return QStringLiteral("O VALOR PAGO não pode ser negativo. Informe o valor recebido ou pago, ou deixe o campo vazio.");
}

Divisao dividir(const QString& condicao, const QDate& base, Decimal valor)
{
    Divisao d;
    const auto offsets = dias(condicao);
    if (offsets.isEmpty()) {
        d.recusa = Recusa::SemParcelas;
        return d;
    }
    if (!valorAceito(valor)) {
        d.recusa = Recusa::ValorForaDoIntervalo;
        return d;
    }
    const QStringList pecas = condicao.split(QLatin1Char('/'), Qt::KeepEmptyParts);
    const QVector<Decimal> v = valores(valor, int(offsets.size()));
    for (int i = 0; i < offsets.size(); ++i) {
        const QDate vencimento = offsets[i] ? base.addDays(*offsets[i]) : QDate();
        if (!dataAceita(vencimento) || !valorAceito(v[i])) {
            d.parcelas.clear();
            d.recusa = dataAceita(vencimento) ? Recusa::ValorForaDoIntervalo : Recusa::VencimentoForaDoIntervalo;
            d.peca = pecas.value(i).trimmed();
            return d;
        }
        d.parcelas.append({vencimento, v[i]});
    }
    return d;
}

QString mensagem(const Divisao& divisao)
{
    switch (divisao.recusa) {
    case Recusa::Nenhuma: return {};
    case Recusa::SemParcelas: return QStringLiteral("Nenhuma parcela definida.");
    case Recusa::VencimentoForaDoIntervalo:
        return QStringLiteral("A condição de pagamento \"%1\" dá um vencimento fora das datas aceitas "
                              "(de 01/01/0001 a 31/12/9999). Nenhuma parcela foi gerada.")
            .arg(divisao.peca);
    case Recusa::ValorForaDoIntervalo:
        return QStringLiteral("O valor está fora do limite aceito (até %1). Nenhuma parcela foi gerada.")
            .arg(moneyInMessage(kValorMaximo));
    }
    return {};
}

} // namespace CondicaoPagamento
