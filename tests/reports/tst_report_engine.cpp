// The report engine without a database: reading templates (and telling the
// line of a fault), the texts' expressions and value formats, laying the
// quote out over pages, the generic list report, and PDFs read back.

#include "data/Decimal.h"
#include "report/ReportDataSet.h"
#include "report/ReportDocument.h"
#include "report/ReportExpression.h"
#include "report/ReportRenderer.h"
#include "report/ReportTable.h"
#include "report/ReportTemplateReader.h"
#include "sales/PedidoImpressao.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QVariant money(qint64 cents)
{
    return QVariant::fromValue(Decimal::fromCents(cents));
}

// The datasets of the quote, with `items` items.
ReportData quoteData(int items, const QString& obs = QStringLiteral("ENTREGAR NA RECEPCAO"))
{
    auto pedido = std::make_shared<TableReportDataSet>(
        QStringList{"ID", "ID_CLIENTE", "VALOR", "DATA", "CONDPAGTO", "OBS", "EMITIDO"});
    qint64 total = 0;
    auto itens = std::make_shared<TableReportDataSet>(
        QStringList{"ID", "ID_PRODUTO", "ID_PEDIDO", "DESCRICAO", "VALORUNIT", "QTDE", "VALORTOTAL", "EMITIDO"});
    for (int i = 1; i <= items; ++i) {
        const qint64 unit = 1000 + i * 7;
        total += unit * 2;
        itens->addRow({i, 100 + i, 7, QStringLiteral("SERVIÇO Nº %1 ÇÃ").arg(i), money(unit), money(200), money(unit * 2),
                       QStringLiteral("F         ")});
    }
    pedido->addRow({7, 1, money(total), QDate(2026, 12, 13), QStringLiteral("30/60"), obs, QStringLiteral("F")});
    auto cliente = std::make_shared<TableReportDataSet>(
        QStringList{"ID", "FANTASIA", "DDD", "TELEFONE", "ENDERECO", "NUMERO", "CNPJ"});
    cliente->addRow({1, QStringLiteral("ANA CABELOS"), QStringLiteral("11"), QStringLiteral("99876-5432"),
                     QStringLiteral("RUA DAS FLORES"), QStringLiteral("120"), QStringLiteral("12345678000199")});
    auto empresa = std::make_shared<TableReportDataSet>(
        QStringList{"ID", "FANTASIA", "RAZAOSOCIAL", "DDD", "TELEFONE", "ENDERECO", "NUMERO", "CIDADE"});
    empresa->addRow({1, QStringLiteral("SALÃO BELEZA"), QStringLiteral("BELEZA LTDA"), QStringLiteral("11"),
                     QStringLiteral("3333-4444"), QStringLiteral("AV. PAULISTA"), QStringLiteral("1000"),
                     QStringLiteral("SÃO PAULO")});
    empresa->addRow({2, QStringLiteral("OUTRA EMPRESA"), QStringLiteral("OUTRA LTDA"), QStringLiteral("21"),
                     QStringLiteral("2222-1111"), QStringLiteral("RUA B"), QStringLiteral("2"), QStringLiteral("RIO")});
    ReportData data;
    data.add(QStringLiteral("Pedido"), pedido);
    data.add(QStringLiteral("ItensPedido"), itens);
    data.add(QStringLiteral("Cliente"), cliente);
    data.add(QStringLiteral("Empresa"), empresa);
    // A company without a PIX key: the order prints without the code.
    auto pix = std::make_shared<TableReportDataSet>(QStringList{"CHAMADA", "PAYLOAD", "COPIA_E_COLA"});
    pix->addRow({QString(), QString(), QString()});
    data.add(QStringLiteral("Pix"), pix);
    return data;
}

QStringList pageTexts(const ReportPage& page)
{
    QStringList texts;
    for (const ReportPrimitive& p : page.items)
        if (p.kind == ReportPrimitive::Kind::Text)
            texts << p.text;
    return texts;
}

// The quote's customer with another address and phone (empty texts for none).
void setCustomerAddress(ReportData& data, const QString& endereco, const QString& numero,
                        const QString& ddd = QStringLiteral("11"), const QString& telefone = QStringLiteral("99876-5432"))
{
    auto cliente = std::make_shared<TableReportDataSet>(QStringList{"ID", "FANTASIA", "DDD", "TELEFONE", "ENDERECO", "NUMERO"});
    cliente->addRow({1, QStringLiteral("ANA CABELOS"), ddd, telefone, endereco, numero});
    data.add(QStringLiteral("Cliente"), cliente);
}

// The text printed at a place of the first page (empty: none there).
QString textAt(const ReportDocument& doc, double top, double left)
{
    for (const ReportPrimitive& p : doc.pages[0].items)
        if (p.kind == ReportPrimitive::Kind::Text && qFuzzyCompare(p.rect.top(), top) && qFuzzyCompare(p.rect.left(), left))
            return p.text;
    return {};
}

// Every text of a column (by its left edge, and width when given) over all pages, in order.
QStringList columnTexts(const ReportDocument& doc, double left, double width = 0)
{
    QStringList texts;
    for (const ReportPage& page : doc.pages)
        for (const ReportPrimitive& p : page.items)
            if (p.kind == ReportPrimitive::Kind::Text && std::abs(p.rect.left() - left) < 0.01 &&
                (width == 0 || std::abs(p.rect.width() - width) < 0.01))
                texts << p.text;
    return texts;
}

// Nothing is drawn below the page footer's top (A4, 10 mm margins, 16 mm footer) but the footer.
bool withinTheBody(const ReportDocument& doc)
{
    for (const ReportPage& page : doc.pages)
        for (const ReportPrimitive& p : page.items) {
            const double bottom = p.kind == ReportPrimitive::Kind::Line ? std::max(p.line.y1(), p.line.y2()) : p.rect.bottom();
            if (bottom > 297 - 10 - 16 + 0.001 && !p.text.startsWith(QStringLiteral("Página")))
                return false;
        }
    return true;
}

// The PDF's text as pdftotext reads it, in columns (`layout`) or in reading order.
QString pdfText(const QString& pdf, bool layout = true)
{
    QProcess p;
    QStringList args{pdf, QStringLiteral("-")};
    if (layout)
        args.prepend(QStringLiteral("-layout"));
    p.start(QStringLiteral("pdftotext"), args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QStringLiteral("<pdftotext falhou: %1>").arg(QString::fromUtf8(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

class TestReportEngine : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(),
                 "pdftotext (poppler-utils) is needed to read PDFs back");
    }

    void malformedTemplates_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("fragment");
        const QByteArray band = "band detail dataset=Itens height=6\n";
        QTest::newRow("unknown statement") << QByteArray("report X\n\nbanda detail height=6\n") << 3 << "instrução desconhecida";
        QTest::newRow("item before band") << QByteArray("# c\ntext x=0 y=0 w=1 h=1 | A\n") << 2 << "antes de qualquer faixa";
        QTest::newRow("letters in a number") << band + "text x=1O y=0 w=1 h=1 | A\n" << 2 << "\"x\" deve ser um número";
        QTest::newRow("missing size") << band + "frame x=1 y=0 h=1\n" << 2 << "falta o atributo \"w\"";
        QTest::newRow("text without bar") << band + "text x=1 y=0 w=1 h=1 bold\n" << 2 << "falta o texto";
        QTest::newRow("unknown attribute") << band + "line x1=0 y1=0 x2=1 y2=1 color=red\n" << 2 << "atributo desconhecido \"color\"";
        QTest::newRow("bad alignment") << band + "text x=1 y=0 w=1 h=1 align=middle | A\n" << 2 << "alinhamento desconhecido";
        QTest::newRow("band twice") << band + band << 2 << "repetida";
        QTest::newRow("unknown band") << QByteArray("band header height=5\n") << 1 << "tipo de faixa desconhecido";
        QTest::newRow("child first") << QByteArray("band child height=5\n") << 1 << "depois da faixa \"master\"";
        QTest::newRow("detail without data") << QByteArray("band detail height=5\n") << 1 << "precisa de dataset";
        QTest::newRow("open quote") << QByteArray("band master dataset=P height=5\ntext x=0 y=0 w=1 h=1 font=\"Arial | A\n") << 2 << "aspas";
        QTest::newRow("not utf-8") << QByteArray("report X\nband master height=5\ntext x=0 y=0 w=1 h=1 | OR\xC7" "AMENTO\n") << 3 << "UTF-8";
        QTest::newRow("no band") << QByteArray("report X\npage size=A4\n") << 2 << "nenhuma faixa";
        QTest::newRow("bad paper") << QByteArray("page size=A7\n") << 1 << "tamanho de página";
        QTest::newRow("three margins") << QByteArray("page margins=10,10,10\n") << 1 << "quatro números";
        QTest::newRow("binary file") << QByteArray("\x00\x01\x02\x03\xFF\xFE", 6) << 1 << "UTF-8";
        // Numbers that are no measure: not a number, infinite, comma decimals, hexadecimal, negative.
        QTest::newRow("height nan") << QByteArray("report X\nband detail dataset=Itens height=nan\n") << 2 << "\"height\" fora do intervalo";
        QTest::newRow("height NaN") << QByteArray("band detail dataset=Itens height=NaN\n") << 1 << "\"height\" fora do intervalo";
        QTest::newRow("height inf") << QByteArray("band detail dataset=Itens height=inf\n") << 1 << "\"height\"";
        QTest::newRow("margins nan") << QByteArray("page margins=10,nan,10,10\n") << 1 << "margens";
        QTest::newRow("margins all nan") << QByteArray("page margins=nan,nan,nan,nan\n") << 1 << "margens";
        QTest::newRow("width nan") << band + "frame x=1 y=0 w=nan h=1\n" << 2 << "\"w\" fora do intervalo";
        QTest::newRow("x -nan") << band + "text x=-nan y=0 w=1 h=1 | A\n" << 2 << "\"x\"";
        QTest::newRow("line nan") << band + "line x1=0 y1=nan x2=1 y2=1\n" << 2 << "\"y1\" fora do intervalo";
        QTest::newRow("line width nan") << band + "line x1=0 y1=0 x2=1 y2=1 width=nan\n" << 2 << "\"width\" fora do intervalo";
        QTest::newRow("font size nan") << band + "text x=1 y=0 w=1 h=1 size=nan | A\n" << 2 << "\"size\" fora do intervalo";
        QTest::newRow("border nan") << band + "text x=1 y=0 w=1 h=1 border=nan | A\n" << 2 << "\"border\" fora do intervalo";
        QTest::newRow("font size inf") << band + "text x=1 y=0 w=1 h=1 size=inf | A\n" << 2 << "\"size\"";
        QTest::newRow("comma decimal") << band + "text x=6,5 y=0 w=1 h=1 | A\n" << 2 << "\"x\" deve ser um número";
        QTest::newRow("hexadecimal") << band + "text x=0x10 y=0 w=1 h=1 | A\n" << 2 << "\"x\" deve ser um número";
        QTest::newRow("negative width") << band + "frame x=1 y=0 w=-1 h=1\n" << 2 << "\"w\" fora do intervalo";
    }
    void malformedTemplates()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, line);
        QFETCH(QString, fragment);
        try {
            ReportTemplateReader::parse(content);
            QFAIL("accepted");
        } catch (const ReportError& e) {
            QCOMPARE(e.line(), line);
            QVERIFY2(e.message().contains(fragment), qPrintable(e.message()));
        }
    }

    void templateReadsEveryPiece()
    {
        const ReportDefinition def = ReportTemplateReader::parse(
            "\xEF\xBB\xBF# comment\r\nreport Lista\r\npage size=A4 orientation=landscape margins=5,6,7,8\n"
            "band master dataset=P height=6\n"
            "text x=1.5 y=2 w=30 h=6 font=\"Courier New\" size=12 bold italic align=right valign=top border=1 grow stretch | A | B\\nC \\\\ [P.\"X\"]\n"
            "line x1=0 y1=0 x2=0 y2=6 width=0.25 stretch\nframe x=0 y=0 w=10 h=5\n");
        QCOMPARE(def.name, QStringLiteral("Lista"));
        QCOMPARE(def.orientation, QPageLayout::Landscape);
        QCOMPARE(def.margins, QMarginsF(5, 6, 7, 8));
        QCOMPARE(def.bands.size(), 1);
        const ReportItem& t = def.bands[0].items[0];
        QCOMPARE(t.rect, QRectF(1.5, 2, 30, 6));
        QCOMPARE(t.font.family, QStringLiteral("Courier New"));
        QVERIFY(t.font.bold && t.font.italic && t.grow && t.stretch);
        QCOMPARE(t.align, Qt::AlignRight | Qt::AlignTop);
        QCOMPARE(t.text, QStringLiteral("A | B\nC \\ [P.\"X\"]"));
        QCOMPARE(t.sourceLine, 5);
        QCOMPARE(def.bands[0].items[1].line, QLineF(0, 0, 0, 6));
        QCOMPARE(def.bands[0].items[1].lineWidth, 0.25);
        QCOMPARE(def.bands[0].items[2].border, 1.0);
    }

    void expressions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("skipEmpty");
        QTest::newRow("money") << "R$ [P.\"VALOR\"]" << "R$ 1.234,56" << false;
        QTest::newRow("negative and big") << "[P.\"BIG\"]" << "-9.876.543.210,05" << false;
        QTest::newRow("date") << "[P.\"DATA\"]" << "05/08/2026" << false;
        QTest::newRow("fixed text trimmed") << "<[P.\"FLAG\"]>" << "<T>" << false;
        QTest::newRow("null") << "([P.\"NADA\"])" << "()" << false;
        QTest::newRow("integer") << "Nº [P.\"ID\"]" << "Nº 42" << false;
        QTest::newRow("brackets that are no field") << "[P] [P.X] [.\"A\"] [P.\"\"] [" << "[P] [P.X] [.\"A\"] [P.\"\"] [" << false;
        QTest::newRow("page") << "Página [Page#] de [TotalPages#]" << QStringLiteral("Página 3 de ") + ReportExpression::totalPagesMarker() << false;
        // skipempty: a separator stands only between two values that are there.
        QTest::newRow("skip: all there") << "[P.\"ID\"], [P.\"FLAG\"] - [P.\"DATA\"]" << "42, T - 05/08/2026" << true;
        QTest::newRow("skip: first empty") << "[P.\"NADA\"], [P.\"ID\"] - [P.\"DATA\"]" << "42 - 05/08/2026" << true;
        QTest::newRow("skip: middle empty") << "[P.\"ID\"], [P.\"NADA\"] - [P.\"DATA\"]" << "42 - 05/08/2026" << true;
        QTest::newRow("skip: last empty") << "[P.\"ID\"], [P.\"NADA\"]" << "42" << true;
        QTest::newRow("skip: all empty") << "[P.\"NADA\"], [P.\"VAZIO\"]" << "" << true;
        QTest::newRow("skip: blanks are empty") << "[P.\"BRANCOS\"], [P.\"ID\"]" << "42" << true;
        QTest::newRow("skip: text around stays") << "End.: [P.\"NADA\"], [P.\"ID\"]." << "End.: 42." << true;
        QTest::newRow("no skip: the comma stays") << "[P.\"NADA\"], [P.\"VAZIO\"]" << ", " << false;
        // skipempty: brackets right around a value go with it.
        QTest::newRow("skip: brackets, all there") << "([P.\"ID\"]) - [P.\"FLAG\"]" << "(42) - T" << true;
        QTest::newRow("skip: brackets, bracketed empty") << "([P.\"NADA\"]) - [P.\"FLAG\"]" << "T" << true;
        QTest::newRow("skip: brackets, other empty") << "([P.\"ID\"]) - [P.\"NADA\"]" << "(42)" << true;
        QTest::newRow("skip: brackets, all empty") << "([P.\"NADA\"]) - [P.\"BRANCOS\"]" << "" << true;
        QTest::newRow("skip: brackets after a value") << "[P.\"ID\"] [[P.\"NADA\"]]" << "42" << true;
        QTest::newRow("skip: text and brackets") << "Tel.: ([P.\"NADA\"]) [P.\"ID\"]." << "Tel.: 42." << true;
        QTest::newRow("skip: only text") << "PRODUTOS" << "PRODUTOS" << true;
    }
    void expressions()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QFETCH(bool, skipEmpty);
        auto valueOf = [](const QString& ds, const QString& f) -> QVariant {
            if (ds != QLatin1String("P"))
                return {};
            if (f == QLatin1String("VALOR"))
                return money(123456);
            if (f == QLatin1String("BIG"))
                return money(-987654321005);
            if (f == QLatin1String("DATA"))
                return QDate(2026, 8, 5);
            if (f == QLatin1String("FLAG"))
                return QStringLiteral("T         ");
            if (f == QLatin1String("ID"))
                return 42;
            if (f == QLatin1String("VAZIO"))
                return QString();
            if (f == QLatin1String("BRANCOS"))
                return QStringLiteral("          ");
            return {};
        };
        QCOMPARE(ReportExpression::parse(text).evaluate(valueOf, 3, skipEmpty), expected);
    }

    // The definition the program holds and the file the build installs are the same layout.
    void shippedTemplateIsTheBuiltIn()
    {
        QFile installed(QCoreApplication::applicationDirPath() + QStringLiteral("/Report/Pedido.fr3"));
        QVERIFY2(installed.open(QIODevice::ReadOnly), qPrintable(installed.fileName()));
        PedidoImpressao::definicaoPadrao(); // loads the built-in resources
        QFile builtIn(QStringLiteral(":/reports/Report/Pedido.fr3"));
        QVERIFY(builtIn.open(QIODevice::ReadOnly));
        QCOMPARE(installed.readAll(), builtIn.readAll());
        const ReportDefinition def = PedidoImpressao::definicaoPadrao();
        QCOMPARE(def.pageSize, QPageSize::A4);
        QCOMPARE(def.orientation, QPageLayout::Portrait);
        QCOMPARE(def.margins, QMarginsF(10, 10, 10, 10));
        QVERIFY(def.band(ReportBand::Kind::Master) && def.band(ReportBand::Kind::Child));
        // The child band and the column heading under it take the 81 mm the first page always had.
        QCOMPARE(def.band(ReportBand::Kind::Child)->height, 73.0);
        QCOMPARE(def.band(ReportBand::Kind::DetailHeader)->height, 8.0);
        QCOMPARE(def.band(ReportBand::Kind::Detail)->height, 6.0);
        QCOMPARE(def.band(ReportBand::Kind::Summary)->height, 41.0);
        QCOMPARE(def.band(ReportBand::Kind::PageFooter)->height, 16.0);
        // The detail cells sit on the column rules 10, 27, 104, 131, 148, 180.
        QList<double> edges;
        for (const ReportItem& it : def.band(ReportBand::Kind::Detail)->items)
            edges << it.rect.left();
        edges << def.band(ReportBand::Kind::Detail)->items.last().rect.right();
        QCOMPARE(edges, (QList<double>{10, 27, 104, 131, 148, 180}));
    }

    void quoteOnOnePage()
    {
        const ReportDefinition def = PedidoImpressao::definicaoPadrao();
        const ReportData data = quoteData(3);
        const ReportDocument doc = ReportRenderer(def, data).prepare();
        QCOMPARE(doc.pages.size(), 1);
        const QStringList texts = pageTexts(doc.pages[0]);
        for (const char* t : {"ORÇAMENTO", "SALÃO BELEZA - BELEZA LTDA", "(11) - 3333-4444", "AV. PAULISTA, 1000 - SÃO PAULO",
                              "ANA CABELOS", "(11) - 99876-5432", "RUA DAS FLORES, 120", "30/60", "13/12/2026",
                              "SERVIÇO Nº 2 ÇÃ", "10,14", "2,00", "20,28", "ENTREGAR NA RECEPCAO", "60,84"})
            QVERIFY2(texts.contains(QString::fromUtf8(t)), t);
        // The first company only.
        QVERIFY(!texts.join(QLatin1Char(' ')).contains(QStringLiteral("OUTRA")));
    }

    // Items flow onto further pages, each printed once, in order, none below the footer.
    void quoteOverSeveralPages_data()
    {
        QTest::addColumn<int>("items");
        QTest::addColumn<int>("pages");
        QTest::newRow("60 items") << 60 << 2;
        QTest::newRow("200 items") << 200 << 6;
    }
    void quoteOverSeveralPages()
    {
        QFETCH(int, items);
        QFETCH(int, pages);
        const ReportDocument doc = ReportRenderer(PedidoImpressao::definicaoPadrao(), quoteData(items)).prepare();
        QCOMPARE(doc.pages.size(), pages);
        QVERIFY(withinTheBody(doc));
        QStringList seen;
        for (const ReportPage& page : doc.pages)
            for (const ReportPrimitive& p : page.items)
                if (p.text.startsWith(QStringLiteral("SERVIÇO")))
                    seen << p.text;
        QCOMPARE(seen.size(), items);
        for (int i = 0; i < items; ++i)
            QCOMPARE(seen[i], QStringLiteral("SERVIÇO Nº %1 ÇÃ").arg(i + 1));
        QVERIFY(pageTexts(doc.pages.last()).contains(QStringLiteral("VALOR TOTAL:")));
        QVERIFY(!pageTexts(doc.pages.first()).contains(QStringLiteral("VALOR TOTAL:")));
    }

    // A very long remark grows its box, stays within the page and moves to a page of its own if needed.
    void longRemarkStaysOnThePage()
    {
        const QString obs = QString(10000, QLatin1Char('X')) + QStringLiteral(" FIM");
        const ReportDocument doc = ReportRenderer(PedidoImpressao::definicaoPadrao(), quoteData(25, obs)).prepare();
        QVERIFY(withinTheBody(doc));
        // Every character of the remark is on paper: the OBS box (x = 10 + 10 mm, 110 mm wide).
        QString all = columnTexts(doc, 20, 110).join(QString());
        all.remove(QLatin1Char('\n'));
        all.remove(QLatin1Char(' '));
        QCOMPARE(all, QString(obs).remove(QLatin1Char(' ')));
    }

    // A remark longer than a page goes on over the next pages, every line once and in order;
    // the total stays with the last item.
    void remarkOverSeveralPages_data()
    {
        QTest::addColumn<int>("items");
        QTest::addColumn<int>("lines");
        QTest::newRow("76 short lines") << 3 << 76;
        QTest::newRow("300 lines after 40 items") << 40 << 300;
        QTest::newRow("lines from the page top") << 29 << 120;
    }
    void remarkOverSeveralPages()
    {
        QFETCH(int, items);
        QFETCH(int, lines);
        QStringList obs;
        for (int i = 1; i <= lines; ++i)
            obs << QStringLiteral("OBS LINHA %1 texto").arg(i);
        obs << QStringLiteral("OBS LINHA FIM-DO-TEXTO");
        const ReportDocument doc =
            ReportRenderer(PedidoImpressao::definicaoPadrao(), quoteData(items, obs.join(QLatin1Char('\n')))).prepare();
        QVERIFY(doc.pages.size() >= 2);
        QVERIFY(withinTheBody(doc));
        QStringList printed;
        int totalPage = -1, lastItemPage = -1;
        for (int p = 0; p < doc.pages.size(); ++p)
            for (const ReportPrimitive& item : doc.pages[p].items) {
                if (item.text.startsWith(QStringLiteral("OBS LINHA")))
                    printed << item.text.split(QLatin1Char('\n'));
                if (item.text == QStringLiteral("VALOR TOTAL:"))
                    totalPage = p;
                if (item.text == QStringLiteral("SERVIÇO Nº %1 ÇÃ").arg(items))
                    lastItemPage = p;
            }
        QCOMPARE(printed, obs);
        QCOMPARE(totalPage, lastItemPage);
        // Pages that only carry the remark have no column heading.
        QVERIFY(!pageTexts(doc.pages.last()).contains(QStringLiteral("DESCRIÇÃO")));
        // What the layout holds is what is drawn: every line read back from the PDF, the last one too.
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("obs.pdf"));
        writeReportPdf(doc, pdf);
        QStringList read;
        for (const QString& line : pdfText(pdf, false).split(QLatin1Char('\n')))
            if (line.trimmed().startsWith(QStringLiteral("OBS LINHA")))
                read << line.trimmed();
        QCOMPARE(read, obs);
        if (const QString shots = qEnvironmentVariable("LUMERIO_REPORT_SHOTS"); !shots.isEmpty())
            writeReportPdf(doc, shots + QStringLiteral("/pedido-obs-%1.pdf").arg(QTest::currentDataTag()));
    }

    // Whatever the font (one with a gap between its lines, say), every line
    // the layout made room for is drawn: none clipped at the foot of its box.
    void remarkDrawnWholeInEveryFont_data()
    {
        QTest::addColumn<QString>("font");
        QTest::newRow("Arial") << QStringLiteral("Arial");
        QTest::newRow("DejaVu Sans") << QStringLiteral("DejaVu Sans");
        QTest::newRow("Courier New") << QStringLiteral("Courier New");
        QString gapped; // the first installed font with a line gap
        const QStringList families = QFontDatabase::families();
        for (const QString& f : families)
            if (QFontMetricsF(QFont(f, 11)).leading() > 0.2) {
                gapped = f;
                break;
            }
        if (!gapped.isEmpty())
            QTest::addRow("with a line gap (%s)", qPrintable(gapped)) << gapped;
    }
    void remarkDrawnWholeInEveryFont()
    {
        QFETCH(QString, font);
        QStringList obs;
        for (int i = 1; i <= 76; ++i)
            obs << QStringLiteral("OBS LINHA %1 texto").arg(i);
        obs << QStringLiteral("OBS LINHA FIM-DO-TEXTO");
        const ReportDefinition def = ReportTemplateReader::parse(
            QStringLiteral("page size=A4 margins=10,10,10,10\nband master dataset=Pedido height=6\n"
                           "band summary height=20\n"
                           "text x=10 y=3 w=110 h=6 font=\"%1\" size=11 valign=top grow | [Pedido.\"OBS\"]\n"
                           "band pagefooter height=16\n")
                .arg(font)
                .toUtf8());
        const ReportDocument doc = ReportRenderer(def, quoteData(0, obs.join(QLatin1Char('\n')))).prepare();
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("obs.pdf"));
        writeReportPdf(doc, pdf);
        QStringList read;
        for (const QString& line : pdfText(pdf, false).split(QLatin1Char('\n')))
            if (line.trimmed().startsWith(QStringLiteral("OBS LINHA")))
                read << line.trimmed();
        QCOMPARE(read, obs);
    }

    // A description longer than a page: its row goes on over the next pages with its cell rules,
    // under the column heading, and the next item follows.
    void descriptionOverSeveralPages()
    {
        ReportData data = quoteData(0);
        QStringList words;
        for (int i = 1; i <= 1500; ++i)
            words << QStringLiteral("P%1").arg(i);
        auto itens = std::make_shared<TableReportDataSet>(QStringList{"ID_PRODUTO", "DESCRICAO", "VALORUNIT", "QTDE", "VALORTOTAL"});
        itens->addRow({1, words.join(QLatin1Char(' ')), money(35000), money(100), money(35000)});
        itens->addRow({2, QStringLiteral("CORTE"), money(5000), money(100), money(5000)});
        data.add(QStringLiteral("ItensPedido"), itens);
        const ReportDocument doc = ReportRenderer(PedidoImpressao::definicaoPadrao(), data).prepare();
        QVERIFY(doc.pages.size() >= 3);
        QVERIFY(withinTheBody(doc));
        QString all = columnTexts(doc, 37).join(QLatin1Char(' ')); // DESCRIÇÃO column: 10 + 27 mm
        all.replace(QLatin1Char('\n'), QLatin1Char(' '));
        all.remove(QStringLiteral("DESCRIÇÃO "));
        QVERIFY(all.startsWith(words.join(QLatin1Char(' ')) + QStringLiteral(" CORTE")));
        for (const ReportPage& page : doc.pages) {
            QVERIFY2(pageTexts(page).contains(QStringLiteral("DESCRIÇÃO")), qPrintable(pageTexts(page).join(QLatin1Char('|')).left(300)));
            int cells = 0; // the thin cell borders of the row go on with it
            for (const ReportPrimitive& p : page.items)
                cells += p.kind == ReportPrimitive::Kind::Rect && std::abs(p.pen - 0.5) < 0.01;
            QVERIFY(cells >= 5);
        }
        if (const QString shots = qEnvironmentVariable("LUMERIO_REPORT_SHOTS"); !shots.isEmpty())
            writeReportPdf(doc, shots + QStringLiteral("/pedido-descricao-longa.pdf"));
    }

    // Over several pages: the column heading over the items of every page, "Página x de y" at the
    // foot of each, the total never alone; a one-page order has no page number, and the first
    // page keeps its places (heading at 89 mm, first item at 97 mm).
    void multiPageQuoteLayout()
    {
        const ReportDefinition def = PedidoImpressao::definicaoPadrao();
        for (int items = 1; items <= 90; ++items) {
            const QByteArray tagText = QByteArray::number(items) + " items";
            const char* tag = tagText.constData();
            const ReportDocument doc = ReportRenderer(def, quoteData(items)).prepare();
            const int n = int(doc.pages.size());
            int totalPage = -1, lastItemPage = -1;
            for (int p = 0; p < n; ++p) {
                const QStringList texts = pageTexts(doc.pages[p]);
                double headingTop = -1, firstItemTop = 1000;
                for (const ReportPrimitive& item : doc.pages[p].items) {
                    if (item.text == QStringLiteral("DESCRIÇÃO"))
                        headingTop = item.rect.top();
                    if (item.text.startsWith(QStringLiteral("SERVIÇO Nº")))
                        firstItemTop = std::min(firstItemTop, item.rect.top());
                }
                if (firstItemTop < 1000) {
                    QVERIFY2(headingTop >= 0 && headingTop + 8 <= firstItemTop + 0.001, tag);
                    if (p == 0) {
                        QVERIFY2(qFuzzyCompare(headingTop, 89.0) && qFuzzyCompare(firstItemTop, 97.0), tag);
                    } else {
                        QVERIFY2(qFuzzyCompare(headingTop, 10.0), tag);
                    }
                } else {
                    QVERIFY2(headingTop < 0, tag);
                }
                const QString pageNumber = QStringLiteral("Página %1 de %2").arg(p + 1).arg(n);
                QVERIFY2(texts.contains(pageNumber) == (n > 1), tag);
                if (texts.contains(QStringLiteral("VALOR TOTAL:")))
                    totalPage = p;
                if (texts.contains(QStringLiteral("SERVIÇO Nº %1 ÇÃ").arg(items)))
                    lastItemPage = p;
            }
            QVERIFY2(totalPage >= 0 && totalPage == lastItemPage, tag);
            QVERIFY2(withinTheBody(doc), tag);
            // Each item once, in order.
            QStringList seen;
            for (const QString& t : columnTexts(doc, 37))
                if (t.startsWith(QStringLiteral("SERVIÇO")))
                    seen << t;
            QCOMPARE(seen.size(), items);
            QCOMPARE(seen.last(), QStringLiteral("SERVIÇO Nº %1 ÇÃ").arg(items));
        }
        if (const QString shots = qEnvironmentVariable("LUMERIO_REPORT_SHOTS"); !shots.isEmpty())
            for (int items : {29, 60})
                writeReportPdf(ReportRenderer(def, quoteData(items)).prepare(),
                               shots + QStringLiteral("/pedido-%1-itens.pdf").arg(items));
    }

    // An address line without an address prints no stray separator.
    void addressWithoutStraySeparators_data()
    {
        QTest::addColumn<QString>("endereco");
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QString>("printed"); // empty: no text on that line
        QTest::newRow("both") << "RUA DAS FLORES" << "120" << "RUA DAS FLORES, 120";
        QTest::newRow("no address") << "" << "" << "";
        QTest::newRow("no number") << "RUA DAS FLORES" << "" << "RUA DAS FLORES";
        QTest::newRow("number only") << "" << "S/N" << "S/N";
        QTest::newRow("blanks") << "   " << "" << "";
    }
    void addressWithoutStraySeparators()
    {
        QFETCH(QString, endereco);
        QFETCH(QString, numero);
        QFETCH(QString, printed);
        ReportData data = quoteData(2);
        setCustomerAddress(data, endereco, numero);
        const ReportDocument doc = ReportRenderer(PedidoImpressao::definicaoPadrao(), data).prepare();
        QCOMPARE(textAt(doc, 10 + 6 + 52.6, 10 + 41.0), printed);
        for (const QString& t : pageTexts(doc.pages[0])) {
            QVERIFY2(!t.trimmed().startsWith(QLatin1Char(',')) && !t.trimmed().endsWith(QLatin1Char(',')), qPrintable(t));
            QVERIFY2(!t.trimmed().startsWith(QLatin1Char('-')), qPrintable(t));
        }
    }

    // A phone line without a phone (or without its DDD) prints no empty
    // brackets and no stray dash; the company's line the same.
    void phoneWithoutStraySeparators_data()
    {
        QTest::addColumn<QString>("ddd");
        QTest::addColumn<QString>("telefone");
        QTest::addColumn<QString>("printed"); // empty: no text on that line
        QTest::newRow("both") << "11" << "99876-5432" << "(11) - 99876-5432";
        QTest::newRow("no phone") << "" << "" << "";
        QTest::newRow("no DDD") << "" << "99876-5432" << "99876-5432";
        QTest::newRow("DDD only") << "11" << "" << "(11)";
        QTest::newRow("blanks") << "  " << "   " << "";
    }
    void phoneWithoutStraySeparators()
    {
        QFETCH(QString, ddd);
        QFETCH(QString, telefone);
        QFETCH(QString, printed);
        ReportData data = quoteData(2);
        setCustomerAddress(data, QStringLiteral("RUA DAS FLORES"), QStringLiteral("120"), ddd, telefone);
        auto empresa = std::make_shared<TableReportDataSet>(
            QStringList{"ID", "FANTASIA", "RAZAOSOCIAL", "DDD", "TELEFONE", "ENDERECO", "NUMERO", "CIDADE"});
        empresa->addRow({1, QStringLiteral("SALÃO BELEZA"), QStringLiteral("BELEZA LTDA"), ddd, telefone,
                         QStringLiteral("AV. PAULISTA"), QStringLiteral("1000"), QStringLiteral("SÃO PAULO")});
        data.add(QStringLiteral("Empresa"), empresa);
        const ReportDocument doc = ReportRenderer(PedidoImpressao::definicaoPadrao(), data).prepare();
        QCOMPARE(textAt(doc, 10 + 6 + 46.3, 10 + 41.0), printed); // the customer's
        QCOMPARE(textAt(doc, 10 + 6 + 7.3, 10 + 41.0), printed);  // the company's
        for (const QString& t : pageTexts(doc.pages[0])) {
            QVERIFY2(!t.contains(QLatin1String("()")), qPrintable(t));
            QVERIFY2(!t.trimmed().startsWith(QLatin1Char('-')) && !t.trimmed().endsWith(QLatin1Char('-')), qPrintable(t));
        }
        if (const QString shots = qEnvironmentVariable("LUMERIO_REPORT_SHOTS"); !shots.isEmpty())
            writeReportPdf(doc, shots + QStringLiteral("/pedido-telefone-%1.pdf").arg(QTest::currentDataTag()));
    }

    // A description too long for its cell wraps; the whole row grows and every cell keeps its rules.
    void longDescriptionGrowsItsRow()
    {
        ReportData data = quoteData(0, QString(3000, QLatin1Char('Y')));
        auto itens = std::make_shared<TableReportDataSet>(
            QStringList{"ID_PRODUTO", "DESCRICAO", "VALORUNIT", "QTDE", "VALORTOTAL"});
        itens->addRow({1, QStringLiteral("ESCOVA PROGRESSIVA COM HIDRATAÇÃO PROFUNDA, CORTE EM CAMADAS, COLORAÇÃO E "
                                         "FINALIZAÇÃO COM PRANCHA DE CERÂMICA"),
                       money(35000), money(100), money(35000)});
        itens->addRow({2, QStringLiteral("CORTE"), money(5000), money(100), money(5000)});
        data.add(QStringLiteral("ItensPedido"), itens);
        const ReportDocument doc = ReportRenderer(PedidoImpressao::definicaoPadrao(), data).prepare();
        QVector<QRectF> cells; // the bordered cells of the first item
        for (const ReportPrimitive& p : doc.pages[0].items)
            if (p.kind == ReportPrimitive::Kind::Rect && std::abs(p.pen - 0.5) < 0.01 && cells.size() < 5)
                cells << p.rect;
        QCOMPARE(cells.size(), 5);
        QVERIFY(cells[1].height() > 6.5);
        for (const QRectF& c : cells) {
            QCOMPARE(c.top(), cells[0].top());
            QCOMPARE(c.height(), cells[1].height());
        }
        if (const QString shots = qEnvironmentVariable("LUMERIO_REPORT_SHOTS"); !shots.isEmpty())
            writeReportPdf(doc, shots + QStringLiteral("/pedido-textos-longos.pdf"));
    }

    // A code broken at character counts keeps every character and adds none,
    // and no line ends beside a blank or a hyphen, whatever the width.
    void characterWrapKeepsEveryCharacter()
    {
        const ReportFont mono{QStringLiteral("Courier New"), 7, false, false};
        QString text;
        for (int i = 0; i < 300; ++i)
            text += i % 7 == 3 ? QLatin1Char(' ') : i % 5 == 1 ? QLatin1Char('-') : QLatin1Char(char('A' + i % 26));
        for (double width = 15; width <= 70; width += 0.7) {
            const QVector<ReportTextLine> lines = reportTextLines(mono, width, text, ReportTextWrap::Characters);
            QString joined;
            for (const ReportTextLine& line : lines) {
                QVERIFY(!line.text.isEmpty());
                QVERIFY2(!line.text.back().isSpace() && line.text.back() != QLatin1Char('-') && !line.text.front().isSpace(),
                         qPrintable(QStringLiteral("%1 mm: [%2]").arg(width).arg(line.text)));
                joined += line.text;
            }
            QCOMPARE(joined, text);
            QVERIFY(lines.size() >= 300 / (width / 1.4));
        }
        const ReportDefinition def = ReportTemplateReader::parse("band summary height=41 keeptogether\n"
                                                                 "text x=0 y=0 w=9 h=5 wrap=chars | X\n");
        QVERIFY(def.bands[0].keepTogether);
        QCOMPARE(def.bands[0].items[0].wrap, ReportTextWrap::Characters);
        QVERIFY_THROWS_EXCEPTION(ReportError, ReportTemplateReader::parse("band summary height=4\ntext x=0 y=0 w=9 h=5 wrap=x | X\n"));
    }

    void unknownFieldNamesTheLine()
    {
        const ReportDefinition def = ReportTemplateReader::parse(
            "band master dataset=Pedido height=6\ntext x=0 y=0 w=10 h=5 | [Pedido.\"ID\"]\ntext x=0 y=0 w=10 h=5 | [Pedido.\"PRECO\"]\n");
        try {
            ReportRenderer(def, quoteData(1)).prepare();
            QFAIL("accepted");
        } catch (const ReportError& e) {
            QCOMPARE(e.line(), 3);
            QVERIFY2(e.message().contains(QStringLiteral("PRECO")), qPrintable(e.message()));
        }
        const ReportDefinition other = ReportTemplateReader::parse("band detail dataset=Itens height=6\n");
        QVERIFY_THROWS_EXCEPTION(ReportError, ReportRenderer(other, quoteData(1)).prepare());
    }

    void quotePdfReadBack()
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("pedido.pdf"));
        const ReportDocument doc = ReportRenderer(PedidoImpressao::definicaoPadrao(), quoteData(60)).prepare();
        writeReportPdf(doc, pdf);
        const QString text = pdfText(pdf);
        QVERIFY2(text.contains(QStringLiteral("ORÇAMENTO")), qPrintable(text.left(400)));
        QVERIFY(text.contains(QStringLiteral("ANA CABELOS")));
        QVERIFY(text.contains(QStringLiteral("PRODUTOS / SERVIÇOS")));
        for (int i = 1; i <= 60; ++i)
            QVERIFY2(text.contains(QStringLiteral("SERVIÇO Nº %1 ÇÃ").arg(i)), qPrintable(QString::number(i)));
        QVERIFY(text.contains(QStringLiteral("1.234,56")) || text.contains(QStringLiteral("VALOR TOTAL:")));
        QCOMPARE(text.count(QLatin1Char('\f')), 2); // one form feed per page
    }

    void pdfToAFolderThatIsNotThere()
    {
        const ReportDocument doc = ReportRenderer(PedidoImpressao::definicaoPadrao(), quoteData(1)).prepare();
        QVERIFY_THROWS_EXCEPTION(ReportError, writeReportPdf(doc, QStringLiteral("/nao/existe/pedido.pdf")));
    }

    void tableReport()
    {
        ReportTable t;
        t.title = QStringLiteral("FLUXO DE CAIXA [Caixa.\"X\"]");
        t.headings = {QStringLiteral("Período: 01/12/2026 a 31/12/2026")};
        t.columns = {{QStringLiteral("DATA"), 25, Qt::AlignHCenter}, {QStringLiteral("HISTÓRICO"), 300}, {QStringLiteral("VALOR"), 30, Qt::AlignRight}};
        for (int i = 0; i < 120; ++i)
            t.rows.append({QStringLiteral("13/12/2026"), QStringLiteral("PARCELA %1 [Linhas.\"C1\"]").arg(i + 1), QStringLiteral("1.000,00")});
        t.totals = {{QStringLiteral("SALDO:"), QStringLiteral("R$ 120.000,00")}};
        t.footerNote = QStringLiteral("Emitido em 13/12/2026");
        const ReportDefinition def = reportTableDefinition(t);
        const ReportData data = reportTableData(t);
        const ReportDocument doc = ReportRenderer(def, data).prepare();
        QVERIFY(doc.pages.size() >= 3);
        const int n = int(doc.pages.size());
        double right = 0;
        for (int p = 0; p < n; ++p) {
            const QStringList texts = pageTexts(doc.pages[p]);
            QVERIFY(texts.contains(t.title)); // printed as given, on every page
            QVERIFY(texts.contains(QStringLiteral("HISTÓRICO")));
            QVERIFY(texts.contains(QStringLiteral("Página %1 de %2").arg(p + 1).arg(n)));
            for (const ReportPrimitive& item : doc.pages[p].items)
                right = std::max(right, item.rect.right());
        }
        QVERIFY(right <= 200.001); // columns narrowed to the page
        QVERIFY(pageTexts(doc.pages.last()).contains(QStringLiteral("R$ 120.000,00")));
        QVERIFY(pageTexts(doc.pages[0]).contains(QStringLiteral("PARCELA 1 [Linhas.\"C1\"]")));
    }
};

QTEST_MAIN(TestReportEngine)
#include "tst_report_engine.moc"
