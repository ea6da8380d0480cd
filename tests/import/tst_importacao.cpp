// The import engine against a real database: columns guessed from their
// headings, each row's verdict, the rows written in one transaction with
// keys from the registry's generator, the same file imported twice, undo,
// a failure or a cancel halfway (nothing written), another workstation
// registering the same customer meanwhile, and the command-line tool's
// exit codes.

#include "data/DbError.h"
#include "data/Decimal.h"
#include "data/FbConnection.h"
#include "import/GravacaoImportacao.h"
#include "import/LeitorArquivo.h"
#include "registries/DocumentValidation.h"
#include "agenda/LembreteRegras.h"
#include "session/Tdm.h"
#include "tests/support/ArquivosDeTeste.h"
#include "tests/support/TestDatabase.h"

#include <QProcess>
#include <QtTest>

using namespace Importacao;

namespace {


// Handed to lerArquivo by previaDe as its third argument. A text counts as a usable phone only
// when Lembrete::normalizarTelefone, given an empty DDD, returns something non-empty.
bool telefoneUtil(const QString& t)
{
    return !Lembrete::normalizarTelefone({}, t).isEmpty();
}

} // namespace

// Each slot runs against one TestSession created in initTestCase. init empties the import-related
// tables before every test, so counts and generator-based IDs start from a known state.
class TestImportacao : public QObject {
    Q_OBJECT
    std::unique_ptr<TestSession> m_sessao;
    // Holds the input files the tests write through arquivo(). QTemporaryDir removes the directory
    // and its files when the test object is destroyed.
    QTemporaryDir m_dir;

    FbConnection& conexao() { return m_sessao->connection(); }
    // Row count of a table through the shared connection. The tests use it to prove that exactly N
    // rows, or none, were written.
    int contar(const QString& tabela) { return scalar(conexao(), QStringLiteral("SELECT COUNT(*) FROM ") + tabela).toInt(); }
    QString arquivo(const QString& nome) const { return m_dir.filePath(nome); }

    // Runs the same three steps the import preview takes: read the file, guess the column map from
    // its header, then classify each row. The existing records are read from the database at call
    // time, so a second call sees the rows an earlier gravar wrote.
    Previa previaDe(Cadastro c, const QString& caminho)
    {
        const TabelaLida t = lerArquivo(caminho, {}, telefoneUtil);
        return analisar(c, t, adivinharMapa(c, t.cabecalho), lerExistentes(c, conexao()));
    }

private Q_SLOTS:
    void initTestCase();
    void init();
    void adivinharCampos_data();
    void adivinharCampos();
    void valoresDaLinha_data();
    void valoresDaLinha();
    void googleDuasVezes();
    void windows1252Fornecedores();
    void vcardAndroidComLembrete();
    void produtosDoLibreOffice();
    void preencherVazios();
    void desfazer();
    void falhaNaLinha5000NaoGravaNada();
    void outraEstacaoCadastraAntes();
    void linhaDeComando_data();
    void linhaDeComando();
};

// Runs once. The locale is pinned before the session is opened, and every test then shares that
// session.
void TestImportacao::initTestCase()
{
    pinTestLocale();
    m_sessao = std::make_unique<TestSession>();
}

// Deletes rows that refer to others before the rows they point at: order items before orders, and
// orders before the customers they name in ID_CLIENTE. A different order could be refused by the
// database while dependent rows remain.
void TestImportacao::init()
{
    m_sessao->exec(QStringLiteral("DELETE FROM IMPORTACAO"));
    m_sessao->exec(QStringLiteral("DELETE FROM ITENS_PEDIDO"));
    m_sessao->exec(QStringLiteral("DELETE FROM AGENDA"));
    m_sessao->exec(QStringLiteral("DELETE FROM PEDIDO"));
    m_sessao->exec(QStringLiteral("DELETE FROM CLIENTE"));
    m_sessao->exec(QStringLiteral("DELETE FROM FORNECEDOR"));
    m_sessao->exec(QStringLiteral("DELETE FROM PRODUTO"));
}

// Each row pairs a header with the field expected for each column, position by position. An empty
// string means the column is left unmapped.
void TestImportacao::adivinharCampos_data()
{
    QTest::addColumn<int>("cadastro");
    QTest::addColumn<QStringList>("cabecalho");
    QTest::addColumn<QStringList>("mapa");
    // CPF lands in the CNPJ field, so one column holds both kinds of document. The second phone
    // heading ("Telefone" after "Celular") and the unknown heading "Erro" are expected to stay
    // unmapped.
    QTest::newRow("planilha comum")
        << int(Cadastro::Clientes)
        << QStringList{"Nome", "Celular", "CPF", "E-mail", "CEP", "Telefone", "Nº", "UF", "Erro"}
        << QStringList{"FANTASIA", "TELEFONE", "CNPJ", "EMAIL", "CEP", "", "NUMERO", "ESTADO", ""};
    // Only the first name-like heading and the first phone heading get a field here. "Given Name"
    // and "Phone 2 - Value" stay empty.
    QTest::newRow("google contatos")
        << int(Cadastro::Clientes)
        << QStringList{"Name", "Given Name", "Notes", "E-mail 1 - Value", "Phone 1 - Value", "Phone 2 - Value",
                       "Address 1 - City", "Address 1 - Postal Code"}
        << QStringList{"FANTASIA", "", "OBS", "EMAIL", "TELEFONE", "", "CIDADE", "CEP"};
    QTest::newRow("produtos")
        << int(Cadastro::Produtos)
        << QStringList{"Produto", "Preço de venda", "Custo", "Código de barras", "Unidade", "Categoria", "Marca"}
        << QStringList{"DESCRICAO", "VALORUNIT", "CUSTO", "EAN", "UNIDMED", "GRUPO", "MARCA"};
}

// The registry travels as int in the data table, so the column needs no metatype registration for
// the enum. It is cast back to Cadastro here.
void TestImportacao::adivinharCampos()
{
    QFETCH(int, cadastro);
    QFETCH(QStringList, cabecalho);
    QFETCH(QStringList, mapa);
    QCOMPARE(adivinharMapa(Cadastro(cadastro), cabecalho), mapa);
}

// Rows whose erro is non-empty must be rejected with exactly that message. Rows with an empty erro
// must produce at least the listed field values.
void TestImportacao::valoresDaLinha_data()
{
    QTest::addColumn<int>("cadastro");
    QTest::addColumn<QStringList>("celulas");
    QTest::addColumn<QString>("erro");
    // Pairs are separated by § and split at the first '='. For example, "FANTASIA==CMD|' /C
    // CALC'!A0" checks that FANTASIA holds "=CMD|' /C CALC'!A0".
    QTest::addColumn<QString>("esperado"); // "CAMPO=valor§CAMPO=valor"

    // The punctuated CPF becomes 11 digits and TIPO PF. "(11) 99876-5432" splits into DDD 11 and
    // TELEFONE 99876-5432. "sp" becomes SP, RAZAOSOCIAL copies the uppercased name, and OBS keeps
    // its newline and case.
    QTest::newRow("pessoa completa")
        << int(Cadastro::Clientes) << QStringList{"Ana Lima", "987.654.321-00", "(11) 99876-5432", "01310-100", "sp", "a\nb"}
        << "" << "FANTASIA=ANA LIMA§RAZAOSOCIAL=ANA LIMA§CNPJ=98765432100§TIPO=PF§DDD=11§TELEFONE=99876-5432§CEP=01310100§ESTADO=SP§OBS=a\nb";
    // The +55 prefix is dropped before splitting the DDD. A 14-digit document gives TIPO PJ, and
    // an 8-digit landline is accepted.
    QTest::newRow("cnpj e fixo com +55")
        << int(Cadastro::Clientes) << QStringList{"Bela Ltda", "50505050000107", "+55 21 3456-7890", "", "", ""}
        << "" << "CNPJ=50505050000107§TIPO=PJ§DDD=21§TELEFONE=3456-7890";
    // The cells lose the first character of the CPF and of the 8-digit CEP. The expected values
    // have both back, so the engine must restore the leading digit.
    QTest::newRow("cpf que perdeu o zero na planilha")
        << int(Cadastro::Clientes) << QStringList{"Caio", arquivos::cpfValido(12345678).mid(1), "", "1310100", "", ""}
        << "" << QStringLiteral("CNPJ=%1§CEP=01310100").arg(arquivos::cpfValido(12345678));
    // A cell starting with '=' is kept as plain uppercased text, leading '=' included.
    QTest::newRow("fórmula fica texto")
        << int(Cadastro::Clientes) << QStringList{"=cmd|' /C calc'!A0", "", "", "", "", ""} << ""
        << "FANTASIA==CMD|' /C CALC'!A0";
    QTest::newRow("cpf inválido") << int(Cadastro::Clientes) << QStringList{"Dani", "98765432101", "", "", "", ""}
                                  << "CPF 98765432101 inválido (dígitos verificadores)" << "";
    QTest::newRow("documento curto") << int(Cadastro::Clientes) << QStringList{"Eva", "1234567", "", "", "", ""}
                                     << "CPF/CNPJ com 7 dígitos (o CPF tem 11 e o CNPJ 14)" << "";
    QTest::newRow("telefone sem DDD") << int(Cadastro::Clientes) << QStringList{"Fabi", "", "99876-5432", "", "", ""}
                                      << "telefone \"99876-5432\" não pode ser brasileiro (DDD e 8 ou 9 dígitos)" << "";
    QTest::newRow("telefone de outro país") << int(Cadastro::Clientes) << QStringList{"Gil", "", "+1 212 555 0100", "", "", ""}
                                            << "telefone \"+1 212 555 0100\" não pode ser brasileiro (DDD e 8 ou 9 dígitos)" << "";
    QTest::newRow("nome vazio") << int(Cadastro::Clientes) << QStringList{"  ", "", "11 99876-5432", "", "", ""}
                                << "nome vazio" << "";
    // 51 characters is one over the 50 allowed, and the message reports both numbers.
    QTest::newRow("nome longo demais") << int(Cadastro::Clientes) << QStringList{QString(51, u'A'), "", "", "", "", ""}
                                       << "Nome / Fantasia com 51 caracteres (máximo 50)" << "";
    QTest::newRow("uf por extenso") << int(Cadastro::Clientes) << QStringList{"Hugo", "", "", "", "São Paulo", ""}
                                    << "estado \"SÃO PAULO\" deve ser a sigla de 2 letras (UF)" << "";

    // Products: DESCRICAO, VALORUNIT, CUSTO, EAN, TIPO
    QTest::newRow("produto com margem")
        << int(Cadastro::Produtos) << QStringList{"Shampoo", "R$ 1.234,50", "1000", "7891234567895", "serviço"} << ""
        << "DESCRICAO=SHAMPOO§VALORUNIT=1234.50§CUSTO=1000.00§LUCRO=19.00§EAN=7891234567895§TIPO=SERVIÇO";
    // With no comma, "1.234" is taken as a thousands separator (1234.00), while "10.5" is taken as
    // a decimal point (10.50). An empty TIPO becomes PRODUTO.
    QTest::newRow("preço com milhar e ponto decimal")
        << int(Cadastro::Produtos) << QStringList{"Gel", "1.234", "10.5", "", ""} << ""
        << "VALORUNIT=1234.00§CUSTO=10.50§TIPO=PRODUTO";
    QTest::newRow("preço que não é número") << int(Cadastro::Produtos) << QStringList{"Creme", "dez reais", "", "", ""}
                                             << "Preço \"dez reais\" não é um número" << "";
    QTest::newRow("preço negativo") << int(Cadastro::Produtos) << QStringList{"Creme", "-5", "", "", ""}
                                    << "Preço negativo (-5)" << "";
    // 15 characters against a limit of 14.
    QTest::newRow("código de barras longo") << int(Cadastro::Produtos)
                                            << QStringList{"Creme", "5", "", "789123456789012", ""}
                                            << "Código de barras com 15 caracteres (máximo 14)" << "";
    QTest::newRow("tipo desconhecido") << int(Cadastro::Produtos) << QStringList{"Creme", "5", "", "", "kit"}
                                       << "tipo deve ser PRODUTO ou SERVIÇO" << "";
}

void TestImportacao::valoresDaLinha()
{
    QFETCH(int, cadastro);
    QFETCH(QStringList, celulas);
    QFETCH(QString, erro);
    QFETCH(QString, esperado);
    // The map follows the column order of the data rows for each registry: five product columns,
    // or six customer columns.
    const QStringList mapa = Cadastro(cadastro) == Cadastro::Produtos
                                 ? QStringList{"DESCRICAO", "VALORUNIT", "CUSTO", "EAN", "TIPO"}
                                 : QStringList{"FANTASIA", "CNPJ", "TELEFONE", "CEP", "ESTADO", "OBS"};
    const Valores v = Importacao::valoresDaLinha(Cadastro(cadastro), celulas, mapa);
    QCOMPARE(v.erro, erro);
    // Only the listed fields are checked. Error rows carry an empty esperado, so for them only the
    // message is compared.
    for (const QString& par : esperado.split(QChar(u'§'), Qt::SkipEmptyParts)) {
        const int igual = int(par.indexOf(QLatin1Char('=')));
        QCOMPARE(plainText(v.campos.value(par.left(igual))), par.mid(igual + 1));
    }
}

void TestImportacao::googleDuasVezes()
{
    // Google Contacts' CSV layout; the second import of the same file finds
    // every row already registered, by CPF or by phone.
    const QString caminho = arquivo(QStringLiteral("google.csv"));
    // The quoted Notes cell keeps its comma inside one cell. The third contact's phone "12345" is
    // the one row expected to fail.
    arquivos::gravar(caminho,
                     "Name,Given Name,Family Name,Notes,E-mail 1 - Type,E-mail 1 - Value,Phone 1 - Type,Phone 1 - Value,CPF\n"
                     "João Conceição,João,Conceição,\"cliente, desde 2019\",* Home,joao@example.com,Mobile,+55 11 99876-5432,\n"
                     "Maria Souza,Maria,Souza,,,,Mobile,(21) 98765-4321,98765432100\n"
                     "Telefone Ruim,,,,,,Mobile,12345,\n");
    Previa p = previaDe(Cadastro::Clientes, caminho);
    QCOMPARE(p.novos, 2);
    QCOMPARE(p.comErro, 1);
    // Verdicts are indexed by data row, so linhas[2] is the third contact.
    QCOMPARE(textoDoVeredito(p.linhas[2]),
             QStringLiteral("Com erro: telefone \"12345\" não pode ser brasileiro (DDD e 8 ou 9 dígitos)"));
    // GEN_ID with an increment of 0 reads the generator's current value without advancing it. The
    // inserted IDs are then expected to be the next two values, in file order.
    const int geradorAntes = scalar(conexao(), QStringLiteral("SELECT GEN_ID(GEN_CLIENTE_ID, 0) FROM RDB$DATABASE")).toInt();
    const ResultadoGravacao r = gravar(p, Duplicados::Pular, conexao(), caminho, 1);
    QCOMPARE(r.inseridos, 2);
    QCOMPARE(contar(QStringLiteral("CLIENTE")), 2);
    const ResultSet linhas = conexao().select(QStringLiteral(
        "SELECT ID, FANTASIA, DDD, TELEFONE, EMAIL, OBS, INATIVO, TIPO, CNPJ FROM CLIENTE ORDER BY ID"));
    QCOMPARE(linhas.rows[0][0].toInt(), geradorAntes + 1);
    QCOMPARE(linhas.rows[1][0].toInt(), geradorAntes + 2);
    // Names are stored uppercased with their accents intact.
    QCOMPARE(linhas.rows[0][1].toString(), QStringLiteral("JOÃO CONCEIÇÃO"));
    QCOMPARE(linhas.rows[0][2].toString(), QStringLiteral("11"));
    QCOMPARE(linhas.rows[0][3].toString(), QStringLiteral("99876-5432"));
    // OBS keeps the original case and the comma from the quoted cell.
    QCOMPARE(linhas.rows[0][5].toString(), QStringLiteral("cliente, desde 2019"));
    QCOMPARE(linhas.rows[0][6].toString().trimmed(), QStringLiteral("F"));
    QCOMPARE(linhas.rows[1][8].toString().trimmed(), QStringLiteral("98765432100"));
    // The write records an import entry whose novos equals the rows inserted.
    QCOMPARE(ultimaImportacao(Cadastro::Clientes, conexao())->novos, 2);

    // The preview is rebuilt, so the existing-records lookup now includes both new customers.
    p = previaDe(Cadastro::Clientes, caminho);
    QCOMPARE(p.novos, 0);
    QCOMPARE(p.jaCadastrados, 2);
    QCOMPARE(textoDoVeredito(p.linhas[0]), QStringLiteral("Já cadastrado (mesmo telefone)"));
    // Maria has both a CPF and a phone on record, and the expected verdict names the CPF match.
    QCOMPARE(textoDoVeredito(p.linhas[1]), QStringLiteral("Já cadastrado (mesmo CPF/CNPJ)"));
    // With Duplicados::Pular, rows already registered are skipped, so the customer count stays at
    // 2.
    QCOMPARE(gravar(p, Duplicados::Pular, conexao(), caminho, 1).inseridos, 0);
    QCOMPARE(contar(QStringLiteral("CLIENTE")), 2);
}

void TestImportacao::windows1252Fornecedores()
{
    const QString caminho = arquivo(QStringLiteral("fornecedores.csv"));
    // The file is encoded as Windows-1252, with ';' separators and CRLF line ends. The accents in
    // the stored names show it was decoded correctly.
    arquivos::gravar(caminho, arquivos::windows1252(QStringLiteral(
                                  "Razão Social;CNPJ;Telefone;Cidade\r\n"
                                  "Distribuidora Ação Ltda;50.505.050/0001-07;(31) 3333-4444;Belo Horizonte\r\n"
                                  "Repetida no arquivo;50505050000107;;\r\n")));
    const Previa p = previaDe(Cadastro::Fornecedores, caminho);
    QCOMPARE(p.novos, 1);
    QCOMPARE(textoDoVeredito(p.linhas[1]), QStringLiteral("Com erro: repete a linha 2 do arquivo (mesmo CPF/CNPJ)"));
    gravar(p, Duplicados::Pular, conexao(), caminho, 1);
    // FANTASIA is copied from RAZAOSOCIAL, and a 14-digit document gives PJ. The city keeps the
    // case it had in the file, unlike the names.
    QCOMPARE(scalar(conexao(), QStringLiteral("SELECT RAZAOSOCIAL || '|' || FANTASIA || '|' || TIPO || '|' || CIDADE FROM FORNECEDOR")).toString(),
             QStringLiteral("DISTRIBUIDORA AÇÃO LTDA|DISTRIBUIDORA AÇÃO LTDA|PJ|Belo Horizonte"));
}

void TestImportacao::vcardAndroidComLembrete()
{
    // Android's vCard 2.1: the stored phone makes a WhatsApp link.
    const QString caminho = arquivo(QStringLiteral("contatos.vcf"));
    // The FN value is quoted-printable UTF-8. The card has a 4-digit home phone and a cell number
    // written with a leading 0 before the area code.
    arquivos::gravar(caminho, "BEGIN:VCARD\r\nVERSION:2.1\r\nFN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:Jo=C3=A3o Ara=C3=BAjo\r\n"
                              "TEL;HOME:1234\r\nTEL;CELL:011 99876-5432\r\nEND:VCARD\r\n");
    const Previa p = previaDe(Cadastro::Clientes, caminho);
    // The short home number does not turn the card into an error row; it still counts as new.
    QCOMPARE(p.novos, 1);
    gravar(p, Duplicados::Pular, conexao(), caminho, 1);
    const ResultSet r = conexao().select(QStringLiteral("SELECT FANTASIA, DDD, TELEFONE FROM CLIENTE"));
    QCOMPARE(r.rows[0][0].toString(), QStringLiteral("JOÃO ARAÚJO"));
    // Normalizing the stored DDD and phone gives 55 + 11 + 998765432, so the cell number was the
    // one kept.
    QCOMPARE(Lembrete::normalizarTelefone(r.rows[0][1].toString(), r.rows[0][2].toString()), QStringLiteral("5511998765432"));
}

void TestImportacao::produtosDoLibreOffice()
{
    using arquivos::Celula;
    // A product already on record with the same barcode as the "Shampoo" row. That makes the
    // second data row a duplicate.
    m_sessao->exec(QStringLiteral("INSERT INTO PRODUTO (ID, DESCRICAO, EAN, INATIVO) VALUES (900, 'JA EXISTE', '7891234567895', 'F')"));
    const QString caminho = arquivo(QStringLiteral("produtos.xlsx"));
    arquivos::gravarXlsx(caminho, {{QStringLiteral("Planilha1"),
                                    {{{"A1", "Descrição"}, {"B1", "Preço"}, {"C1", "Custo"}, {"D1", "Código de barras"}},
                                     {{"A2", "Escova"}, {"B2", {}, "25.9", 3}, {"C2", {}, "10"}, {"D2", {}, "7890000000017"}},
                                     {{"A3", "Shampoo"}, {"B3", {}, "30"}, {"D3", {}, "7891234567895"}},
                                     {{"A4", "Corte"}, {"B4", "sob consulta"}}}}});
    const Previa p = previaDe(Cadastro::Produtos, caminho);
    QCOMPARE(textoDoVeredito(p.linhas[0]), QStringLiteral("Novo"));
    QCOMPARE(textoDoVeredito(p.linhas[1]), QStringLiteral("Já cadastrado (mesmo código de barras)"));
    // The replace yields the message quoting the cell as written, "sob consulta", in lowercase.
    QCOMPARE(textoDoVeredito(p.linhas[2]), QStringLiteral("Com erro: Preço \"SOB CONSULTA\" não é um número")
                                               .replace(QStringLiteral("SOB CONSULTA"), QStringLiteral("sob consulta")));
    gravar(p, Duplicados::Pular, conexao(), caminho, 1);
    QCOMPARE(plainText(scalar(conexao(), QStringLiteral("SELECT VALORUNIT FROM PRODUTO WHERE DESCRICAO = 'ESCOVA'"))),
             QStringLiteral("25.90"));
    // A margin of (25.90 - 10) / 25.90 = 0.61390 is stored as 61.39.
    QCOMPARE(plainText(scalar(conexao(), QStringLiteral("SELECT LUCRO FROM PRODUTO WHERE DESCRICAO = 'ESCOVA'"))),
             QStringLiteral("61.39"));
}

void TestImportacao::preencherVazios()
{
    // The existing customer has an email, no city and no phone. Only the empty fields may take
    // values from the file.
    m_sessao->exec(QStringLiteral("INSERT INTO CLIENTE (ID, FANTASIA, CNPJ, EMAIL, CIDADE, INATIVO, TIPO) "
                                  "VALUES (800, 'ANA', '98765432100', 'ana@antigo.com', NULL, 'F', 'PF')"));
    const QString caminho = arquivo(QStringLiteral("vazios.csv"));
    arquivos::gravar(caminho, "Nome;CPF;E-mail;Cidade;Celular\nAna Nova;98765432100;ana@novo.com;Recife;81 99999-0000\n");
    const Previa p = previaDe(Cadastro::Clientes, caminho);
    QCOMPARE(p.jaCadastrados, 1);
    // The name stays ANA and the email stays the old one, while the city and phone come from the
    // file.
    const ResultadoGravacao r = gravar(p, Duplicados::PreencherVazios, conexao(), caminho, 1);
    QCOMPARE(r.atualizados, 1);
    // When the write only updates and inserts nothing, the result carries idImportacao 0.
    QCOMPARE(r.idImportacao, 0);
    QCOMPARE(scalar(conexao(), QStringLiteral("SELECT FANTASIA || '|' || EMAIL || '|' || CIDADE || '|' || DDD || '|' || TELEFONE FROM CLIENTE")).toString(),
             QStringLiteral("ANA|ana@antigo.com|Recife|81|99999-0000"));
}

void TestImportacao::desfazer()
{
    const QString caminho = arquivo(QStringLiteral("desfazer.csv"));
    arquivos::gravar(caminho, "Nome;Celular\nAna;11 99876-5432\nBia;11 99876-5433\nCaio;11 99876-5434\n");
    // A customer that no import created. Undo must leave it in place.
    m_sessao->exec(QStringLiteral("INSERT INTO CLIENTE (ID, FANTASIA, INATIVO) VALUES (1, 'ANTIGO', 'F')"));
    const ResultadoGravacao r = gravar(previaDe(Cadastro::Clientes, caminho), Duplicados::Pular, conexao(), caminho, 1);
    QCOMPARE(r.inseridos, 3);
    const int bia = scalar(conexao(), QStringLiteral("SELECT ID FROM CLIENTE WHERE FANTASIA = 'BIA'")).toInt();
    // An order pointing at Bia, so undo has to keep her.
    m_sessao->exec(QStringLiteral("INSERT INTO PEDIDO (ID, ID_CLIENTE) VALUES (70, %1)").arg(bia));

    ResultadoDesfazer d = desfazerUltima(Cadastro::Clientes, conexao());
    QVERIFY(d.havia);
    QCOMPARE(d.removidos, 2);
    // Each kept record is reported with its name, its code and the reason it stayed.
    QCOMPARE(d.mantidos, QStringList{QStringLiteral("BIA (código %1): tem pedido").arg(bia)});
    QCOMPARE(contar(QStringLiteral("CLIENTE")), 2); // ANTIGO and BIA

    // Still the last import while a row of it stays; once free, it goes.
    m_sessao->exec(QStringLiteral("DELETE FROM PEDIDO"));
    // With the order deleted, the same import is still the last one and its remaining row can go.
    // After that, no import is left and a further undo reports havia false.
    d = desfazerUltima(Cadastro::Clientes, conexao());
    QCOMPARE(d.removidos, 1);
    QVERIFY(d.mantidos.isEmpty());
    QVERIFY(!ultimaImportacao(Cadastro::Clientes, conexao()));
    QVERIFY(!desfazerUltima(Cadastro::Clientes, conexao()).havia);
    QCOMPARE(contar(QStringLiteral("CLIENTE")), 1);
}

void TestImportacao::falhaNaLinha5000NaoGravaNada()
{
    TabelaLida t;
    t.cabecalho = QStringList{"Nome", "Celular", "CPF"};
    for (int i = 0; i < 6000; ++i)
        t.linhas.append({i + 2, {QStringLiteral("Cliente %1").arg(i), QStringLiteral("11 9%1").arg(10000000 + i), arquivos::cpfValido(100000 + i)}, {}});
    const Previa p = analisar(Cadastro::Clientes, t, adivinharMapa(Cadastro::Clientes, t.cabecalho),
                              lerExistentes(Cadastro::Clientes, conexao()));
    QCOMPARE(p.novos, 6000);
    try {
        // The progress callback receives the rows done so far and throws at 5000. The exception
        // leaves gravar, and no customer or import entry remains, so all rows go in together or
        // not at all.
        gravar(p, Duplicados::Pular, conexao(), QStringLiteral("grande.csv"), 1, [](int feitos, int) {
            if (feitos == 5000)
                throw DbError(QStringLiteral("falha provocada"));
        });
        QFAIL("a falha não chegou");
    } catch (const DbError& e) {
        QCOMPARE(e.message(), QStringLiteral("falha provocada"));
    }
    QCOMPARE(contar(QStringLiteral("CLIENTE")), 0);
    QCOMPARE(contar(QStringLiteral("IMPORTACAO")), 0);

    int perguntas = 0;
    // The cancel predicate returns true from its 21st call on. gravar then throws LeituraCancelada
    // and no customer is left written.
    QVERIFY_THROWS_EXCEPTION(LeituraCancelada, gravar(p, Duplicados::Pular, conexao(), QStringLiteral("grande.csv"), 1, {},
                                                      [&perguntas] { return ++perguntas > 20; }));
    QCOMPARE(contar(QStringLiteral("CLIENTE")), 0);
}

void TestImportacao::outraEstacaoCadastraAntes()
{
    const QString caminho = arquivo(QStringLiteral("concorrente.csv"));
    arquivos::gravar(caminho, "Nome;CPF\nAna;98765432100\nBia;\n");
    const Previa p = previaDe(Cadastro::Clientes, caminho);
    QCOMPARE(p.novos, 2);
    // Between the preview and "Importar" another workstation registers Ana.
    FbConnection outra;
    outra.setDatabase(m_sessao->database().path());
    outra.open();
    outra.executeDirect(QStringLiteral("INSERT INTO CLIENTE (ID, FANTASIA, CNPJ, INATIVO) VALUES (500, 'ANA', '98765432100', 'F')"));
    try {
        gravar(p, Duplicados::Pular, conexao(), caminho, 1);
        QFAIL("gravou por cima do cadastro da outra estação");
    } catch (const DbError& e) {
        // The write refuses the whole batch. The count of 1 shows that Bia was not written either;
        // only the other station's Ana remains.
        QVERIFY2(e.message().startsWith(QStringLiteral("Outra estação cadastrou 1 dos registros novos")), qPrintable(e.message()));
    }
    QCOMPARE(contar(QStringLiteral("CLIENTE")), 1);
}

// The exit code and the customer count in the tool's database are checked for each case.
void TestImportacao::linhaDeComando_data()
{
    QTest::addColumn<QStringList>("argumentos");
    QTest::addColumn<QByteArray>("conteudo");
    QTest::addColumn<int>("saida");
    QTest::addColumn<int>("clientes");
    QTest::newRow("tudo bom") << QStringList{} << QByteArray("Nome;Fone\nAna;11 99876-5432\n") << 0 << 1;
    // One bad phone gives exit code 1 while the valid row is still written.
    QTest::newRow("uma com erro") << QStringList{} << QByteArray("Nome;Fone\nAna;11 99876-5432\nBia;123\n") << 1 << 1;
    // --simular writes nothing and still exits 0.
    QTest::newRow("simular") << QStringList{"--simular"} << QByteArray("Nome;Fone\nAna;11 99876-5432\n") << 0 << 0;
    // Column 2 is selected by number and ignored, so the bad phone no longer causes an error.
    QTest::newRow("mapa pelo número") << QStringList{"--mapa", "2=IGNORAR"} << QByteArray("Nome;Fone\nAna;123\n") << 0 << 1;
    // Content that cannot be read as a table exits 2 and writes nothing.
    QTest::newRow("arquivo ilegível") << QStringList{} << QByteArray("PK\x03\x04zip") << 2 << 0;
    // A map naming an unknown field exits 2 before any row is written.
    QTest::newRow("mapa com campo errado") << QStringList{"--mapa", "Nome=XYZ"} << QByteArray("Nome\nAna\n") << 2 << 0;
}

void TestImportacao::linhaDeComando()
{
    QFETCH(QStringList, argumentos);
    QFETCH(QByteArray, conteudo);
    QFETCH(int, saida);
    QFETCH(int, clientes);
    // A database of its own: the tool is another process.
    TestDatabase banco;
    banco.writeConfig();
    const QString caminho = arquivo(QStringLiteral("cli.csv"));
    arquivos::gravar(caminho, conteudo);
    QProcess p;
    p.start(QStringLiteral(LUMERIO_IMPORTAR_BIN),
            QStringList{"--config", banco.folder() + "/Config.ini", "clientes", caminho} + argumentos);
    QVERIFY(p.waitForFinished(60000));
    // On a mismatch, the tool's stdout and stderr are shown as the failure message.
    QVERIFY2(p.exitCode() == saida, qPrintable(QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError())));
    // A new connection reads the tool's database, since the shared session points at a different
    // one.
    FbConnection c;
    c.setDatabase(banco.path());
    c.open();
    QCOMPARE(scalar(c, QStringLiteral("SELECT COUNT(*) FROM CLIENTE")).toInt(), clientes);
}

QTEST_MAIN(TestImportacao)
#include "tst_importacao.moc"
