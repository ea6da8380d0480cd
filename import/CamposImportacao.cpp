/*
 * Maps the three registries to their command-line words, table and generator names, and the fields
 * an imported column can fill. It also guesses a column's field from its heading. The heading is
 * first reduced to lowercase ASCII letters and digits, then looked up in one of two synonym
 * tables, each built once on first use. Clients and suppliers share the people table; products
 * have their own. adivinharMapa applies the guess to a whole header and lets each field be taken
 * only once.
 */
#include "import/CamposImportacao.h"

#include <QHash>

namespace Importacao {

std::optional<Cadastro> cadastroPeloNome(const QString& nome)
{
    // Surrounding blanks and case are ignored, so " Clientes " gives Cadastro::Clientes; any other
    // word gives nullopt.
    const QString n = nome.trimmed().toLower();
    if (n == QLatin1String("clientes"))
        return Cadastro::Clientes;
    if (n == QLatin1String("fornecedores"))
        return Cadastro::Fornecedores;
    if (n == QLatin1String("produtos"))
        return Cadastro::Produtos;
    return std::nullopt;
}

QString nomeDoCadastro(Cadastro c)
{
    switch (c) {
    case Cadastro::Clientes: return QStringLiteral("clientes");
    case Cadastro::Fornecedores: return QStringLiteral("fornecedores");
    case Cadastro::Produtos: return QStringLiteral("produtos");
    }
    return {};
}

QString tabelaDoCadastro(Cadastro c)
{
    switch (c) {
    case Cadastro::Clientes: return QStringLiteral("CLIENTE");
    case Cadastro::Fornecedores: return QStringLiteral("FORNECEDOR");
    case Cadastro::Produtos: return QStringLiteral("PRODUTO");
    }
    return {};
}

QString geradorDoCadastro(Cadastro c)
{
    // Built from the table name: Produtos gives "GEN_PRODUTO_ID".
    return QStringLiteral("GEN_") + tabelaDoCadastro(c) + QStringLiteral("_ID");
}

const QVector<CampoDestino>& camposDoCadastro(Cadastro c)
{
    // Function-local statics are built once and live until the program ends, so the references
    // from camposDoCadastro and the pointers from campoPeloNome stay valid. tamanho caps the
    // characters a text may hold; 0 marks VALORUNIT and CUSTO as numbers.
    static const QVector<CampoDestino> pessoas = {
        {QStringLiteral("FANTASIA"), QStringLiteral("Nome / Fantasia"), 50},
        {QStringLiteral("RAZAOSOCIAL"), QStringLiteral("Nome completo / Razão social"), 100},
        {QStringLiteral("CNPJ"), QStringLiteral("CPF / CNPJ"), 14},
        {QStringLiteral("DDD"), QStringLiteral("DDD"), 2},
        {QStringLiteral("TELEFONE"), QStringLiteral("Telefone"), 20},
        {QStringLiteral("EMAIL"), QStringLiteral("E-mail"), 200},
        {QStringLiteral("ENDERECO"), QStringLiteral("Endereço"), 50},
        {QStringLiteral("NUMERO"), QStringLiteral("Número"), 10},
        {QStringLiteral("BAIRRO"), QStringLiteral("Bairro"), 100},
        {QStringLiteral("CIDADE"), QStringLiteral("Cidade"), 100},
        {QStringLiteral("ESTADO"), QStringLiteral("Estado (UF)"), 2},
        {QStringLiteral("CEP"), QStringLiteral("CEP"), 8},
        {QStringLiteral("OBS"), QStringLiteral("Observações"), 1000},
    };
    static const QVector<CampoDestino> produtos = {
        {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 100},
        {QStringLiteral("MARCA"), QStringLiteral("Marca"), 100},
        {QStringLiteral("VALORUNIT"), QStringLiteral("Preço"), 0},
        {QStringLiteral("CUSTO"), QStringLiteral("Custo"), 0},
        {QStringLiteral("EAN"), QStringLiteral("Código de barras"), 14},
        {QStringLiteral("UNIDMED"), QStringLiteral("Unidade"), 10},
        {QStringLiteral("TIPO"), QStringLiteral("Tipo (produto/serviço)"), 50},
        {QStringLiteral("GRUPO"), QStringLiteral("Grupo"), 100},
        {QStringLiteral("COMPLEMENTO"), QStringLiteral("Complemento"), 100},
        {QStringLiteral("OBS"), QStringLiteral("Observações"), 1000},
    };
    // Clientes and Fornecedores get the same field list.
    return c == Cadastro::Produtos ? produtos : pessoas;
}

const CampoDestino* campoPeloNome(Cadastro c, const QString& nome)
{
    // Case is ignored, so "telefone" finds TELEFONE; an unknown name gives null.
    for (const CampoDestino& d : camposDoCadastro(c))
        if (d.nome.compare(nome, Qt::CaseInsensitive) == 0)
            return &d;
    return nullptr;
}

QString tituloNormalizado(const QString& titulo)
{
    // NFD splits an accented letter into its base letter and a combining mark. The mark, blanks,
    // punctuation and every character outside a-z and 0-9 are then dropped, so "Nº" becomes "n"
    // and "Phone 1 - Value" becomes "phone1value".
    const QString decomposto = titulo.normalized(QString::NormalizationForm_D).toLower();
    QString r;
    r.reserve(decomposto.size());
    for (QChar c : decomposto)
        if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            r += c;
    return r;
}

namespace {

using Sinonimos = QHash<QString, QString>;

// Every heading listed here must already be in normalised form, because lookups use
// tituloNormalizado's output. A heading inserted twice keeps the field given last.
void juntar(Sinonimos& s, const QString& campo, std::initializer_list<const char*> titulos)
{
    for (const char* t : titulos)
        s.insert(QString::fromLatin1(t), campo);
}

const Sinonimos& sinonimosPessoas()
{
    // The lambda runs only on the first call, and C++ guarantees that this static is initialised
    // once even across threads.
    static const Sinonimos s = [] {
        Sinonimos r;
        juntar(r, QStringLiteral("FANTASIA"), {"nome", "name", "fantasia", "nomefantasia", "cliente", "fornecedor",
                                                "contato", "apelido", "displayname", "nomedocliente", "nomecliente"});
        juntar(r, QStringLiteral("RAZAOSOCIAL"), {"razaosocial", "razao", "nomecompleto", "fullname", "nomerazaosocial"});
        juntar(r, QStringLiteral("CNPJ"), {"cpf", "cnpj", "cpfcnpj", "cnpjcpf", "documento", "doc", "cpfoucnpj"});
        juntar(r, QStringLiteral("DDD"), {"ddd"});
        juntar(r, QStringLiteral("TELEFONE"),
               {"telefone", "fone", "tel", "celular", "whatsapp", "zap", "phone", "mobile", "mobilephone",
                "phone1value", "telefone1", "celular1", "fonecelular", "telefonecelular", "primaryphone"});
        juntar(r, QStringLiteral("EMAIL"), {"email", "email1value", "emailaddress", "correioeletronico", "emails"});
        juntar(r, QStringLiteral("ENDERECO"), {"endereco", "logradouro", "rua", "address", "street",
                                               "address1street", "enderecorua"});
        // Short keys such as "no" and "n" are what headings like "Nº" become after normalisation.
        juntar(r, QStringLiteral("NUMERO"), {"numero", "num", "nro", "no", "n"});
        juntar(r, QStringLiteral("BAIRRO"), {"bairro", "district", "neighborhood", "address1neighborhood"});
        juntar(r, QStringLiteral("CIDADE"), {"cidade", "municipio", "city", "address1city", "localidade"});
        juntar(r, QStringLiteral("ESTADO"), {"estado", "uf", "state", "region", "address1region"});
        juntar(r, QStringLiteral("CEP"), {"cep", "postalcode", "zip", "zipcode", "address1postalcode", "codigopostal"});
        juntar(r, QStringLiteral("OBS"), {"obs", "observacao", "observacoes", "notes", "note", "notas", "anotacoes"});
        return r;
    }();
    return s;
}

const Sinonimos& sinonimosProdutos()
{
    static const Sinonimos s = [] {
        Sinonimos r;
        // "nome" and "name" map to DESCRICAO here but to FANTASIA for people, because each
        // registry has its own table.
        juntar(r, QStringLiteral("DESCRICAO"), {"descricao", "produto", "servico", "nome", "name", "item",
                                                "descricaodoproduto", "produtoservico", "nomedoproduto"});
        juntar(r, QStringLiteral("MARCA"), {"marca", "brand", "fabricante"});
        juntar(r, QStringLiteral("VALORUNIT"), {"preco", "precovenda", "precodevenda", "valor", "valorunit",
                                                "valorunitario", "precounitario", "price", "venda", "rvalor",
                                                "rvalorunit", "valorvenda"});
        juntar(r, QStringLiteral("CUSTO"), {"custo", "precocusto", "precodecusto", "cost", "valorcusto", "rcusto"});
        juntar(r, QStringLiteral("EAN"), {"ean", "codigodebarras", "codbarras", "gtin", "barcode", "codigobarras",
                                          "ean13", "codigoean"});
        juntar(r, QStringLiteral("UNIDMED"), {"un", "unidade", "unid", "unidmed", "unidadedemedida", "und", "unidademedida"});
        juntar(r, QStringLiteral("TIPO"), {"tipo"});
        juntar(r, QStringLiteral("GRUPO"), {"grupo", "categoria", "category", "departamento", "secao"});
        juntar(r, QStringLiteral("COMPLEMENTO"), {"complemento"});
        juntar(r, QStringLiteral("OBS"), {"obs", "observacao", "observacoes", "notes", "note", "notas"});
        return r;
    }();
    return s;
}

} // namespace

// A heading missing from the table gives an empty QString, which means the column is ignored.
QString adivinharCampo(Cadastro c, const QString& titulo)
{
    const Sinonimos& s = c == Cadastro::Produtos ? sinonimosProdutos() : sinonimosPessoas();
    return s.value(tituloNormalizado(titulo));
}

// The map has one entry per heading, in the same order. A field already taken is cleared for later
// columns, so ["Nome", "Celular", "Telefone"] for clients gives ["FANTASIA", "TELEFONE", ""].
// Empty guesses never enter usados, so any number of unknown headings all stay "".
QStringList adivinharMapa(Cadastro c, const QStringList& cabecalho)
{
    QStringList mapa;
    QStringList usados;
    for (const QString& titulo : cabecalho) {
        QString campo = adivinharCampo(c, titulo);
        if (usados.contains(campo))
            campo.clear();
        if (!campo.isEmpty())
            usados << campo;
        mapa << campo;
    }
    return mapa;
}

} // namespace Importacao
