#pragma once
// A company's PIX key as typed in its registry: which kind it is (CPF, CNPJ,
// e-mail, phone or random key), whether it has that kind's shape, and the
// form the Banco Central keeps it in (digits of a CPF or CNPJ, "+55" and the
// digits of a phone, a lower-case e-mail or random key). Pure functions.
//
// How a typed key is read: with "@" an e-mail; eight-four-four-four-twelve
// hex digits a random key; starting with "+" or "(" a phone; 11 digits (dots
// and dash allowed) a CPF, 14 digits (dots, slash and dash allowed) a CNPJ.
// A phone without "+" or "(" cannot be told from a CPF, so it is asked for
// with the area code in parentheses or with +55.

#include <QString>

namespace ChavePix {

enum class Tipo { Nenhuma, Cpf, Cnpj, Email, Telefone, Aleatoria, Invalida };

struct Leitura {
    Tipo tipo = Tipo::Nenhuma;
    QString chave;    // the stored form; empty unless valid
    QString mensagem; // why it was refused (Invalida)
};

// Longest key the code carries.
constexpr int kTamanhoMaximo = 77;

Leitura ler(const QString& texto);
// "CPF", "CNPJ", "E-mail", "Telefone", "Chave aleatória" (empty for none).
QString nomeDoTipo(Tipo tipo);

} // namespace ChavePix
