#include "registries/DocumentValidation.h"

#include <array>
#include <span>

namespace Documentos {

namespace {

constexpr std::array<int, 12> PesosCnpj1{5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
constexpr std::array<int, 13> PesosCnpj2{6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
constexpr std::array<int, 9> PesosCpf1{10, 9, 8, 7, 6, 5, 4, 3, 2};
constexpr std::array<int, 10> PesosCpf2{11, 10, 9, 8, 7, 6, 5, 4, 3, 2};

// Modulus 11 over the first weights.size() digits: 0 for a remainder of 0 or
// 1, else 11 minus the remainder.
int digitoVerificador(const QString& digitos, std::span<const int> pesos)
{
    int soma = 0;
    for (std::size_t i = 0; i < pesos.size(); ++i)
        soma += digitos.at(qsizetype(i)).digitValue() * pesos[i];
    const int resto = soma % 11;
    return resto < 2 ? 0 : 11 - resto;
}

bool validar(const QString& texto, qsizetype tamanho, std::span<const int> pesos1, std::span<const int> pesos2)
{
    const QString n = apenasDigitos(texto);
    if (n.size() != tamanho)
        return false;
    if (n.count(n.front()) == tamanho)
        return false;
    // The second digit is taken over the document's own first check digit:
    // when that one is wrong the comparison below fails anyway.
    const int d1 = digitoVerificador(n, pesos1);
    const int d2 = digitoVerificador(n, pesos2);
    return n.at(tamanho - 2).digitValue() == d1 && n.at(tamanho - 1).digitValue() == d2;
}

} // namespace

QString apenasDigitos(const QString& texto)
{
    QString out;
    out.reserve(texto.size());
    for (QChar c : texto)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            out.append(c);
    return out;
}

bool ValidarCPF(const QString& cpf)
{
    return validar(cpf, 11, PesosCpf1, PesosCpf2);
}

bool ValidarCNPJ(const QString& cnpj)
{
    return validar(cnpj, 14, PesosCnpj1, PesosCnpj2);
}

QString tipoPeloDocumento(const QString& documento)
{
    if (documento.trimmed().isEmpty())
        return {};
    return apenasDigitos(documento).size() == 14 ? QStringLiteral("PJ") : QStringLiteral("PF");
}

} // namespace Documentos
