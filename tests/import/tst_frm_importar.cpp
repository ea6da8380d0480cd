// The import window driven as a user would: a file with good rows and rows
// with errors, the counts and the red rows, "Importar", the errors saved
// beside the file, undo; a phone's 300 contacts and a LibreOffice product
// list brought in one after the other, with reminders for the imported
// phones; every input tied to its caption; and a picture at 1366x768.

#include "data/FbConnection.h"
#include "agenda/AgendaLembretes.h"
#include "agenda/LembreteRegras.h"
#include "registries/TfrmImportar.h"
#include "session/Tdm.h"
#include "tests/support/ArquivosDeTeste.h"
#include "tests/support/GuiDriver.h"
#include "tests/support/TestDatabase.h"
#include "ui/MessageService.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

using namespace Importacao;

namespace {

// Quoted-printable as Android writes a name: every byte outside plain ASCII
// as =XX, a soft line break now and then.
QByteArray quotedPrintable(const QString& texto, bool quebrar)
{
    // Bytes at or above 0x80, and '=' itself, become =XX in upper-case hex; for example ú, UTF-8
    // C3 BA, gives =C3=BA.
    QByteArray out;
    const QByteArray bytes = texto.toUtf8();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b >= 0x80 || b == '=')
            out += '=' + QByteArray::number(b, 16).toUpper().rightJustified(2, '0');
        else
            out += bytes[i];
        // With quebrar, one soft break =CRLF goes after the ninth byte; the caller counts it as an
        // extra line.
        if (quebrar && i == 8) // a soft break inside the value
            out += "=\r\n";
    }
    return out;
}

// A phone's export of 300 contacts: even ones vCard 2.1 (Android, accents
// in quoted-printable), odd ones 3.0 (iPhone, a folded line), most with a
// mobile and a landline, some with a bad number beside a good one. Three
// contacts have no number that can be Brazilian: their start lines and
// numbers are given back.
QByteArray contatosDoCelular(int quantos, QMap<qint64, QString>& ruins)
{
    QByteArray vcf;
    qint64 linha = 1;
    // Indexes 50 and 252 are 2.1 cards and 151 is a 3.0 card; each gets only this number.
    const QMap<int, QByteArray> semTelefoneBom = {{50, "12345"}, {151, "+1 415 555 0100"}, {252, "(20) 91234-5678"}};
    for (int i = 0; i < quantos; ++i) {
        QList<QByteArray> l;
        const QString nome = QStringLiteral("Conceição Araújo %1").arg(i);
        // Nine digits for every index up to 299; for example i = 1 gives 900007919, written
        // 90000-7919.
        const QByteArray celular = QByteArray::number(900000000 + i * 7919);
        // DDD 21 for every third index (0, 3, ...) and 11 for the rest.
        const QByteArray ddd = i % 3 ? "11" : "21";
        if (i % 2 == 0) {
            // Even cards are version 2.1 with names in quoted-printable; only the FN of an index
            // divisible by 4 gets a soft break.
            l << "BEGIN:VCARD" << "VERSION:2.1"
              << "N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:" + quotedPrintable(QStringLiteral("Araújo %1;Conceição").arg(i), false)
              << "FN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:" + quotedPrintable(nome, i % 4 == 0);
            if (semTelefoneBom.contains(i))
                l << "TEL;CELL:" + semTelefoneBom[i];
            else
                l << "TEL;HOME:" + (i % 10 == 0 ? QByteArray("0800") : "(" + ddd + ") 3" + QByteArray::number(1000000 + i))
                  << "TEL;CELL:0" + ddd + " " + celular.left(5) + "-" + celular.mid(5);
        } else {
            // Odd cards are 3.0, with plain UTF-8 names and an e-mail.
            l << "BEGIN:VCARD" << "VERSION:3.0" << "N:Araújo " + QByteArray::number(i) + ";Conceição;;;"
              << "FN:" + nome.toUtf8() << "EMAIL;TYPE=INTERNET:conceicao" + QByteArray::number(i) + "@example.com";
            if (semTelefoneBom.contains(i))
                l << "TEL;TYPE=CELL:" + semTelefoneBom[i];
            else
                l << "TEL;TYPE=CELL,VOICE:+55 " + ddd + " " + celular.left(5) + "-" + celular.mid(5)
                  << "TEL;TYPE=WORK:(" + ddd + ") 4" + QByteArray::number(1000000 + i);
            // Holds an escaped comma and a line folded by CRLF plus a space; folded lines are
            // counted below.
            l << "NOTE:Cliente desde 2019\\, indicação da Ana; corte e escova toda sema\r\n na"; // folded
        }
        l << "END:VCARD";
        // linha still holds this card's first line, the BEGIN:VCARD, which is the key the window
        // reports.
        if (semTelefoneBom.contains(i))
            ruins.insert(linha, QString::fromUtf8(semTelefoneBom[i]));
        for (const QByteArray& t : l) {
            vcf += t + "\r\n";
            linha += 1 + t.count("\r\n"); // a folded or soft-broken line
        }
    }
    return vcf;
}

} // namespace

class TestFrmImportar : public QObject {
    Q_OBJECT
    std::unique_ptr<TestSession> m_sessao;
    QTemporaryDir m_dir;

private Q_SLOTS:
    void initTestCase()
    {
        pinTestLocale();
        m_sessao = std::make_unique<TestSession>();
        m_sessao->signIn(1, m_sessao->addCompany());
    }

    void importarSalvarErrosEDesfazer()
    {
        RecordingMessageService caixas;
        const QString arquivo = m_dir.filePath(QStringLiteral("contatos.csv"));
        // Four rows: one good, one with a spreadsheet formula as its name, one with phone 123 and
        // one with a wrong CPF. That gives two new rows and two with errors.
        arquivos::gravar(arquivo, "Nome;Celular;CPF\nAna Lima;(11) 99876-5432;98765432100\n"
                                  "=cmd|' /C calc'!A0;11 98888-7777;\nSem Telefone Bom;123;\n"
                                  "CPF Errado;21 97777-6666;98765432101\n");
        TfrmImportar janela;
        janela.resize(1366, 768);
        janela.show();
        janela.abrirArquivo(arquivo);
        auto* contagem = janela.findChild<QLabel*>(QStringLiteral("lblContagem"));
        QCOMPARE(contagem->text(), QStringLiteral("Novos: 2    Já cadastrados: 0    Com erro: 2"));
        auto* grade = janela.findChild<QTableView*>(QStringLiteral("gridPrevia"));
        // Row 2 of the preview (the third data row), column 1, which holds the status.
        const QModelIndex erro = grade->model()->index(2, 1);
        QCOMPARE(erro.data().toString(),
                 QStringLiteral("Com erro: telefone \"123\" não pode ser brasileiro (DDD e 8 ou 9 dígitos)"));
        QCOMPARE(erro.data(Qt::ForegroundRole).value<QBrush>().color(), QColor(0xC0, 0, 0));
        QApplication::processEvents(); // the layout pass the counts' new text asked for
        // A picture of the window at 1366x768 is left in the temp folder.
        QVERIFY(janela.grab().save(QDir::temp().filePath(QStringLiteral("lumerio-importar.png"))));

        gui::click(janela.findChild<QPushButton*>(QStringLiteral("btnImportar")));
        QVERIFY2(caixas.lastText().startsWith(QStringLiteral("Importados: 2.")), qPrintable(caixas.lastText()));
        QCOMPARE(scalar(m_sessao->connection(), QStringLiteral("SELECT COUNT(*) FROM CLIENTE")).toInt(), 2);
        QCOMPARE(scalar(m_sessao->connection(), QStringLiteral("SELECT FANTASIA FROM CLIENTE WHERE DDD = '11' AND TELEFONE = '98888-7777'")).toString(),
                 QStringLiteral("=CMD|' /C CALC'!A0"));
        // After importing, the same two rows count as already registered.
        QCOMPARE(contagem->text(), QStringLiteral("Novos: 0    Já cadastrados: 2    Com erro: 2"));

        gui::click(janela.findChild<QPushButton*>(QStringLiteral("btnSalvarErros")));
        QFile erros(janela.caminhoDosErros());
        QVERIFY(erros.open(QIODevice::ReadOnly));
        const QString texto = QString::fromUtf8(erros.readAll());
        QVERIFY2(texto.contains(QStringLiteral("Sem Telefone Bom;123;;\"Linha 4: telefone \"\"123\"\"")), qPrintable(texto));

        // Yes to the undo question.
        caixas.answerNext(true);
        gui::click(janela.findChild<QPushButton*>(QStringLiteral("btnDesfazer")));
        QCOMPARE(caixas.lastText(), QStringLiteral("Removidos: 2."));
        QCOMPARE(scalar(m_sessao->connection(), QStringLiteral("SELECT COUNT(*) FROM CLIENTE")).toInt(), 0);
        // Undo can be done once: the button is off afterwards.
        QVERIFY(!janela.findChild<QPushButton*>(QStringLiteral("btnDesfazer"))->isEnabled());
    }

    // A new shop's first hour: the phone's contacts and the product list,
    // through the window; exactly the rows with a bad phone or price are
    // shown in red with their reason, the others are registered, and the
    // reminders can reach every imported phone by WhatsApp.
    void contatosDoCelularEProdutosDoLibreOffice()
    {
        RecordingMessageService caixas;
        FbConnection& c = m_sessao->connection();
        // Clears the import log and any customers left by other tests, so the counts below start
        // from zero.
        m_sessao->exec(QStringLiteral("DELETE FROM IMPORTACAO"));
        m_sessao->exec(QStringLiteral("DELETE FROM CLIENTE"));
        QMap<qint64, QString> ruins;
        const QString vcf = m_dir.filePath(QStringLiteral("Contatos.vcf"));
        arquivos::gravar(vcf, contatosDoCelular(300, ruins));
        // Each of the three is keyed by its card's first line.
        QCOMPARE(ruins.size(), 3);

        using arquivos::Celula;
        QVector<QVector<Celula>> planilha = {
            {{"A1", "Descrição"}, {"B1", "Preço"}, {"C1", "Custo"}, {"D1", "Código de barras"}, {"E1", "Tipo"}}};
        for (int i = 0; i < 20; ++i) {
            const QString r = QString::number(i + 2);
            QVector<Celula> linha{{QStringLiteral("A") + r, QStringLiteral("Produto %1 ção").arg(i)}};
            // Index 7 (sheet row 9) has the only price that is not a number. Every third row has a
            // text price; for example i = 3 gives R$ 1.103,50, stored as 1103.50.
            if (i == 7)
                linha.append(Celula{QStringLiteral("B") + r, QStringLiteral("a combinar")});
            else if (i % 3 == 0)
                linha.append(Celula{QStringLiteral("B") + r, QStringLiteral("R$ 1.%1,50").arg(100 + i)});
            else
                linha.append(Celula{QStringLiteral("B") + r, {}, QStringLiteral("%1.9").arg(10 + i), 3});
            linha.append(Celula{QStringLiteral("C") + r, {}, QString::number(5 + i)});
            linha.append(Celula{QStringLiteral("D") + r, {}, QStringLiteral("78900000%1").arg(10000 + i)});
            // Odd rows are services: i = 5 is stored as SERVIÇO.
            linha.append(Celula{QStringLiteral("E") + r, i % 2 ? QStringLiteral("Serviço") : QStringLiteral("Produto")});
            planilha.append(linha);
        }
        const QString xlsx = m_dir.filePath(QStringLiteral("Produtos.xlsx"));
        arquivos::gravarXlsx(xlsx, {{QStringLiteral("Planilha1"), planilha}});

        TfrmImportar janela;
        auto* grade = janela.findChild<QTableView*>(QStringLiteral("gridPrevia"));
        auto* contagem = janela.findChild<QLabel*>(QStringLiteral("lblContagem"));
        // The rows shown in red, by their line in the file, with their reason.
        const auto vermelhas = [grade] {
            QMap<qint64, QString> r;
            for (int i = 0; i < grade->model()->rowCount(); ++i) {
                const QModelIndex v = grade->model()->index(i, 1);
                if (v.data(Qt::ForegroundRole).value<QBrush>().color() == QColor(0xC0, 0, 0))
                    r.insert(grade->model()->index(i, 0).data().toLongLong(), v.data().toString());
            }
            return r;
        };

        janela.abrirArquivo(vcf);
        // 300 cards, 3 of them with no possible Brazilian number.
        QCOMPARE(contagem->text(), QStringLiteral("Novos: 297    Já cadastrados: 0    Com erro: 3"));
        const QMap<qint64, QString> contatosRuins = vermelhas();
        // The lines reported must be the BEGIN:VCARD lines computed while writing, so soft breaks
        // and folds must be counted the same way on both sides.
        QCOMPARE(contatosRuins.keys(), ruins.keys());
        for (auto it = ruins.cbegin(); it != ruins.cend(); ++it)
            QCOMPARE(contatosRuins[it.key()],
                     QStringLiteral("Com erro: telefone \"%1\" não pode ser brasileiro (DDD e 8 ou 9 dígitos)")
                         .arg(it.value()));
        gui::click(janela.findChild<QPushButton*>(QStringLiteral("btnImportar")));
        QVERIFY2(caixas.lastText().startsWith(QStringLiteral("Importados: 297.")), qPrintable(caixas.lastText()));

        // Switches to products before opening the sheet; the combo index is the Cadastro value.
        janela.findChild<QComboBox*>(QStringLiteral("cbCadastro"))->setCurrentIndex(int(Cadastro::Produtos));
        janela.abrirArquivo(xlsx);
        QCOMPARE(contagem->text(), QStringLiteral("Novos: 19    Já cadastrados: 0    Com erro: 1"));
        QCOMPARE(vermelhas(), (QMap<qint64, QString>{{9, QStringLiteral("Com erro: Preço \"a combinar\" não é um número")}}));
        gui::click(janela.findChild<QPushButton*>(QStringLiteral("btnImportar")));
        QVERIFY2(caixas.lastText().startsWith(QStringLiteral("Importados: 19.")), qPrintable(caixas.lastText()));

        QCOMPARE(scalar(c, QStringLiteral("SELECT COUNT(*) FROM PRODUTO WHERE DESCRICAO LIKE 'PRODUTO %'")).toInt(), 19);
        // The red row with the text price was not stored.
        QCOMPARE(scalar(c, QStringLiteral("SELECT COUNT(*) FROM PRODUTO WHERE DESCRICAO = 'PRODUTO 7 ÇÃO'")).toInt(), 0);
        QCOMPARE(plainText(scalar(c, QStringLiteral("SELECT VALORUNIT FROM PRODUTO WHERE DESCRICAO = 'PRODUTO 3 ÇÃO'"))),
                 QStringLiteral("1103.50"));
        QCOMPARE(plainText(scalar(c, QStringLiteral("SELECT VALORUNIT FROM PRODUTO WHERE DESCRICAO = 'PRODUTO 4 ÇÃO'"))),
                 QStringLiteral("14.90"));
        QCOMPARE(scalar(c, QStringLiteral("SELECT TIPO FROM PRODUTO WHERE DESCRICAO = 'PRODUTO 5 ÇÃO'")).toString().trimmed(),
                 QStringLiteral("SERVIÇO"));

        // Every imported customer, booked over the next days, is reached by
        // the reminders through a WhatsApp link to the number imported.
        const ResultSet clientes = c.select(QStringLiteral("SELECT ID, FANTASIA, DDD, TELEFONE FROM CLIENTE ORDER BY ID"));
        QCOMPARE(clientes.rows.size(), 297);
        // The lowest ID is contact 0, stored upper-cased with its accents.
        QCOMPARE(clientes.rows[0][1].toString(), QStringLiteral("CONCEIÇÃO ARAÚJO 0"));
        const int empresa = scalar(c, QStringLiteral("SELECT MIN(ID) FROM EMPRESA")).toInt();
        const QDate primeiroDia(2026, 12, 14);
        {
            // One transaction for all 297 bookings, committed at the end of the block.
            FbTransaction t(c);
            FbStatement agendar = c.prepare(QStringLiteral("INSERT INTO AGENDA (ID, ID_CLIENTE, ID_EMP, DATA, HORA, "
                                                           "ID_HORA, ID_USUARIO) VALUES (:ID, :C, :E, :D, :H, :IDH, 1)"),
                                            &t);
            for (int k = 0; k < clientes.rows.size(); ++k) {
                SqlParams p;
                p.set(QStringLiteral("ID"), 900000 + k);
                p.set(QStringLiteral("C"), clientes.rows[k][0]);
                p.set(QStringLiteral("E"), empresa);
                // Twenty bookings a day, every 30 minutes from 07:00 to 16:30; for example k = 45
                // is day 2 at 09:30 with hour slot 6.
                p.set(QStringLiteral("D"), primeiroDia.addDays(k / 20));
                p.set(QStringLiteral("H"), QTime(7, 0).addSecs(1800 * (k % 20)));
                p.set(QStringLiteral("IDH"), 1 + k % 20);
                agendar.execute(p, &t);
            }
            t.commit();
        }
        int lembretes = 0;
        // 296 / 20 = 14, so days 0 to 14 cover the last booking, k = 296.
        for (int d = 0; d <= 296 / 20; ++d)
            for (const AgendaLembretes::Linha& l : AgendaLembretes::doDia(c, primeiroDia.addDays(d))) {
                QCOMPARE(AgendaLembretes::meioDe(l), AgendaLembretes::Meio::WhatsApp);
                const QUrl link = Lembrete::linkWhatsApp(l.numero(), QStringLiteral("Olá"));
                // The link carries the country code 55 followed by the imported DDD.
                QVERIFY2(link.toString().startsWith(QStringLiteral("https://wa.me/55") + l.ddd), qPrintable(link.toString()));
                ++lembretes;
            }
        // One reminder per imported customer.
        QCOMPARE(lembretes, 297);
        // The bookings are removed so the other tests see no agenda.
        m_sessao->exec(QStringLiteral("DELETE FROM AGENDA"));
    }

    // Each input is tied to its caption (the screen reader says it), and
    // the window keeps its names when its layout comes from the form file.
    void camposComRotulo_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("rotulo");
        QTest::newRow("cadastro") << "cbCadastro" << "CADASTRO";
        QTest::newRow("arquivo") << "edtArquivo" << "ARQUIVO";
        QTest::newRow("planilha") << "cbPlanilha" << "PLANILHA";
        QTest::newRow("colunas") << "gridColunas" << "COLUNAS";
        QTest::newRow("duplicados") << "cbDuplicados" << "JÁ CADASTRADOS";
    }
    void camposComRotulo()
    {
        QFETCH(QString, campo);
        QFETCH(QString, rotulo);
        TfrmImportar janela;
        // These names come from the form file, and a layout change must keep them.
        QCOMPARE(janela.objectName(), QStringLiteral("frmImportar"));
        QCOMPARE(janela.windowTitle(), QStringLiteral("Importar Cadastros"));
        auto* alvo = janela.findChild<QWidget*>(campo);
        QVERIFY(alvo);
        QStringList captions;
        // Gathers every label whose buddy is this input.
        for (QLabel* l : janela.findChildren<QLabel*>())
            if (l->buddy() == alvo)
                captions << l->text();
        // Exactly one caption, and it must be the expected one.
        QCOMPARE(captions, QStringList{rotulo});
    }

    void arquivoRuimDizPorque()
    {
        RecordingMessageService caixas;
        const QString arquivo = m_dir.filePath(QStringLiteral("renomeado.xlsx"));
        // A text file with a spreadsheet's extension.
        arquivos::gravar(arquivo, "isto é texto");
        TfrmImportar janela;
        janela.abrirArquivo(arquivo);
        QCOMPARE(caixas.shown().size(), 1);
        QVERIFY(caixas.lastText().contains(QStringLiteral("não é uma planilha XLSX válida")));
        // A refused file leaves nothing to import.
        QVERIFY(!janela.findChild<QPushButton*>(QStringLiteral("btnImportar"))->isEnabled());
    }
};

QTEST_MAIN(TestFrmImportar)
#include "tst_frm_importar.moc"
