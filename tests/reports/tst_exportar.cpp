// "Exportar" of the sales reports, read back: the CSV parsed (BOM, ";",
// comma decimals, quoting, the total), the XLSX unzipped and its sheet XML
// checked (money as numbers in a currency format, dates as dates), the
// proposed name, a cancelled choice and a file that cannot be written.
// The XLSX writer also on its own, under a Brazilian C locale: numbers with a
// decimal point, values a sheet cannot hold refused with their cell, dates
// outside the sheet's calendar, and the file's permissions.

#include "session/Tdm.h"
#include "reports/TfrmRelVendasCliente.h"
#include "reports/TfrmRelVendasMensal.h"
#include "reports/ExportTabela.h"
#include "tests/reports/RelatorioFixtures.h"
#include "tests/support/GuiDriver.h"
#include "ui/MessageService.h"

#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <clocale>
#include <memory>
#include <sys/stat.h>

using namespace fixtures;

namespace {

const QDate Hoje(2026, 12, 13);

// Two emitted orders in December 2026, one of a customer whose names carry
// a separator, quotes and a leading "=".
void vendas(TestSession& s)
{
    cliente(s, 1, QStringLiteral("ANA; \"A RAINHA\""), QStringLiteral("11"), QStringLiteral("99876-5432"),
            QStringLiteral("=HYPERLINK(\"x\")"));
    cliente(s, 2, QStringLiteral("BRUNO ÇÃO"));
    pedido(s, 10, 1, "1234.50", QDate(2026, 11, 30), QDate(2026, 12, 31));
    pedido(s, 11, 2, "0.05", QDate(2026, 12, 5), QDate(2026, 12, 5));
}

template <typename Tela>
std::unique_ptr<Tela> abrir()
{
    auto frm = std::make_unique<Tela>();
    frm->show();
    QApplication::processEvents();
    return frm;
}

// Splits a CSV line on ";" outside quotes, undoing the doubled quotes.
QStringList campos(const QString& linha)
{
    QStringList out;
    QString atual;
    bool aspas = false;
    for (int i = 0; i < linha.size(); ++i) {
        const QChar ch = linha.at(i);
        if (aspas) {
            if (ch == QLatin1Char('"') && i + 1 < linha.size() && linha.at(i + 1) == QLatin1Char('"')) {
                atual += ch;
                ++i;
            } else if (ch == QLatin1Char('"')) {
                aspas = false;
            } else {
                atual += ch;
            }
        } else if (ch == QLatin1Char('"')) {
            aspas = true;
        } else if (ch == QLatin1Char(';')) {
            out << atual;
            atual.clear();
        } else {
            atual += ch;
        }
    }
    out << atual;
    return out;
}

QByteArray doZip(const QString& arquivo, const QString& membro)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), arquivo, membro});
    if (!unzip.waitForFinished(20000) || unzip.exitCode() != 0)
        return {};
    return unzip.readAllStandardOutput();
}

// The workstation of a Brazilian user: the C library and Qt both in pt_BR
// (printf writes "270,9"), whatever locale the suite was started in.
class LocaleBrasileiro {
public:
    LocaleBrasileiro() : m_anterior(QString::fromLatin1(std::setlocale(LC_ALL, nullptr)))
    {
        m_ok = std::setlocale(LC_ALL, "pt_BR.UTF-8") != nullptr;
        pinTestLocale();
    }
    ~LocaleBrasileiro() { std::setlocale(LC_ALL, m_anterior.toLatin1().constData()); }
    bool ok() const { return m_ok; }

private:
    QString m_anterior;
    bool m_ok = false;
};

// A sheet of one text, one money and one date column (row 1 holds the titles).
TabelaExportada tabela(const QVector<QVector<QVariant>>& linhas, Decimal total = {})
{
    TabelaExportada t;
    t.nomePlanilha = QStringLiteral("TESTE");
    t.colunas = {{QStringLiteral("NOME"), ColunaExportada::Tipo::Texto},
                 {QStringLiteral("VALOR"), ColunaExportada::Tipo::Moeda},
                 {QStringLiteral("DATA"), ColunaExportada::Tipo::Data},
                 {QStringLiteral("QTDE"), ColunaExportada::Tipo::Numero},
                 {QStringLiteral("CÓD."), ColunaExportada::Tipo::Inteiro}};
    t.linhas = linhas;
    t.colunaTotal = 1;
    t.total = total;
    return t;
}

QVariant reais(qint64 centavos)
{
    return QVariant::fromValue(Decimal::fromCents(centavos));
}

// The value of one cell as the sheet XML holds it: <v>…</v> of a number, or the shared text.
QString celula(const QString& arquivo, const QString& nome)
{
    const QString folha = QString::fromUtf8(doZip(arquivo, QStringLiteral("xl/worksheets/sheet1.xml")));
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("<c r=\"%1\"( s=\"\\d+\")?( t=\"(\\w+)\")?><v>([^<]*)</v></c>").arg(nome))
            .match(folha);
    if (!m.hasMatch())
        return QStringLiteral("<vazia>");
    if (m.captured(3) != QLatin1String("s"))
        return m.captured(4);
    const QString textos = QString::fromUtf8(doZip(arquivo, QStringLiteral("xl/sharedStrings.xml")));
    QStringList todos;
    QRegularExpressionMatchIterator it = QRegularExpression(QStringLiteral("<t[^>]*>([^<]*)</t>")).globalMatch(textos);
    while (it.hasNext())
        todos << it.next().captured(1);
    return QStringLiteral("texto:") + todos.value(m.captured(4).toInt());
}

} // namespace

class TestExportar : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void csvOpensInABrazilianSpreadsheet()
    {
        TestSession s(QDateTime(Hoje, QTime(9, 0)));
        vendas(s);
        RecordingMessageService msg;
        QTemporaryDir pasta;
        auto frm = abrir<TfrmRelVendasMensal>();
        QString proposto;
        frm->escolherArquivo = [&](const QString& nome) {
            proposto = nome;
            return pasta.filePath(QStringLiteral("vendas.csv"));
        };
        gui::click(gui::child<QPushButton>(frm.get(), "btnExportar"));
        QCOMPARE(proposto, QStringLiteral("vendas-mensal-2026-12.xlsx"));
        QCOMPARE(msg.shown().size(), 1);
        QCOMPARE(msg.shown().first().kind, MessageService::Kind::Information);

        QFile f(pasta.filePath(QStringLiteral("vendas.csv")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        QStringList linhas = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"));
        QCOMPARE(linhas.takeLast(), QString()); // ends with a line break
        QCOMPARE(linhas.size(), 4);
        QCOMPARE(campos(linhas[0]), (QStringList{"DATA", "DATA EMISSÃO", "Nº PEDIDO", "COND. PAGTO", "#", "FANTASIA",
                                                 "RAZÃO SOCIAL", "TELEFONE", "R$ VALOR TOTAL"}));
        QCOMPARE(campos(linhas[1]), (QStringList{"05/12/2026", "05/12/2026", "11", "30/60", "2", "BRUNO ÇÃO",
                                                 "BRUNO ÇÃO LTDA", "", "0,05"}));
        QCOMPARE(campos(linhas[2]), (QStringList{"30/11/2026", "31/12/2026", "10", "30/60", "1", "ANA; \"A RAINHA\"",
                                                 "'=HYPERLINK(\"x\")", "(11)99876-5432", "1234,50"}));
        QCOMPARE(campos(linhas[3]), (QStringList{"", "", "", "", "", "", "", "TOTAL", "1234,55"}));
    }

    void xlsxKeepsNumbersAndDates()
    {
        TestSession s(QDateTime(Hoje, QTime(9, 0)));
        vendas(s);
        RecordingMessageService msg;
        QTemporaryDir pasta;
        const QString caminho = pasta.filePath(QStringLiteral("vendas-cliente-2026-12.xlsx"));
        auto frm = abrir<TfrmRelVendasCliente>();
        frm->escolherArquivo = [&](const QString&) { return caminho; };
        gui::click(gui::child<QPushButton>(frm.get(), "btnExportar"));
        QCOMPARE(msg.shown().size(), 1);

        const QString folha = QString::fromUtf8(doZip(caminho, QStringLiteral("xl/worksheets/sheet1.xml")));
        const QString textos = QString::fromUtf8(doZip(caminho, QStringLiteral("xl/sharedStrings.xml")))
                                   .replace(QStringLiteral("&quot;"), QStringLiteral("\""));
        const QString estilos = QString::fromUtf8(doZip(caminho, QStringLiteral("xl/styles.xml")));
        const QString livro = QString::fromUtf8(doZip(caminho, QStringLiteral("xl/workbook.xml")));
        QVERIFY2(!folha.isEmpty(), "the sheet is in the file");
        QVERIFY(livro.contains(QStringLiteral("name=\"VENDAS POR CLIENTE\"")));
        for (const char* t : {"CÓD. CLIENTE", "VALOR TOTAL", "BRUNO ÇÃO", "TOTAL", "=HYPERLINK(\"x\")",
                              "ANA; \"A RAINHA\""})
            QVERIFY2(textos.contains(QString::fromUtf8(t)), t);
        // Money as numbers: the two totals, the zero of customers without sales and the grand total.
        for (const char* v : {"<v>1234.5</v>", "<v>0.05</v>", "<v>1234.55</v>"})
            QVERIFY2(folha.contains(QLatin1String(v)), v);
        QVERIFY(estilos.contains(QStringLiteral("formatCode=\"&quot;R$&quot; #,##0.00\"")));
        // The grand total sits in row 4 under "VALOR TOTAL" (column E).
        QVERIFY(folha.contains(QRegularExpression(QStringLiteral("<c r=\"E4\" s=\"\\d+\"><v>1234.55</v></c>"))));
    }

    void xlsxWritesDatesAsDates()
    {
        TestSession s(QDateTime(Hoje, QTime(9, 0)));
        vendas(s);
        RecordingMessageService msg;
        QTemporaryDir pasta;
        const QString caminho = pasta.filePath(QStringLiteral("mensal.xlsx"));
        auto frm = abrir<TfrmRelVendasMensal>();
        frm->escolherArquivo = [&](const QString&) { return caminho; };
        gui::click(gui::child<QPushButton>(frm.get(), "btnExportar"));
        const QString folha = QString::fromUtf8(doZip(caminho, QStringLiteral("xl/worksheets/sheet1.xml")));
        const QString estilos = QString::fromUtf8(doZip(caminho, QStringLiteral("xl/styles.xml")));
        // 31/12/2026 is day 46387 of the spreadsheet calendar.
        const qint64 serial = QDate(1899, 12, 30).daysTo(QDate(2026, 12, 31));
        QVERIFY(folha.contains(QRegularExpression(QStringLiteral("<c r=\"B3\" s=\"\\d+\"><v>%1</v></c>").arg(serial))));
        QVERIFY(estilos.contains(QStringLiteral("formatCode=\"dd/mm/yyyy\"")));
        QVERIFY(folha.contains(QStringLiteral("<c r=\"C3\"><v>10</v></c>")));
    }

    void cancelledOrFailedExport()
    {
        TestSession s(QDateTime(Hoje, QTime(9, 0)));
        vendas(s);
        RecordingMessageService msg;
        auto frm = abrir<TfrmRelVendasMensal>();
        frm->escolherArquivo = [](const QString&) { return QString(); };
        gui::click(gui::child<QPushButton>(frm.get(), "btnExportar"));
        QVERIFY(msg.shown().isEmpty());

        for (const char* nome : {"/pasta-que-nao-existe/x.csv", "/pasta-que-nao-existe/x.xlsx"}) {
            msg.clear();
            frm->escolherArquivo = [nome](const QString&) { return QString::fromLatin1(nome); };
            gui::click(gui::child<QPushButton>(frm.get(), "btnExportar"));
            QCOMPARE(msg.shown().size(), 1);
            QVERIFY2(msg.lastText().startsWith(QStringLiteral("Erro ao exportar o relatório: ")), qPrintable(msg.lastText()));
            QVERIFY(!QFile::exists(QString::fromLatin1(nome)));
        }
        QCOMPARE(frm->cdsVendas->rowCount(), 2); // the report stays as it was
    }

    // What LibreOffice reads is what the report shows, on a pt_BR workstation.
    void xlsxNumbersDoNotFollowTheLocale()
    {
        LocaleBrasileiro pt;
        QVERIFY2(pt.ok(), "the pt_BR.UTF-8 locale is needed (scripts/common.sh installs it)");
        char amostra[16];
        std::snprintf(amostra, sizeof amostra, "%.1f", 270.9);
        QCOMPARE(QString::fromLatin1(amostra), QStringLiteral("270,9")); // the trap is armed

        QTemporaryDir pasta;
        const QString caminho = pasta.filePath(QStringLiteral("vendas.xlsx"));
        exportarXlsx(tabela({{QStringLiteral("ANA"), reais(27090), QDate(2026, 12, 5), reais(250), 7},
                             {QStringLiteral("BIA"), reais(8000), QDate(2026, 12, 6), reais(1), 8},
                             {QStringLiteral("CAIO"), reais(35090), QVariant(), reais(-1999), 9}},
                            Decimal::fromCents(70180)),
                     caminho);
        QCOMPARE(celula(caminho, QStringLiteral("B2")), QStringLiteral("270.9"));
        QCOMPARE(celula(caminho, QStringLiteral("B3")), QStringLiteral("80"));
        QCOMPARE(celula(caminho, QStringLiteral("B4")), QStringLiteral("350.9"));
        QCOMPARE(celula(caminho, QStringLiteral("D2")), QStringLiteral("2.5"));
        QCOMPARE(celula(caminho, QStringLiteral("D3")), QStringLiteral("0.01"));
        QCOMPARE(celula(caminho, QStringLiteral("D4")), QStringLiteral("-19.99"));
        QCOMPARE(celula(caminho, QStringLiteral("B5")), QStringLiteral("701.8")); // the total
        QCOMPARE(celula(caminho, QStringLiteral("C2")), QString::number(QDate(1899, 12, 30).daysTo(QDate(2026, 12, 5))));
        // Column widths are numbers of the file too.
        const QString folha = QString::fromUtf8(doZip(caminho, QStringLiteral("xl/worksheets/sheet1.xml")));
        const QRegularExpression largura(QStringLiteral("width=\"([^\"]*)\""));
        QRegularExpressionMatchIterator it = largura.globalMatch(folha);
        int larguras = 0;
        for (; it.hasNext(); ++larguras) {
            const QString w = it.next().captured(1);
            QVERIFY2(QRegularExpression(QStringLiteral("^\\d+(\\.\\d+)?$")).match(w).hasMatch(), qPrintable(w));
        }
        QCOMPARE(larguras, 5);
        QVERIFY2(!folha.contains(QRegularExpression(QStringLiteral("<v>-?\\d+,"))), qPrintable(folha));
    }

    // Each value reaches the sheet whole, or the export stops naming the cell and leaves no file.
    void xlsxKeepsEachValueWholeOrRefuses_data()
    {
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<int>("coluna");
        QTest::addColumn<QString>("lido");     // the cell read back; empty when refused
        QTest::addColumn<QString>("mensagem"); // part of the refusal
        const QString longo(32767, QChar(u'Ç'));
        QTest::newRow("texto de 32.767") << QVariant(longo) << 0 << QStringLiteral("texto:") + longo << QString();
        QTest::newRow("texto de 32.768") << QVariant(longo + QLatin1Char('X')) << 0 << QString()
                                         << QStringLiteral("célula A3, o texto tem 32.768 caracteres");
        QTest::newRow("data de 1899") << QVariant(QDate(1899, 12, 31)) << 2 << QStringLiteral("texto:31/12/1899") << QString();
        QTest::newRow("data de 1500") << QVariant(QDate(1500, 4, 22)) << 2 << QStringLiteral("texto:22/04/1500") << QString();
        QTest::newRow("primeiro dia de 1900") << QVariant(QDate(1900, 1, 1)) << 2 << QStringLiteral("1") << QString();
        QTest::newRow("data depois de 9999") << QVariant(QDate(10000, 1, 1)) << 2 << QStringLiteral("texto:01/01/10000") << QString();
        QTest::newRow("R$ 9.999.999.999.999,99") << reais(999999999999999) << 1 << QStringLiteral("9999999999999.99") << QString();
        QTest::newRow("R$ 10.000.000.000.000,01") << reais(1000000000000001) << 1 << QString()
                                                  << QStringLiteral("célula B3, o valor 10.000.000.000.000,01 tem mais algarismos");
        QTest::newRow("R$ 1 quatrilhão redondo") << reais(100000000000000000) << 1 << QStringLiteral("1000000000000000") << QString();
        QTest::newRow("2^53 centavos") << reais(9007199254740992LL) << 1 << QString()
                                       << QStringLiteral("célula B3, o valor 90.071.992.547.409,92");
        QTest::newRow("2^53 + 1 centavos") << reais(9007199254740993LL) << 3 << QString() << QStringLiteral("célula D3");
        QTest::newRow("o maior valor") << reais(Decimal::maxCents) << 1 << QString() << QStringLiteral("célula B3");
        QTest::newRow("o menor valor") << reais(-Decimal::maxCents) << 1 << QString() << QStringLiteral("célula B3");
        QTest::newRow("código de 2^53 + 1") << QVariant(qint64(9007199254740993LL)) << 4 << QString()
                                           << QStringLiteral("célula E3, o valor 9007199254740993");
        QTest::newRow("código de 2^31") << QVariant(qint64(2147483648LL)) << 4 << QStringLiteral("2147483648") << QString();
    }
    void xlsxKeepsEachValueWholeOrRefuses()
    {
        QFETCH(QVariant, valor);
        QFETCH(int, coluna);
        QFETCH(QString, lido);
        QFETCH(QString, mensagem);
        pinTestLocale();
        QTemporaryDir pasta;
        const QString caminho = pasta.filePath(QStringLiteral("limites.xlsx"));
        QVector<QVariant> linha{QStringLiteral("X"), reais(100), QDate(2026, 1, 2), reais(100), 1};
        linha[coluna] = valor;
        try {
            exportarXlsx(tabela({{QStringLiteral("ANTES"), reais(1), QDate(2026, 1, 1), reais(1), 1}, linha}), caminho);
            QVERIFY2(!lido.isEmpty(), "exported although the value does not fit");
            const QString escrito = celula(caminho, QStringLiteral("%1%2").arg(QChar(u'A' + coluna)).arg(3));
            if (lido.startsWith(QLatin1String("texto:")) || lido == QLatin1String("1"))
                QCOMPARE(escrito, lido);
            else // a reader takes the number to the same binary value as the exact figure
                QCOMPARE(escrito.toDouble(), lido.toDouble());
        } catch (const std::runtime_error& e) {
            const QString texto = QString::fromUtf8(e.what());
            QVERIFY2(lido.isEmpty(), qPrintable(texto));
            QVERIFY2(texto.contains(mensagem), qPrintable(texto));
            QVERIFY2(texto.contains(QStringLiteral("CSV")), qPrintable(texto));
            QVERIFY(!QFile::exists(caminho));
            QCOMPARE(QDir(pasta.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        }
    }

    // A total beyond what a sheet number holds is refused too, and an older file of that name stays.
    void xlsxRefusedTotalKeepsTheOldFile()
    {
        pinTestLocale();
        QTemporaryDir pasta;
        const QString caminho = pasta.filePath(QStringLiteral("total.xlsx"));
        QFile antigo(caminho);
        QVERIFY(antigo.open(QIODevice::WriteOnly));
        antigo.write("planilha anterior");
        antigo.close();
        try {
            exportarXlsx(tabela({{QStringLiteral("A"), reais(1), QDate(2026, 1, 1), reais(1), 1}},
                                Decimal::fromCents(Decimal::maxCents)),
                         caminho);
            QFAIL("exported");
        } catch (const std::runtime_error& e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains(QStringLiteral("célula B3")), e.what());
        }
        QVERIFY(antigo.open(QIODevice::ReadOnly));
        QCOMPARE(antigo.readAll(), QByteArray("planilha anterior"));
    }

    // Both exports create their file as any new file of the user (the umask decides), so
    // others sharing the folder can open it when the user's settings allow.
    void exportedFilesGetTheUsualPermissions_data()
    {
        QTest::addColumn<int>("mascara");
        QTest::addColumn<int>("modo");
        QTest::newRow("022") << 022 << 0644;
        QTest::newRow("027") << 027 << 0640;
        QTest::newRow("002") << 002 << 0664;
    }
    void exportedFilesGetTheUsualPermissions()
    {
        QFETCH(int, mascara);
        QFETCH(int, modo);
        pinTestLocale();
        QTemporaryDir pasta;
        const mode_t anterior = umask(mode_t(mascara));
        const TabelaExportada t = tabela({{QStringLiteral("A"), reais(1), QDate(2026, 1, 1), reais(1), 1}});
        for (const char* nome : {"p.xlsx", "p.csv"}) {
            const QString caminho = pasta.filePath(QString::fromLatin1(nome));
            try {
                exportarTabela(t, caminho);
            } catch (const std::runtime_error& e) {
                umask(anterior);
                QFAIL(e.what());
            }
            struct stat info {};
            QCOMPARE(::stat(QFile::encodeName(caminho).constData(), &info), 0);
            QCOMPARE(int(info.st_mode & 0777), modo);
        }
        umask(anterior);
    }
};

QTEST_MAIN(TestExportar)
#include "tst_exportar.moc"
