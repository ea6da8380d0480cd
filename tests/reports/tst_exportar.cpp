// "Exportar" of the sales reports, read back: the CSV parsed (BOM, ";",
// comma decimals, quoting, the total), the XLSX unzipped and its sheet XML
// checked (money as numbers in a currency format, dates as dates), the
// proposed name, a cancelled choice and a file that cannot be written.

#include "session/Tdm.h"
#include "reports/TfrmRelVendasCliente.h"
#include "reports/TfrmRelVendasMensal.h"
#include "tests/reports/RelatorioFixtures.h"
#include "tests/support/GuiDriver.h"
#include "ui/MessageService.h"

#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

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
};

QTEST_MAIN(TestExportar)
#include "tst_exportar.moc"
