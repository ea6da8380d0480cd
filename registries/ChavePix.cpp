#include "registries/ChavePix.h"

#include "registries/DocumentValidation.h"

#include <QRegularExpression>

namespace ChavePix {

namespace {

Leitura recusa(const QString& mensagem)
{
    return {Tipo::Invalida, {}, mensagem};
}

Leitura valida(Tipo tipo, const QString& chave)
{
    return {tipo, chave, {}};
}

Leitura email(const QString& t)
{
    static const QRegularExpression forma(
        QStringLiteral("^[A-Za-z0-9.!#$%&'*+/=?^_`{|}~-]+@[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?"
                       "(?:\\.[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?)+$"));
    if (t.size() > kTamanhoMaximo)
        return recusa(QStringLiteral("O e-mail da chave PIX pode ter no máximo %1 caracteres.").arg(kTamanhoMaximo));
    if (!forma.match(t).hasMatch())
        return recusa(QStringLiteral("Chave PIX inválida: o e-mail deve ter a forma nome@dominio.com.br."));
    return valida(Tipo::Email, t.toLower());
}

Leitura telefone(const QString& t)
{
    static const QRegularExpression forma(QStringLiteral("^\\+?[0-9 ()-]+$"));
    if (!forma.match(t).hasMatch())
        return recusa(QStringLiteral("Chave PIX inválida: o telefone deve ter só números, com o DDD, "
                                     "como (11) 99876-5432 ou +5511998765432."));
    QString digitos = Documentos::apenasDigitos(t);
    if (t.startsWith(QLatin1Char('+'))) {
        if (!digitos.startsWith(QLatin1String("55")))
            return recusa(QStringLiteral("Chave PIX inválida: o telefone deve ser do Brasil (+55)."));
        digitos.remove(0, 2);
    }
    // Area code (11 to 99, no zero) and eight or nine digits.
    static const QRegularExpression nacional(QStringLiteral("^[1-9][1-9][0-9]{8,9}$"));
    if (!nacional.match(digitos).hasMatch())
        return recusa(QStringLiteral("Chave PIX inválida: informe o telefone com o DDD, "
                                     "como (11) 99876-5432 ou +5511998765432."));
    return valida(Tipo::Telefone, QStringLiteral("+55") + digitos);
}

} // namespace

Leitura ler(const QString& texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return {};
    if (t.contains(QLatin1Char('@')))
        return email(t);
    static const QRegularExpression aleatoria(
        QStringLiteral("^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"));
    if (aleatoria.match(t).hasMatch())
        return valida(Tipo::Aleatoria, t.toLower());
    if (t.startsWith(QLatin1Char('+')) || t.startsWith(QLatin1Char('(')))
        return telefone(t);
    static const QRegularExpression documento(QStringLiteral("^[0-9./-]+$"));
    if (documento.match(t).hasMatch()) {
        const QString digitos = Documentos::apenasDigitos(t);
        if (digitos.size() == 11)
            return Documentos::ValidarCPF(digitos) ? valida(Tipo::Cpf, digitos)
                                                   : recusa(QStringLiteral("Chave PIX inválida: CPF Inválido. "
                                                                           "Para um telefone, informe o DDD entre "
                                                                           "parênteses: (11) 99876-5432."));
        if (digitos.size() == 14)
            return Documentos::ValidarCNPJ(digitos) ? valida(Tipo::Cnpj, digitos)
                                                    : recusa(QStringLiteral("Chave PIX inválida: CNPJ Inválido."));
    }
    return recusa(QStringLiteral("Chave PIX inválida. Informe um CPF, um CNPJ, um e-mail, um telefone com DDD "
                                 "ou uma chave aleatória (como 123e4567-e89b-12d3-a456-426614174000)."));
}

QString nomeDoTipo(Tipo tipo)
{
    switch (tipo) {
    case Tipo::Cpf: return QStringLiteral("CPF");
    case Tipo::Cnpj: return QStringLiteral("CNPJ");
    case Tipo::Email: return QStringLiteral("E-mail");
    case Tipo::Telefone: return QStringLiteral("Telefone");
    case Tipo::Aleatoria: return QStringLiteral("Chave aleatória");
    case Tipo::Nenhuma:
    case Tipo::Invalida: break;
    }
    return {};
}

} // namespace ChavePix
