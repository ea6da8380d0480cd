// The file readers of the import: CSV, XLSX and vCard made here byte by
// byte, as the programs users export from write them, and the bad files a
// user can pick by mistake or on purpose.

#include "import/LeitorArquivo.h"
#include "import/LeitorCsv.h"
#include "import/LeitorVcard.h"
#include "import/LeitorXlsx.h"
#include "tests/support/ArquivosDeTeste.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace Importacao;

// Every test writes its input into m_dir, a temporary folder that lasts as long as the test
// object, and most tests reuse one fixed file name there.
class TestLeitores : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    // Builds the full path of a file named nome inside the temporary folder, which QTemporaryDir
    // removes when the object is destroyed.
    QString caminho(const QString& nome) const { return m_dir.filePath(nome); }

    // The message of the ErroLeitura a read raises; empty when it reads.
    static QString erroDe(const std::function<void()>& ler)
    {
        // Only ErroLeitura is caught here, so an exception of any other type passes through to the
        // caller unchanged.
        try {
            ler();
        } catch (const ErroLeitura& e) {
            return e.mensagem();
        }
        // An empty string means the read ended without ErroLeitura, so a contains() check on it
        // fails and prints that empty text.
        return {};
    }

private Q_SLOTS:
    // QtTest runs each *_data slot to build the rows for the slot of the same name without the
    // suffix.
    void csv_data();
    void csv();
    void csvComLinhasDeVariasLinhas();
    void csvRuim_data();
    void csvRuim();
    void limites();
    void xlsxComoOLibreOfficeGrava();
    void xlsxRuim_data();
    void xlsxRuim();
    void vcard_data();
    void vcard();
    void vcardSemEnd();
    void quotedPrintable();
};

// Each row gives the raw bytes, the format text lerArquivo must report, the header and the only
// data row, which csv() expects numbered 2.
void TestLeitores::csv_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("formato");
    QTest::addColumn<QStringList>("cabecalho");
    QTest::addColumn<QStringList>("primeira");

    // Google Contacts export: comma, UTF-8 without a mark, quoted fields.
    QTest::newRow("google contatos")
        << QByteArray("Name,Given Name,Family Name,Notes,E-mail 1 - Type,E-mail 1 - Value,Phone 1 - Type,Phone 1 - Value\n"
                      "João Conceição,João,Conceição,\"cliente, desde 2019\",* Home,joao@example.com,Mobile,+55 11 99876-5432\n")
        << "CSV, separador ',', UTF-8"
        << QStringList{"Name", "Given Name", "Family Name", "Notes", "E-mail 1 - Type", "E-mail 1 - Value",
                       "Phone 1 - Type", "Phone 1 - Value"}
        << QStringList{"João Conceição", "João", "Conceição", "cliente, desde 2019", "* Home", "joao@example.com",
                       "Mobile", "+55 11 99876-5432"};
    // Excel in Brazil: ";" and Windows-1252.
    QTest::newRow("windows-1252 com ponto e vírgula")
        << arquivos::windows1252(QStringLiteral("Nome;Cidade;Preço\r\nAção Estética;São Paulo;1.234,50\r\n"))
        << "CSV, separador ';', Windows-1252" << QStringList{"Nome", "Cidade", "Preço"}
        << QStringList{"Ação Estética", "São Paulo", "1.234,50"};
    // The three bytes before "Nome" are the UTF-8 byte order mark and must not end up in the first
    // header name. The quotes inside the unquoted field "Maria "Bia" Souza" are kept as literal
    // characters.
    QTest::newRow("utf-8 com BOM e tabulação")
        << QByteArray("\xEF\xBB\xBFNome\tTelefone\nMaria \"Bia\" Souza\t(21) 3456-7890\n")
        << "CSV, separador tabulação, UTF-8 com BOM" << QStringList{"Nome", "Telefone"}
        << QStringList{"Maria \"Bia\" Souza", "(21) 3456-7890"};
    // sizeof(utf16) - 2 leaves out the terminating char16_t, so the file holds the bytes FF FE
    // followed only by the text.
    static const char16_t utf16[] = u"Nome\tCPF\r\nJosé\t98765432100\r\n";
    QTest::newRow("utf-16 do Excel")
        << (QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char*>(utf16), sizeof(utf16) - 2))
        << "CSV, separador tabulação, UTF-16" << QStringList{"Nome", "CPF"} << QStringList{"José", "98765432100"};
    // A formula is a text like any other: read, never run.
    QTest::newRow("fórmula fica texto")
        << QByteArray("Nome;Obs\n=cmd|' /C calc'!A0;\"=1+1\"\n") << "CSV, separador ';', UTF-8"
        << QStringList{"Nome", "Obs"} << QStringList{"=cmd|' /C calc'!A0", "=1+1"};
    // Latin-1 accents that are not valid UTF-8 must not come out as U+FFFD.
    QTest::newRow("latin-1 não lido como utf-8")
        << QByteArray("Nome;Bairro\nJo\xE3o;Cora\xE7\xE3o de Jesus\n") << "CSV, separador ';', Windows-1252"
        << QStringList{"Nome", "Bairro"} << QStringList{"João", "Coração de Jesus"};
}

// The file is read through lerArquivo rather than lerCsv, so each row checks the format and
// encoding that lerArquivo works out from the bytes.
void TestLeitores::csv()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, formato);
    QFETCH(QStringList, cabecalho);
    QFETCH(QStringList, primeira);
    const QString arquivo = caminho(QStringLiteral("entrada.csv"));
    arquivos::gravar(arquivo, bytes);
    const TabelaLida t = lerArquivo(arquivo);
    QCOMPARE(t.formato, formato);
    QCOMPARE(t.cabecalho, cabecalho);
    QCOMPARE(t.linhas.size(), 1);
    QCOMPARE(t.linhas[0].celulas, primeira);
    QCOMPARE(t.linhas[0].numero, 2);
}

void TestLeitores::csvComLinhasDeVariasLinhas()
{
    // A quoted field with line breaks, blank lines between rows, a doubled
    // quote, a CR-only line end and a last line without its break: the row
    // numbers are the lines where each row starts.
    const QString arquivo = caminho(QStringLiteral("multilinhas.csv"));
    // The last row, Dani, has no final line break, and the ';' inside its quoted field must stay
    // in the cell.
    arquivos::gravar(arquivo, "Nome;Obs\n\nAna;\"primeira linha\nsegunda \"\"linha\"\"\"\nBia;ok\r\n\nCaio;fim\rDani;\"x;y\"");
    // lerCsv is called directly here, so only the CSV reader is exercised.
    const TabelaLida t = lerCsv(arquivo);
    // Line count: 1 header, 2 blank, 3–4 Ana's quoted field, 5 Bia, 6 blank, 7 Caio ending in a
    // lone CR, 8 Dani. Blank lines give no row but are still counted, which leaves 4 rows.
    QCOMPARE(t.linhas.size(), 4);
    QCOMPARE(t.linhas[0].celulas, (QStringList{"Ana", "primeira linha\nsegunda \"linha\""}));
    QCOMPARE(t.linhas[0].numero, 3);
    QCOMPARE(t.linhas[1].numero, 5);
    QCOMPARE(t.linhas[2].celulas, (QStringList{"Caio", "fim"}));
    QCOMPARE(t.linhas[2].numero, 7);
    QCOMPARE(t.linhas[3].celulas, (QStringList{"Dani", "x;y"}));
    QCOMPARE(t.linhas[3].numero, 8);
}

void TestLeitores::csvRuim_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("mensagem");

    // After a text header come 2000 bytes cycling through every value from 0 to 255, including
    // zero bytes, so a plain first line is not enough to make the file count as text.
    QByteArray binario("Nome;Tel\n");
    for (int i = 0; i < 2000; ++i)
        binario += char(i % 256);
    QTest::newRow("binário com extensão csv") << binario << "não é um texto CSV: contém dados binários";
    QTest::newRow("zip renomeado") << QByteArray("PK\x03\x04\x14\x00\x00\x00rest") << "é um arquivo compactado";
    QTest::newRow("xls antigo") << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1") << "formato antigo do Excel";
    QTest::newRow("aspa sem fechamento") << QByteArray("Nome;Obs\nAna;ok\nBia;\"sem fim\nCaio;x\n")
                                         << "Linha 3: aspas abertas e não fechadas";
    QByteArray largo = "Nome\n";
    for (int i = 0; i < 100000; ++i)
        largo += "x;";
    largo += "\n";
    QTest::newRow("linha de 100.000 colunas") << largo << "Linha 2: mais de 1.000 colunas";
    // Two blank lines and one line made only of separators hold no text at all, so the file counts
    // as empty.
    QTest::newRow("vazio") << QByteArray("\n\n;;\n") << "está vazio";
}

void TestLeitores::csvRuim()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, mensagem);
    const QString arquivo = caminho(QStringLiteral("ruim.csv"));
    arquivos::gravar(arquivo, bytes);
    // Only contains() is checked, so the reader may add other words around the expected part.
    const QString erro = erroDe([&] { lerArquivo(arquivo); });
    QVERIFY2(erro.contains(mensagem), qPrintable(erro));
}

// Each limit is tried alone: a.limites = {} puts the limits back to their defaults before the next
// one is set.
void TestLeitores::limites()
{
    const QString arquivo = caminho(QStringLiteral("limites.csv"));
    QByteArray bytes = "Nome\n";
    for (int i = 0; i < 20; ++i)
        bytes += "linha " + QByteArray::number(i) + "\n";
    arquivos::gravar(arquivo, bytes);
    AcompanhamentoLeitura a;
    a.limites.linhas = 10;
    QVERIFY(erroDe([&] { lerCsv(arquivo, a); }).contains(QStringLiteral("Linha 12: o arquivo passa de 10 linhas")));
    a.limites = {};
    a.limites.bytesArquivo = 50; // a 2 GB file is refused the same way, by its size
    // The 175-byte file is over the 50-byte limit, which is printed in whole megabytes as 0 MB.
    QVERIFY(erroDe([&] { lerCsv(arquivo, a); }).contains(QStringLiteral("o limite de uma importação é 0 MB")));
    a.limites = {};
    a.limites.caracteresCelula = 5;
    QCOMPARE(erroDe([&] { lerCsv(arquivo, a); }), QStringLiteral("Linha 2, coluna 1: campo com mais de 5 caracteres."));
    a.limites = {};
    // A cancel callback that returns true at once makes the read throw LeituraCancelada. The test
    // checks that exact type instead of going through erroDe.
    a.cancelado = [] { return true; };
    QVERIFY_THROWS_EXCEPTION(LeituraCancelada, lerCsv(arquivo, a));
}

void TestLeitores::xlsxComoOLibreOfficeGrava()
{
    using arquivos::Celula;
    const QString arquivo = caminho(QStringLiteral("produtos.xlsx"));
    // The test expects B2 10.5 as "10,5", the serial D2 45651 as "25/12/2024" and E2 45292 as
    // "01/01/2024". The long barcode comes back with all its digits.
    QVector<QVector<Celula>> produtos = {
        {{"A1", "Descrição"}, {"B1", "Preço"}, {"C1", "Código de barras"}, {"D1", "Validade"}, {"E1", "Cadastro"},
         {"F1", "Obs"}},
        // a price, a barcode stored as a number, a built-in and a custom date
        {{"A2", "Shampoo Ação"}, {"B2", {}, "10.5", 3}, {"C2", {}, "7891234567895"}, {"D2", {}, "45651", 1},
         {"E2", {}, "45292", 2}, {"F2", "=cmd|' /C calc'!A0", {}, 0, true}},
        // an empty cell between two, a formula with its saved value, a blank row after
        {{"A3", "Condicionador"}, {"C3", {}, "12", 0, false, "SUM(1,11)"}},
        {},
        {{"A5", "Máscara"}, {"B5", {}, "1234.567"}},
    };
    QVector<QVector<Celula>> outra = {{{"A1", "Nome"}}, {{"A2", "Outra planilha"}}};
    arquivos::gravarXlsx(arquivo, {{QStringLiteral("Produtos"), produtos}, {QStringLiteral("Clientes"), outra}});

    // planilhasXlsx gives the sheet names in workbook order. lerArquivo, called without a sheet,
    // reads the first one, "Produtos".
    QCOMPARE(planilhasXlsx(arquivo), (QStringList{"Produtos", "Clientes"}));
    const TabelaLida t = lerArquivo(arquivo);
    QCOMPARE(t.formato, QStringLiteral("XLSX, planilha \"Produtos\""));
    QCOMPARE(t.cabecalho, (QStringList{"Descrição", "Preço", "Código de barras", "Validade", "Cadastro", "Obs"}));
    // The blank row 4 produces no row, so there are 3 data rows, and the last one keeps its sheet
    // row number, 5.
    QCOMPARE(t.linhas.size(), 3);
    // F2's text starting with '=' comes back exactly as written, the same rule the CSV "fórmula
    // fica texto" row checks.
    QCOMPARE(t.linhas[0].celulas,
             (QStringList{"Shampoo Ação", "10,5", "7891234567895", "25/12/2024", "01/01/2024", "=cmd|' /C calc'!A0"}));
    // C3 gives its saved value 12, not the formula text. The missing B3 becomes "", and the row
    // stops at its last filled cell, so it has 3 cells and not 6.
    QCOMPARE(t.linhas[1].celulas, (QStringList{"Condicionador", "", "12"}));
    QCOMPARE(t.linhas[2].numero, 5);
    // 1234.567 keeps its three decimals; only the '.' becomes ','.
    QCOMPARE(t.linhas[2].celulas, (QStringList{"Máscara", "1234,567"}));

    const TabelaLida segunda = lerXlsx(arquivo, QStringLiteral("Clientes"));
    QCOMPARE(segunda.linhas.value(0).celulas, QStringList{"Outra planilha"});
    // Asking for a sheet that is not in the workbook raises ErroLeitura with "não existe".
    QVERIFY(erroDe([&] { lerXlsx(arquivo, QStringLiteral("Nenhuma")); }).contains(QStringLiteral("não existe")));
}

void TestLeitores::xlsxRuim_data()
{
    // caso selects which broken file xlsxRuim builds, because these files are made by helper calls
    // rather than given as bytes.
    QTest::addColumn<int>("caso");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("zip de outra coisa") << 0 << "não contém uma pasta de trabalho";
    QTest::newRow("texto com extensão xlsx") << 1 << "não é um arquivo compactado";
    QTest::newRow("xml quebrado") << 2 << "XML inválido";
    QTest::newRow("coluna além do limite") << 3 << "Linha 2: mais de 1.000 colunas";
}

void TestLeitores::xlsxRuim()
{
    QFETCH(int, caso);
    QFETCH(QString, mensagem);
    const QString arquivo = caminho(QStringLiteral("ruim.xlsx"));
    // Every row uses the same path, so the file left by the previous row is removed before the new
    // one is built.
    QFile::remove(arquivo);
    switch (caso) {
    case 0: arquivos::gravarZip(arquivo, {{"foto.jpg", "JFIF"}, {"leia-me.txt", "oi"}}); break;
    case 1: arquivos::gravar(arquivo, "Nome;Telefone\nAna;1199\n"); break;
    case 2:
        arquivos::gravarXlsxSimples(arquivo, {{"Nome"}, {"Ana"}});
        // The workbook.xml written here stops in the middle of a sheet element, so it cannot be
        // parsed.
        arquivos::gravarZip(arquivo, {{"xl/workbook.xml", "<workbook><sheets><sheet name=\"a\" r:id=\"x\""}});
        break;
    case 3: {
        using arquivos::Celula;
        // Cell XFD2 lies far beyond the 1.000-column limit on data row 2, even though the row has
        // only two cells.
        arquivos::gravarXlsx(arquivo, {{"P", {{{"A1", "Nome"}}, {{"A2", "Ana"}, {"XFD2", "longe"}}}}});
        break;
    }
    }
    const QString erro = erroDe([&] { lerArquivo(arquivo); });
    QVERIFY2(erro.contains(mensagem), qPrintable(erro));
}

// Each expected list follows the column order of colunasVcard(). In these rows, cell 0 holds the
// name, 1 and 2 the phones, 3 the e-mail, 4 to 7 street, city, state and postal code, 8 the
// organization and 9 the note.
void TestLeitores::vcard_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("primeira");
    QTest::addColumn<int>("contatos");

    // Android: vCard 2.1, quoted-printable in UTF-8 with a soft line break,
    // bare types, several phones (the mobile wins), a landline too.
    QTest::newRow("android 2.1")
        << QByteArray("BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:Concei=C3=A7=C3=A3o;Jo=C3=A3o;;;\r\n"
                      "FN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:Jo=C3=A3o Concei=C3=A7=C3=A3o da Silva Ara=\r\n=C3=BAjo\r\n"
                      "TEL;HOME:(11) 3456-7890\r\nTEL;CELL:+55 11 99876-5432\r\nEMAIL;HOME:joao@example.com\r\n"
                      "NOTE;ENCODING=QUOTED-PRINTABLE;CHARSET=ISO-8859-1:Prefere =E0 tarde\r\nEND:VCARD\r\n"
                      "BEGIN:VCARD\r\nVERSION:2.1\r\nFN:Bia\r\nEND:VCARD\r\n")
        << QStringList{"João Conceição da Silva Araújo", "+55 11 99876-5432", "(11) 3456-7890", "joao@example.com",
                       "", "", "", "", "", "Prefere à tarde"}
        << 2;
    // iPhone: vCard 3.0, folded lines, grouped properties, escaped commas,
    // an address.
    QTest::newRow("iphone 3.0")
        << QByteArray("BEGIN:VCARD\nVERSION:3.0\nN:Souza;Maria;;;\nFN:Maria Souza\nORG:Salão Bela\\, Ltda;\n"
                      "item1.TEL;type=CELL;type=VOICE;type=pref:(21) 98765-4321\nitem2.EMAIL;type=INTERNET:maria@exa\n"
                      " mple.com\nitem3.ADR;type=HOME;type=pref:;;Rua das Flores\\, 10;Rio de Janeiro;RJ;20000-000;Brasil\n"
                      "NOTE:linha um\\nlinha dois\nEND:VCARD\n")
        << QStringList{"Maria Souza", "(21) 98765-4321", "", "maria@example.com", "Rua das Flores, 10",
                       "Rio de Janeiro", "RJ", "20000-000", "Salão Bela, Ltda", "linha um\nlinha dois"}
        << 1;
    // vCard 4.0 with a tel: URI and a quoted type list; no FN: the name
    // comes from N.
    QTest::newRow("vcard 4.0")
        << QByteArray("BEGIN:VCARD\nVERSION:4.0\nN:Lima;Carlos;;Dr.;\nTEL;TYPE=\"voice,cell\";VALUE=uri:tel:+55-31-99123-4567\n"
                      "END:VCARD\n")
        << QStringList{"Dr. Carlos Lima", "+55-31-99123-4567", "", "", "", "", "", "", "", ""} << 1;
}

void TestLeitores::vcard()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, primeira);
    QFETCH(int, contatos);
    const QString arquivo = caminho(QStringLiteral("contatos.vcf"));
    arquivos::gravar(arquivo, bytes);
    // A phone is "usable" here when it has at least 10 digits.
    const auto util = [](const QString& t) { return t.count(QRegularExpression(QStringLiteral("\\d"))) >= 10; };
    const TabelaLida t = lerArquivo(arquivo, {}, util);
    QCOMPARE(t.cabecalho, colunasVcard());
    QCOMPARE(t.linhas.size(), contatos);
    QCOMPARE(t.linhas[0].celulas, primeira);
    // A vCard row is numbered by the file line where its BEGIN:VCARD sits, so the first contact is
    // 1.
    QCOMPARE(t.linhas[0].numero, 1);
    QVERIFY(t.linhas[0].erro.isEmpty());
}

void TestLeitores::vcardSemEnd()
{
    const QString arquivo = caminho(QStringLiteral("sem-end.vcf"));
    arquivos::gravar(arquivo, "BEGIN:VCARD\nFN:Ana\nTEL:11 99876-5432\nBEGIN:VCARD\nFN:Bia\nEND:VCARD\n"
                              "BEGIN:VCARD\nFN:Caio\n");
    const TabelaLida t = lerVcard(arquivo);
    // Cards missing END:VCARD still become rows, with their fields read and erro naming the line
    // where they begin.
    QCOMPARE(t.linhas.size(), 3);
    QCOMPARE(t.linhas[0].erro, QStringLiteral("contato sem END:VCARD (começa na linha 1)"));
    QCOMPARE(t.linhas[0].celulas.value(0), QStringLiteral("Ana"));
    QVERIFY(t.linhas[1].erro.isEmpty());
    QCOMPARE(t.linhas[2].erro, QStringLiteral("contato sem END:VCARD (começa na linha 7)"));

    arquivos::gravar(arquivo, "isto não é um vcard\n");
    // A file whose first line is not BEGIN:VCARD is refused as a whole, not turned into error
    // rows.
    QVERIFY(erroDe([&] { lerVcard(arquivo); }).contains(QStringLiteral("não começa com BEGIN:VCARD")));
}

void TestLeitores::quotedPrintable()
{
    QCOMPARE(decodificarQuotedPrintable("Jo=C3=A3o"), QByteArray("Jo\xC3\xA3o"));
    // "=25" decodes to '%', while "=ZZ" (not hex) and a trailing "=" with nothing after it are
    // kept as they are.
    QCOMPARE(decodificarQuotedPrintable("100=25 =ZZ fim="), QByteArray("100% =ZZ fim="));
}

// The main made here starts a QCoreApplication, so these tests need no window system.
QTEST_GUILESS_MAIN(TestLeitores)
#include "tst_leitores.moc"
