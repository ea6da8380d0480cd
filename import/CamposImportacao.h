#pragma once
// The registries a file can be imported into, their fields as the import
// offers them, and the guess of a field from a column's heading ("Nome",
// "Celular", "CPF", "E-mail", "CEP", "Preço", "Código de barras"... and the
// headings of Google Contacts' and our own exports).

#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

namespace Importacao {

enum class Cadastro { Clientes, Fornecedores, Produtos };

// "clientes", "fornecedores", "produtos" (the command line's words).
std::optional<Cadastro> cadastroPeloNome(const QString& nome);
QString nomeDoCadastro(Cadastro c);
// CLIENTE, FORNECEDOR, PRODUTO.
QString tabelaDoCadastro(Cadastro c);
// GEN_CLIENTE_ID, ...
QString geradorDoCadastro(Cadastro c);

struct CampoDestino {
    QString nome;    // the column ("TELEFONE")
    QString titulo;  // what the screen shows ("Telefone (com DDD)")
    int tamanho = 0; // characters; 0 for a number
};

// The fields a column can go to, in the order the screen lists them.
const QVector<CampoDestino>& camposDoCadastro(Cadastro c);
const CampoDestino* campoPeloNome(Cadastro c, const QString& nome);

// The field a heading names, or an empty text (ignore the column).
QString adivinharCampo(Cadastro c, const QString& titulo);
// One field per column ("" to ignore it); a field goes to the first
// column that names it.
QStringList adivinharMapa(Cadastro c, const QStringList& cabecalho);

// A heading without accents, case, blanks and punctuation: "Código de
// barras" -> "codigodebarras".
QString tituloNormalizado(const QString& titulo);

} // namespace Importacao
