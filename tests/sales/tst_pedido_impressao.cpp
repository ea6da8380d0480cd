// Printing an order from the order screen against a real database: the
// template beside the executable (missing, malformed, naming an unknown
// field), the preview with the list's order, the first company heading it,
// a multi-page order, and the PDF saved from the preview read back.
// With LUMERIO_REPORT_SHOTS=<folder> the PDFs and a picture of the preview
// are kept there for a person to look at.

#include "session/Tdm.h"
#include "report/ReportPreview.h"
#include "sales/PedidoImpressao.h"
#include "sales/PixBrCode.h"
#include "sales/TfrmPedidos.h"
#include "tests/support/GuiDriver.h"
#include "tests/support/TestDatabase.h"
#include "ui/MessageService.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

QString pdfText(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QStringLiteral("<pdftotext falhou>");
    return QString::fromUtf8(p.readAllStandardOutput());
}

QList<ReportPreview*> openPreviews()
{
    QList<ReportPreview*> found;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<ReportPreview*>(w); p && p->isVisible())
            found << p;
    return found;
}

void closePreviews()
{
    for (ReportPreview* p : openPreviews())
        p->close();
    QApplication::processEvents();
}

} // namespace

class TestPedidoImpressao : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSession> m_session;
    std::unique_ptr<RecordingMessageService> m_msg;
    std::unique_ptr<TfrmPedidos> m_frm;
    QTemporaryDir m_pasta;

    void writeTemplate(const QByteArray& content)
    {
        QDir(m_pasta.path()).mkpath(QStringLiteral("Report"));
        QFile f(m_pasta.filePath(QStringLiteral("Report/Pedido.fr3")));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    }
    void installShippedTemplate()
    {
        PedidoImpressao::definicaoPadrao(); // loads the built-in resources
        QFile shipped(QStringLiteral(":/reports/Report/Pedido.fr3"));
        QVERIFY(shipped.open(QIODevice::ReadOnly));
        writeTemplate(shipped.readAll());
    }
    // Order 7 of ANA CABELOS with `items` items of 2 units each.
    void seedOrder(int items, int id = 7)
    {
        m_session->exec(QStringLiteral("INSERT INTO PEDIDO (ID, ID_CLIENTE, VALOR, DATA, CONDPAGTO, OBS, ID_EMP) "
                                       "VALUES (%1, 1, 0, '2026-12-10', '30/60', 'CLIENTE PREFERE À TARDE', 1)")
                            .arg(id));
        m_session->exec(QStringLiteral(
            "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
            "UPDATE OR INSERT INTO PRODUTO (ID, DESCRICAO, VALORUNIT, INATIVO) VALUES (:I, 'SERVICO', 1, 'F') MATCHING (ID); "
            "INSERT INTO ITENS_PEDIDO (ID, ID_PRODUTO, ID_PEDIDO, DESCRICAO, VALORUNIT, QTDE, VALORTOTAL, EMITIDO) "
            "VALUES (%2 * 1000 + :I, :I, %2, 'SERVIÇO ' || :I || ' CORTE E ESCOVAÇÃO', 1000 + :I * 0.25, 2, "
            "(1000 + :I * 0.25) * 2, 'F'); I = I + 1; END END")
                            .arg(items)
                            .arg(id));
        m_session->exec(QStringLiteral("UPDATE PEDIDO SET VALOR = (SELECT SUM(VALORTOTAL) FROM ITENS_PEDIDO WHERE ID_PEDIDO = %1) "
                                       "WHERE ID = %1")
                            .arg(id));
    }
    ReportPreview* visualizar()
    {
        m_frm->hide();
        m_frm->show();
        gui::click(gui::child<QPushButton>(m_frm.get(), "btnVisualizar"));
        const QList<ReportPreview*> previews = openPreviews();
        return previews.size() == 1 ? previews.first() : nullptr;
    }
    void keep(const QString& name, const std::function<void(const QString&)>& write)
    {
        const QString folder = qEnvironmentVariable("LUMERIO_REPORT_SHOTS");
        if (!folder.isEmpty())
            write(QDir(folder).filePath(name));
    }

private Q_SLOTS:
    void initTestCase()
    {
        pinTestLocale();
        QVERIFY(m_pasta.isValid());
    }

    void init()
    {
        m_session = std::make_unique<TestSession>();
        const int empresa = m_session->addCompany(QStringLiteral("SALÃO BELEZA"));
        m_session->exec(QStringLiteral("UPDATE EMPRESA SET RAZAOSOCIAL = 'BELEZA & CIA LTDA', DDD = '11', TELEFONE = '3333-4444', "
                                       "ENDERECO = 'AV. PAULISTA', NUMERO = '1000', CIDADE = 'SÃO PAULO' WHERE ID = %1")
                            .arg(empresa));
        m_session->addCompany(QStringLiteral("SEGUNDA EMPRESA"));
        m_session->signIn(1, empresa);
        addSalonCustomers(*m_session);
        m_session->exec(QStringLiteral("UPDATE CLIENTE SET ENDERECO = 'RUA DAS ACÁCIAS', NUMERO = '12' WHERE ID = 1"));
        m_msg = std::make_unique<RecordingMessageService>();
        PedidoImpressao::setPastaModelo(m_pasta.path());
        installShippedTemplate();
        m_frm = std::make_unique<TfrmPedidos>();
    }

    void cleanup()
    {
        closePreviews();
        m_frm.reset();
        m_msg.reset();
        m_session.reset();
        PedidoImpressao::setPastaModelo(QString());
    }

    void templatePathBesideTheExecutable()
    {
        PedidoImpressao::setPastaModelo(QString());
        QCOMPARE(PedidoImpressao::caminhoModelo(),
                 QDir::toNativeSeparators(QCoreApplication::applicationDirPath() + QStringLiteral("/Report/Pedido.fr3")));
        // The build installs it there.
        QVERIFY(QFile::exists(PedidoImpressao::caminhoModelo()));
    }

    void missingTemplate()
    {
        seedOrder(2);
        QFile::remove(m_pasta.filePath(QStringLiteral("Report/Pedido.fr3")));
        QVERIFY(!visualizar());
        QCOMPARE(m_msg->texts(), QStringList{QStringLiteral("Arquivo de Impressão não encontrado.")});
        QCOMPARE(m_msg->shown().last().kind, MessageService::Kind::Plain);
    }

    void malformedTemplate_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("fragment");
        QTest::newRow("syntax") << QByteArray("report Pedido\nband master dataset=Pedido height=6\ntext x=0 y=0 w=abc h=5 | X\n")
                                << QStringLiteral("(linha 3)");
        QTest::newRow("unknown field") << QByteArray("band master dataset=Pedido height=6\n\ntext x=0 y=0 w=9 h=5 | [Pedido.\"PRECO\"]\n")
                                       << QStringLiteral("(linha 3): o campo \"PRECO\"");
        QTest::newRow("unknown dataset") << QByteArray("band detail dataset=Itens height=6\n") << QStringLiteral("(linha 1)");
        QTest::newRow("empty file") << QByteArray() << QStringLiteral("nenhuma faixa");
    }
    void malformedTemplate()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, fragment);
        seedOrder(2);
        writeTemplate(content);
        QVERIFY(!visualizar());
        QCOMPARE(m_msg->shown().size(), 1);
        const QString text = m_msg->lastText();
        QVERIFY2(text.contains(PedidoImpressao::caminhoModelo()) && text.contains(fragment), qPrintable(text));
    }

    // The list's current order, its customer and the first company, read back from the saved PDF.
    void previewAndPdfOfTheListOrder()
    {
        seedOrder(3);
        seedOrder(1, 8);
        ReportPreview* preview = visualizar();
        QVERIFY(preview);
        QVERIFY(m_msg->shown().isEmpty());
        QCOMPARE(preview->pageCount(), 1);
        QCOMPARE(preview->findChild<QLabel*>(QStringLiteral("lblPagina"))->text(), QStringLiteral("Página 1 de 1"));
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("orcamento.pdf"));
        preview->savePdf(pdf);
        const QString text = pdfText(pdf);
        for (const QString& t : {QStringLiteral("ORÇAMENTO"), QStringLiteral("SALÃO BELEZA - BELEZA & CIA LTDA"),
                                 QStringLiteral("(11) - 3333-4444"), QStringLiteral("AV. PAULISTA, 1000 - SÃO PAULO"),
                                 QStringLiteral("ANA CABELOS"), QStringLiteral("(11) - 99876-5432"),
                                 QStringLiteral("RUA DAS ACÁCIAS, 12"), QStringLiteral("30/60"), QStringLiteral("10/12/2026"),
                                 QStringLiteral("SERVIÇO 1 CORTE E ESCOVAÇÃO"), QStringLiteral("SERVIÇO 3 CORTE E ESCOVAÇÃO"),
                                 QStringLiteral("1.000,75"), QStringLiteral("2.001,50"), QStringLiteral("6.003,00"),
                                 QStringLiteral("CLIENTE PREFERE À TARDE")})
            QVERIFY2(text.contains(t), qPrintable(t + QStringLiteral("\n") + text));
        QVERIFY(!text.contains(QStringLiteral("SEGUNDA EMPRESA")));
        keep(QStringLiteral("pedido-3-itens.pdf"), [&](const QString& p) { preview->savePdf(p); });
        keep(QStringLiteral("preview.png"), [&](const QString& p) { preview->grab().save(p); });
        // Printing changes nothing.
        QCOMPARE(scalar(m_session->connection(), QStringLiteral("SELECT EMITIDO FROM PEDIDO WHERE ID = 7")).toString(),
                 QStringLiteral("F"));
    }

    void sixtyItemsSpanPages()
    {
        seedOrder(60);
        ReportPreview* preview = visualizar();
        QVERIFY(preview);
        QCOMPARE(preview->pageCount(), 2);
        preview->setCurrentPage(2);
        QCOMPARE(preview->currentPage(), 2);
        QCOMPARE(preview->findChild<QLabel*>(QStringLiteral("lblPagina"))->text(), QStringLiteral("Página 2 de 2"));
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("orcamento.pdf"));
        preview->savePdf(pdf);
        const QString text = pdfText(pdf);
        for (int i = 1; i <= 60; ++i)
            QVERIFY2(text.contains(QStringLiteral("SERVIÇO %1 CORTE E ESCOVAÇÃO").arg(i)), qPrintable(QString::number(i)));
        QCOMPARE(text.count(QStringLiteral("ORÇAMENTO")), 1);
        keep(QStringLiteral("pedido-60-itens.pdf"), [&](const QString& p) { preview->savePdf(p); });
    }

    // Through the order screen's own print: a remark longer than a page is on
    // paper to its last line, and with a PIX key the code under the QR code
    // of a 22-item order copies back whole from the total's page.
    void longRemarkAndPixCodeOnPaper()
    {
        seedOrder(22);
        QStringList obs;
        for (int i = 1; i <= 76; ++i)
            obs << QStringLiteral("LINHA %1").arg(i);
        obs << QStringLiteral("FIM-DO-TEXTO");
        m_session->exec(QStringLiteral("UPDATE PEDIDO SET OBS = '%1' WHERE ID = 7").arg(obs.join(QLatin1Char('\n'))));
        m_session->exec(QStringLiteral("UPDATE EMPRESA SET CHAVE_PIX = '123e4567-e89b-12d3-a456-426614174000'"));
        ReportPreview* preview = visualizar();
        QVERIFY(preview);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("orcamento.pdf"));
        preview->savePdf(pdf);
        keep(QStringLiteral("pedido-obs-longa-pix.pdf"), [&](const QString& f) { preview->savePdf(f); });
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        QVERIFY(p.waitForFinished(30000));
        const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'));
        QStringList read;
        for (const QString& l : lines)
            if (l.trimmed().startsWith(QStringLiteral("LINHA ")) || l.trimmed() == QStringLiteral("FIM-DO-TEXTO"))
                read << l.trimmed(); // a page's first line comes after a form feed
        QCOMPARE(read, obs);
        const qsizetype titulo = lines.indexOf(QStringLiteral("PIX copia e cola:"));
        QVERIFY(titulo >= 0);
        QString codigo;
        for (qsizetype i = titulo + 1; i < lines.size() && !lines[i].isEmpty(); ++i)
            codigo += lines[i];
        QVERIFY2(codigo.startsWith(QStringLiteral("00020126580014br.gov.bcb.pix0136123e4567-e89b-12d3-a456-426614174000")),
                 qPrintable(codigo));
        QCOMPARE(codigo.right(4), PixBrCode::crc16(codigo.left(codigo.size() - 4).toUtf8()));
    }

    void emptyListPrintsNothing()
    {
        QVERIFY(!visualizar());
        QCOMPARE(m_msg->shown().size(), 1);
        QCOMPARE(m_msg->shown().first().kind, MessageService::Kind::Information);
    }
};

QTEST_MAIN(TestPedidoImpressao)
#include "tst_pedido_impressao.moc"
