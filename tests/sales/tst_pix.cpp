// The PIX code of the printed order: the BR Code payload against worked
// examples with known CRCs, fields at their length limits, accents and
// symbols in names, the smallest and a large amount; the key check of the
// company registry; and the printed order itself: rendered to PDF, turned
// into a picture with pdftoppm and read back with zbarimg, so what a phone
// reads is the payload meant. Without a key the order prints as before.
// With LUMERIO_REPORT_SHOTS=<folder> the PDFs and pictures are kept there.

#include "registries/ChavePix.h"
#include "report/ReportDocument.h"
#include "report/ReportQrCode.h"
#include "report/ReportRenderer.h"
#include "sales/PedidoImpressao.h"
#include "sales/PedidoPix.h"
#include "sales/PixBrCode.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Starts the program and waits up to 60 seconds for it. If it times out or does not finish, it
// returns a marker text instead of output and leaves *exitCode untouched, so a caller that presets
// the code, as lerQr does with -1, sees a failure. Only standard output is read, decoded as UTF-8;
// standard error is ignored.
QString run(const QString& program, const QStringList& args, int* exitCode = nullptr)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000))
        return QStringLiteral("<%1 não terminou>").arg(program);
    if (exitCode)
        *exitCode = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Reads the TLV fields of a payload (ID -> value), checking every length.
QMap<QString, QString> lerCampos(const QString& payload, bool* ok)
{
    // Each field is a two-character ID, a two-digit decimal length and that many characters of
    // value. For example, "000201" gives ID "00" with value "01" and moves i from 0 to 6. A
    // repeated ID keeps the last value, and fields read before a failure stay in the map.
    QMap<QString, QString> out;
    *ok = true;
    int i = 0;
    while (i < payload.size()) {
        // A header needs four characters (ID and length); fewer left over means the payload was
        // cut short.
        if (i + 4 > payload.size()) {
            *ok = false;
            break;
        }
        const QString id = payload.mid(i, 2);
        const int n = payload.mid(i + 2, 2).toInt();
        // The declared length must fit in what remains, otherwise the field runs past the end.
        if (i + 4 + n > payload.size()) {
            *ok = false;
            break;
        }
        out.insert(id, payload.mid(i + 4, n));
        i += 4 + n;
    }
    return out;
}

// The code as a customer copies it out of the PDF: the lines under its
// caption, as pdftotext reads them in reading order, put back together with
// the line breaks taken out (what the bank app's field does with them).
QString codigoCopiado(const QString& texto)
{
    // Matches the caption line exactly, then joins the lines that follow. It stops at the first
    // empty line or at a form feed, which pdftotext puts between pages. Without the caption it
    // returns a marker, so a failed QCOMPARE shows the cause rather than an empty string.
    const QStringList linhas = texto.split(QLatin1Char('\n'));
    const qsizetype titulo = linhas.indexOf(QStringLiteral("PIX copia e cola:"));
    if (titulo < 0)
        return QStringLiteral("<sem o título do código>");
    QString codigo;
    for (qsizetype i = titulo + 1; i < linhas.size() && !linhas[i].isEmpty() && !linhas[i].startsWith(QLatin1Char('\f')); ++i)
        codigo += linhas[i];
    return codigo;
}

// Builds a one-row dataset whose columns are named by campos, in the order of the values in linha.
std::shared_ptr<TableReportDataSet> conjunto(const QStringList& campos, const QVector<QVariant>& linha)
{
    auto d = std::make_shared<TableReportDataSet>(campos);
    d->addRow(linha);
    return d;
}

} // namespace

// m_dir is created once for the test object. Every PDF and picture goes there unless
// LUMERIO_REPORT_SHOTS names a folder.
class TestPix : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    QString guardar(const QString& nome)
    {
        const QString pasta = qEnvironmentVariable("LUMERIO_REPORT_SHOTS");
        // QDir::filePath only joins the path; the folder in the variable is not created here.
        return pasta.isEmpty() ? m_dir.filePath(nome) : QDir(pasta).filePath(nome);
    }

    // The order's datasets as the order screen hands them, for a company
    // with `chave` (empty: none) and an order worth `valor`, of `itens` items.
    ReportData pedido(const QString& chave, const QVariant& valor, int itens = 1,
                      const QString& fantasia = QStringLiteral("SALÃO BELEZA & CIA"),
                      const QString& cidade = QStringLiteral("SÃO PAULO"))
    {
        // The item rows are fixed, each at 50.00 times 2.00 = 100.00. VALOR is passed in on its
        // own, so it need not equal the sum of the items.
        ReportData data;
        auto ped = conjunto({"ID", "ID_EMP", "CONDPAGTO", "DATA", "OBS", "VALOR"},
                            {42, 1, QStringLiteral("30/60"), QDate(2026, 12, 13), QStringLiteral("SEM OBSERVAÇÕES"), valor});
        // CIDADE_PIX is left empty. The tests expect the payload's city field to carry CIDADE with
        // its accents removed, for example "SÃO PAULO" becomes "SAO PAULO".
        auto empresa = conjunto({"ID", "FANTASIA", "RAZAOSOCIAL", "DDD", "TELEFONE", "ENDERECO", "NUMERO", "CIDADE",
                                 "CHAVE_PIX", "CIDADE_PIX"},
                                {1, fantasia, QStringLiteral("BELEZA LTDA"), QStringLiteral("11"),
                                 QStringLiteral("3333-4444"), QStringLiteral("RUA DAS FLORES"), QStringLiteral("10"),
                                 cidade, chave, QString()});
        data.add(QStringLiteral("Pedido"), ped);
        data.add(QStringLiteral("Empresa"), empresa);
        data.add(QStringLiteral("Cliente"), conjunto({"FANTASIA", "DDD", "TELEFONE", "ENDERECO", "NUMERO"},
                                                     {QStringLiteral("ANA CABELOS"), QStringLiteral("11"),
                                                      QStringLiteral("99876-5432"), QStringLiteral("RUA A"), QStringLiteral("1")}));
        auto linhas = std::make_shared<TableReportDataSet>(QStringList{"ID_PRODUTO", "DESCRICAO", "VALORUNIT", "QTDE", "VALORTOTAL"});
        for (int i = 1; i <= itens; ++i)
            linhas->addRow({i, QStringLiteral("CORTE %1").arg(i), QVariant::fromValue(Decimal::fromCents(5000)),
                            QVariant::fromValue(Decimal::fromCents(200)), QVariant::fromValue(Decimal::fromCents(10000))});
        data.add(QStringLiteral("ItensPedido"), linhas);
        // The "Pix" dataset is built from the order and company datasets above. Its PAYLOAD column
        // is what the tests compare against the QR code and the copied text.
        data.add(QStringLiteral("Pix"), PedidoPix::dataset(*ped, *empresa));
        return data;
    }

    QString pdfDoPedido(const ReportData& data, const QString& nome)
    {
        // Renders with the default order layout, writes the PDF where guardar points, and returns
        // its path for pdftoppm and pdftotext.
        const ReportDefinition def = PedidoImpressao::definicaoPadrao();
        const ReportDocument doc = ReportRenderer(def, data).prepare();
        const QString pdf = guardar(nome + QStringLiteral(".pdf"));
        writeReportPdf(doc, pdf);
        return pdf;
    }

    // The QR codes on a page (the first by default), as zbarimg reads them from a picture.
    QStringList lerQr(const QString& pdf, const QString& nome, int pagina = 1)
    {
        const QString prefixo = guardar(nome);
        // rc starts at -1, so when run times out without setting it, the check below still counts
        // that as a failure.
        int rc = -1;
        // At 150 dpi, -f and -l pick the one page to convert, and -singlefile writes prefixo +
        // ".png" with no page-number suffix. That is why zbarimg is handed exactly that name.
        run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("150"), QStringLiteral("-png"),
                                         QStringLiteral("-singlefile"), QStringLiteral("-f"), QString::number(pagina),
                                         QStringLiteral("-l"), QString::number(pagina), pdf, prefixo},
            &rc);
        if (rc != 0)
            return {QStringLiteral("<pdftoppm falhou>")};
        // --raw prints only the decoded data, and -q drops the summary. -Sdisable followed by
        // -Sqrcode.enable limits decoding to QR codes, so one symbol gives one line.
        const QString saida =
            run(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), QStringLiteral("-Sdisable"),
                                            QStringLiteral("-Sqrcode.enable"), prefixo + QStringLiteral(".png")});
        // Empty parts are skipped, so a page with no QR code gives an empty list and not a list
        // with one empty string.
        return saida.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private Q_SLOTS:
    void crc16()
    {
        // The standard check value of CRC-16/CCITT-FALSE.
        QCOMPARE(PixBrCode::crc16("123456789"), QStringLiteral("29B1"));
        // An empty input returns the initial register value unchanged, written as four uppercase
        // hex digits.
        QCOMPARE(PixBrCode::crc16(""), QStringLiteral("FFFF"));
    }

    void exemploDoBancoCentral()
    {
        // The static code of the Banco Central's manual, with its CRC 1D3D.
        PixBrCode::Dados d;
        d.chave = QStringLiteral("123e4567-e12b-12d1-a456-426655440000");
        d.nome = QStringLiteral("Fulano de Tal");
        d.cidade = QStringLiteral("BRASILIA");
        // No amount and no txid are set here, so the expected payload has no field 54, and field
        // 62 holds subfield 05 with "***".
        const std::optional<QString> p = PixBrCode::payload(d);
        QVERIFY(p);
        QCOMPARE(*p, QStringLiteral("00020126580014br.gov.bcb.pix0136123e4567-e12b-12d1-a456-426655440000"
                                    "5204000053039865802BR5913Fulano de Tal6008BRASILIA62070503***63041D3D"));
    }

    void campos_data()
    {
        QTest::addColumn<QString>("chave");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("cidade");
        QTest::addColumn<qint64>("centavos");
        QTest::addColumn<QString>("nomeEsperado");
        QTest::addColumn<QString>("cidadeEsperada");
        QTest::addColumn<QString>("valorEsperado");
        // 999999999 cents is 9999999.99, a ten-character amount, the largest accepted in these
        // rows.
        QTest::newRow("um centavo") << "12345678909" << "ANA" << "RIO" << qint64(1) << "ANA" << "RIO" << "0.01";
        QTest::newRow("9.999.999,99") << "+5511998765432" << "ANA" << "RIO" << qint64(999999999) << "ANA" << "RIO"
                                      << "9999999.99";
        // Accents and the cedilla are reduced to their base letters. The city is then cut to 15
        // characters: "SAO JOSE DO RIO" is exactly 15.
        QTest::newRow("acentos e cedilha") << "a@b.com" << "SALÃO DA CONCEIÇÃO ÁGUA" << "SÃO JOSÉ DO RIO PRETO"
                                           << qint64(1050) << "SALAO DA CONCEICAO AGUA" << "SAO JOSE DO RIO" << "10.50";
        // Curly quotes and the emoji are dropped, "º" becomes "o" and the tab becomes a blank. The
        // blanks left around dropped characters end up as one, as the expected "Ze No1" shows.
        QTest::newRow("símbolos e emoji") << "a@b.com" << "Bar & Café “Zé” 😀 Nº1" << "Açu\tRN" << qint64(100)
                                          << "Bar & Cafe Ze No1" << "Acu RN" << "1.00";
        QTest::newRow("nome no limite") << "a@b.com" << QString(25, QLatin1Char('N')) << QString(15, QLatin1Char('C'))
                                        << qint64(100) << QString(25, QLatin1Char('N')) << QString(15, QLatin1Char('C'))
                                        << "1.00";
        // The name is cut to 25 characters and the city to 15, keeping the leading characters.
        QTest::newRow("nome além do limite") << "a@b.com" << QString(26, QLatin1Char('N')) + "XYZ"
                                             << QString(16, QLatin1Char('C')) << qint64(100)
                                             << QString(25, QLatin1Char('N')) << QString(15, QLatin1Char('C')) << "1.00";
        // 65 + 12 = 77 characters. Inside field 26 this gives 18 ("0014br.gov.bcb.pix") + 4 + 77 =
        // 99, the largest length two digits can state; the 78-character key among the refusals
        // would need 100.
        QTest::newRow("chave de 77") << QString(65, QLatin1Char('a')) + "@exemplo.com" << "ANA" << "RIO" << qint64(100)
                                     << "ANA" << "RIO" << "1.00";
    }
    void campos()
    {
        QFETCH(QString, chave);
        QFETCH(QString, nome);
        QFETCH(QString, cidade);
        QFETCH(qint64, centavos);
        // txidDoPedido(42) becomes subfield 05 of field 62, checked below as "0508PEDIDO42".
        PixBrCode::Dados d{chave, nome, cidade, Decimal::fromCents(centavos), PixBrCode::txidDoPedido(42)};
        QString erro;
        const std::optional<QString> p = PixBrCode::payload(d, &erro);
        QVERIFY2(p, qPrintable(erro));
        bool ok = false;
        const auto f = lerCampos(*p, &ok);
        QVERIFY(ok);
        QCOMPARE(f.value("00"), QStringLiteral("01"));
        bool okConta = false;
        // Field 26 is itself TLV, so it is parsed again with the same reader.
        const auto conta = lerCampos(f.value("26"), &okConta);
        QVERIFY(okConta);
        QCOMPARE(conta.value("00"), QStringLiteral("br.gov.bcb.pix"));
        QCOMPARE(conta.value("01"), chave);
        QCOMPARE(f.value("52"), QStringLiteral("0000"));
        QCOMPARE(f.value("53"), QStringLiteral("986"));
        QTEST(f.value("54"), "valorEsperado");
        QCOMPARE(f.value("58"), QStringLiteral("BR"));
        QTEST(f.value("59"), "nomeEsperado");
        QTEST(f.value("60"), "cidadeEsperada");
        QCOMPARE(f.value("62"), QStringLiteral("0508PEDIDO42"));
        // The last eight characters are the CRC field's own header "6304" and four hex digits. The
        // CRC covers everything before those four digits, "6304" included.
        QCOMPARE(p->right(8).left(4), QStringLiteral("6304"));
        QCOMPARE(p->right(4), PixBrCode::crc16(p->left(p->size() - 4).toUtf8()));
        // Only printable ASCII travels in the code.
        QVERIFY(QRegularExpression(QStringLiteral("^[\\x20-\\x7E]+$")).match(*p).hasMatch());
    }

    void recusas_data()
    {
        QTest::addColumn<QString>("chave");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("cidade");
        QTest::addColumn<qint64>("centavos");
        QTest::newRow("sem chave") << "" << "ANA" << "RIO" << qint64(100);
        // 78 characters makes field 26 100 long, past two digits.
        QTest::newRow("chave de 78") << QString(66, QLatin1Char('a')) + "@exemplo.com" << "ANA" << "RIO" << qint64(100);
        // Nothing printable is left of the name once the emoji are dropped.
        QTest::newRow("nome só de emoji") << "a@b.com" << "😀😀" << "RIO" << qint64(100);
        // A city of blanks only counts as no city.
        QTest::newRow("sem cidade") << "a@b.com" << "ANA" << "  " << qint64(100);
        QTest::newRow("valor zero") << "a@b.com" << "ANA" << "RIO" << qint64(0);
        QTest::newRow("valor negativo") << "a@b.com" << "ANA" << "RIO" << qint64(-100);
        // 1000000000000 cents prints as "10000000000.00", 14 characters.
        QTest::newRow("valor com 14 caracteres") << "a@b.com" << "ANA" << "RIO" << qint64(1000000000000);
    }
    void recusas()
    {
        QFETCH(QString, chave);
        QFETCH(QString, nome);
        QFETCH(QString, cidade);
        QFETCH(qint64, centavos);
        QString erro;
        // The order of the fields is key, name, city, amount, txid; the txid is left empty.
        QVERIFY(!PixBrCode::payload({chave, nome, cidade, Decimal::fromCents(centavos), {}}, &erro));
        // Every refusal must come with a message, not just an empty optional.
        QVERIFY(!erro.isEmpty());
    }

    void chaves_data()
    {
        QTest::addColumn<QString>("texto");
        // The type is stored as int because the column holds ChavePix::Tipo values cast to int;
        // "guardada" is the normalised form that is kept.
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("guardada");
        using T = ChavePix::Tipo;
        QTest::newRow("CPF com pontuação") << "529.982.247-25" << int(T::Cpf) << "52998224725";
        QTest::newRow("CPF errado") << "529.982.247-26" << int(T::Invalida) << "";
        // The digits are all the same, and this is refused as a CPF.
        QTest::newRow("CPF repetido") << "11111111111" << int(T::Invalida) << "";
        QTest::newRow("CNPJ") << "11.222.333/0001-81" << int(T::Cnpj) << "11222333000181";
        QTest::newRow("CNPJ errado") << "11222333000180" << int(T::Invalida) << "";
        // Blanks around the address are trimmed, and the whole address is lowercased.
        QTest::newRow("e-mail") << " Contato@Salao.com.BR " << int(T::Email) << "contato@salao.com.br";
        QTest::newRow("e-mail sem domínio") << "contato@" << int(T::Invalida) << "";
        QTest::newRow("e-mail com espaço") << "con tato@salao.com" << int(T::Invalida) << "";
        // The same 78-character length that the payload refuses is refused when the key is read.
        QTest::newRow("e-mail de 78") << QString(66, QLatin1Char('a')) + "@exemplo.com" << int(T::Invalida) << "";
        // Phones are stored as +55, the area code and the number, with punctuation removed; fixed
        // lines with eight digits are accepted too.
        QTest::newRow("telefone com DDD") << "(11) 99876-5432" << int(T::Telefone) << "+5511998765432";
        QTest::newRow("telefone fixo") << "(21) 3333-4444" << int(T::Telefone) << "+552133334444";
        QTest::newRow("telefone +55") << "+55 11 99876-5432" << int(T::Telefone) << "+5511998765432";
        QTest::newRow("telefone de fora") << "+1 415 555 0100" << int(T::Invalida) << "";
        QTest::newRow("telefone sem DDD") << "(9) 9876-5432" << int(T::Invalida) << "";
        QTest::newRow("telefone com letras") << "(11) 9987A-5432" << int(T::Invalida) << "";
        QTest::newRow("aleatória") << "123E4567-E89B-12D3-A456-426614174000" << int(T::Aleatoria)
                                   << "123e4567-e89b-12d3-a456-426614174000";
        QTest::newRow("aleatória curta") << "123e4567-e89b-12d3-a456-42661417400" << int(T::Invalida) << "";
        QTest::newRow("texto solto") << "minha chave" << int(T::Invalida) << "";
        QTest::newRow("aspas e ponto e vírgula") << "'; DROP TABLE EMPRESA; --" << int(T::Invalida) << "";
        // Only blanks reads as no key (Nenhuma), not as an invalid one.
        QTest::newRow("vazia") << "   " << int(T::Nenhuma) << "";
        QTest::newRow("10.000 caracteres") << QString(10000, QLatin1Char('9')) << int(T::Invalida) << "";
    }
    void chaves()
    {
        QFETCH(QString, texto);
        const ChavePix::Leitura l = ChavePix::ler(texto);
        QTEST(int(l.tipo), "tipo");
        QTEST(l.chave, "guardada");
        // A message is given exactly when the key is invalid; a valid key and an empty one both
        // come without one.
        QCOMPARE(l.mensagem.isEmpty(), l.tipo != ChavePix::Tipo::Invalida);
    }

    void qrDaBiblioteca()
    {
        // A payload of the largest size still makes a symbol.
        const ReportQrSymbol s = reportQrSymbol(QString(200, QLatin1Char('A')));
        // 21 is the side of the smallest QR symbol, and dark holds one entry per module, size ×
        // size.
        QVERIFY(s.size >= 21);
        QCOMPARE(s.dark.size(), qsizetype(s.size) * s.size);
        // An empty text gives no symbol, size 0.
        QCOMPARE(reportQrSymbol(QString()).size, 0);
    }

    void pedidoImpressoComPix_data()
    {
        QTest::addColumn<QString>("chave");
        QTest::addColumn<qint64>("centavos");
        QTest::newRow("CPF, 100,00") << "529.982.247-25" << qint64(10000);
        QTest::newRow("e-mail, 0,01") << "contato@salao.com.br" << qint64(1);
        QTest::newRow("aleatória, 9.999.999,99") << "123e4567-e89b-12d3-a456-426614174000" << qint64(999999999);
    }
    void pedidoImpressoComPix()
    {
        QFETCH(QString, chave);
        QFETCH(qint64, centavos);
        const ReportData data = pedido(chave, QVariant::fromValue(Decimal::fromCents(centavos)));
        // The payload comes from the dataset the report uses, so the QR read from paper must match
        // it exactly.
        const QString esperado = data.find(QStringLiteral("Pix"))->value(0, QStringLiteral("PAYLOAD")).toString();
        QVERIFY(!esperado.isEmpty());
        bool ok = false;
        // The amount field is the decimal's plain text, for example 1 cent gives "0.01". The ok
        // flag is not checked in these three reads.
        QCOMPARE(lerCampos(esperado, &ok).value("54"), Decimal::fromCents(centavos).toPlainString());
        QCOMPARE(lerCampos(esperado, &ok).value("59"), QStringLiteral("SALAO BELEZA & CIA"));
        QCOMPARE(lerCampos(esperado, &ok).value("60"), QStringLiteral("SAO PAULO"));
        // The data tag holds commas and blanks ("CPF, 100,00"), so anything outside letters,
        // digits and "_" becomes "_" to give a usable file name.
        const QString nome = QStringLiteral("pedido_pix_%1").arg(QTest::currentDataTag()).replace(QRegularExpression("[^A-Za-z0-9_]"), "_");
        const QString pdf = pdfDoPedido(data, nome);
        // Exactly one QR code on the first page, and its text is the payload.
        QCOMPARE(lerQr(pdf, nome), QStringList{esperado});
        const QString texto = run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        QVERIFY(texto.contains(QStringLiteral("Pague com")));
        QVERIFY(texto.contains(QStringLiteral("PIX copia e cola:")));
    }

    // The code printed under the QR code, copied out of the PDF, is the
    // payload to the character: it breaks at character counts in a fixed-width
    // font and never beside a blank or a hyphen (PDF readers drop a blank at
    // a line's end and take a hyphen there for a split word). Several amounts
    // move the breaks over the key, the name and the city.
    void codigoCopiadoDoPdf_data()
    {
        QTest::addColumn<QString>("chave");
        QTest::addColumn<QString>("fantasia");
        QTest::addColumn<QString>("cidade");
        QTest::newRow("e-mail, nome e cidade com espaços") << "contato@salaobelissima.com.br" << "SALÃO BELÍSSIMA VISTA ESTÉTICA"
                                                           << "SÃO JOÃO DA BOA VISTA";
        QTest::newRow("aleatória") << "123e4567-e89b-12d3-a456-426614174000" << "A B C D E F G H I J K L M"
                                   << "A - B - C - D - E";
        QTest::newRow("telefone") << "(11) 99876-5432" << "BAR - DO - ZE" << "RIO DE JANEIRO";
        QTest::newRow("e-mail de 77") << QString(65, QLatin1Char('a')) + "@exemplo.com" << "SALAO" << "SAO PAULO";
    }
    void codigoCopiadoDoPdf()
    {
        QFETCH(QString, chave);
        QFETCH(QString, fantasia);
        QFETCH(QString, cidade);
        // The amounts print as "0.01", "10.50", "1234.56", "999999.99" and "9999999.99", four to
        // ten characters. Each length shifts everything after field 54, so the line breaks fall on
        // different characters of the key, the name and the city.
        for (const qint64 centavos : {qint64(1), qint64(1050), qint64(123456), qint64(99999999), qint64(999999999)}) {
            const ReportData data = pedido(chave, QVariant::fromValue(Decimal::fromCents(centavos)), 1, fantasia, cidade);
            const QString esperado = data.find(QStringLiteral("Pix"))->value(0, QStringLiteral("PAYLOAD")).toString();
            QVERIFY(!esperado.isEmpty());
            // The amount goes into the file name, so each of the five PDFs of a row is kept apart.
            const QString nome = QStringLiteral("pedido_pix_copia_%1_%2")
                                     .arg(QString(QTest::currentDataTag()).replace(QRegularExpression("[^A-Za-z0-9]"), "_"))
                                     .arg(centavos);
            const QString pdf = pdfDoPedido(data, nome);
            // pdftotext runs in its default layout and with -raw, and the copied code must match
            // the payload in both.
            for (const QStringList& modo : {QStringList(), QStringList{QStringLiteral("-raw")}}) {
                const QString texto = run(QStringLiteral("pdftotext"), modo + QStringList{pdf, QStringLiteral("-")});
                QCOMPARE(codigoCopiado(texto), esperado);
            }
        }
    }

    // A long order: the total, the QR code and the code under it stay together
    // on one page, the last item's, above the page number.
    void blocoPixNumaPagina_data()
    {
        QTest::addColumn<int>("itens");
        // Consecutive counts from 17 to 23 and a few larger ones vary how the items fill the pages
        // before the total.
        for (int n : {1, 17, 18, 19, 20, 21, 22, 23, 40, 59})
            QTest::addRow("%d itens", n) << n;
    }
    void blocoPixNumaPagina()
    {
        QFETCH(int, itens);
        // The order value is itens × 100.00, matching the item rows.
        const ReportData data = pedido(QStringLiteral("123e4567-e89b-12d3-a456-426614174000"),
                                       QVariant::fromValue(Decimal::fromCents(qint64(itens) * 10000)), itens);
        const QString esperado = data.find(QStringLiteral("Pix"))->value(0, QStringLiteral("PAYLOAD")).toString();
        const ReportDocument doc = ReportRenderer(PedidoImpressao::definicaoPadrao(), data).prepare();
        // Each stays -1 until its item is found; on later pages the value moves to the last page
        // where it was seen.
        int paginaTotal = -1, paginaQr = -1, paginaCodigo = -1, paginaUltimo = -1;
        for (int p = 0; p < doc.pages.size(); ++p)
            for (const ReportPrimitive& item : doc.pages[p].items) {
                if (item.text == QStringLiteral("VALOR TOTAL:"))
                    paginaTotal = p;
                if (item.kind == ReportPrimitive::Kind::QrCode)
                    paginaQr = p;
                if (item.text.startsWith(QStringLiteral("PIX copia e cola:")))
                    paginaCodigo = p;
                if (item.text == QStringLiteral("CORTE %1").arg(itens))
                    paginaUltimo = p;
                // Nothing but the page number below the footer's top (A4, margins 10, footer 16).
                const double fundo = item.kind == ReportPrimitive::Kind::Line ? std::max(item.line.y1(), item.line.y2())
                                                                              : item.rect.bottom();
                if (!item.text.startsWith(QStringLiteral("Página")))
                    QVERIFY2(fundo <= 297 - 10 - 16 + 0.001, qPrintable(item.text));
            }
        QVERIFY(paginaTotal >= 0);
        QCOMPARE(paginaQr, paginaTotal);
        QCOMPARE(paginaCodigo, paginaTotal);
        QCOMPARE(paginaUltimo, paginaTotal);
        // On paper: that page's QR code reads the payload and its code copies back whole.
        const QString nome = QStringLiteral("pedido_pix_%1_itens").arg(itens);
        const QString pdf = guardar(nome + QStringLiteral(".pdf"));
        writeReportPdf(doc, pdf);
        // The document's pages count from 0 and the poppler tools' pages count from 1.
        const QString pagina = QString::number(paginaTotal + 1);
        const QString texto = run(QStringLiteral("pdftotext"), {QStringLiteral("-f"), pagina, QStringLiteral("-l"), pagina, pdf,
                                                               QStringLiteral("-")});
        QVERIFY(texto.contains(QStringLiteral("VALOR TOTAL:")));
        QCOMPARE(codigoCopiado(texto), esperado);
        QCOMPARE(lerQr(pdf, nome, paginaTotal + 1), QStringList{esperado});
    }

    void pedidoSemChaveSaiComoAntes()
    {
        const ReportData semChave = pedido(QString(), QVariant::fromValue(Decimal::fromCents(10000)));
        // "123" is not a valid key of any type, so it must print the same as no key at all.
        const ReportData chaveInvalida = pedido(QStringLiteral("123"), QVariant::fromValue(Decimal::fromCents(10000)));
        for (const ReportData* d : {&semChave, &chaveInvalida}) {
            QCOMPARE(d->find(QStringLiteral("Pix"))->value(0, QStringLiteral("PAYLOAD")).toString(), QString());
            const ReportDocument doc = ReportRenderer(PedidoImpressao::definicaoPadrao(), *d).prepare();
            // Only the first page is checked; the order has a single item.
            for (const ReportPrimitive& p : doc.pages.first().items) {
                QVERIFY(p.kind != ReportPrimitive::Kind::QrCode);
                QVERIFY(!p.text.contains(QStringLiteral("PIX")));
            }
        }
        const QString pdf = pdfDoPedido(semChave, QStringLiteral("pedido_sem_pix"));
        // With no key, zbarimg finds nothing, so the list is empty.
        QCOMPARE(lerQr(pdf, QStringLiteral("pedido_sem_pix")), QStringList());
        // An order of zero prints without a code too.
        QCOMPARE(pedido(QStringLiteral("a@b.com"), QVariant::fromValue(Decimal()))
                     .find(QStringLiteral("Pix"))->value(0, QStringLiteral("PAYLOAD")).toString(),
                 QString());
    }
};

QTEST_MAIN(TestPix)
#include "tst_pix.moc"
