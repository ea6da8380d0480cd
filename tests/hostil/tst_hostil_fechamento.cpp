// Hostile input in the cash closing and the company's PIX fields: letters,
// signs, other scripts' digits, negative and huge figures and 10,000
// characters in the counted amounts; quotes, emoji, right-to-left text and
// 10,000 characters in the notes and the reopening reason; anything but the
// same amount typed to confirm a count far beyond the day; malformed keys,
// quotes and 10,000 characters in "Chave PIX". Each one is either refused
// with a message (nothing stored) or stored exactly as typed. One database,
// one closing screen and one company screen; each case starts from an open
// day and the company as seeded.

#include "data/FbConnection.h"
#include "finance/TfrmFechamentoCaixa.h"
#include "registries/TfrmEmpresa.h"
#include "tests/registries/RegistryFixtures.h"
#include "tests/support/GuiDriver.h"
#include "tests/support/TestDatabase.h"
#include "ui/MessageService.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>
#include <memory>

using gui::click;
using gui::retype;

namespace {
// The four counted-amount boxes, one per payment means. contar fills each of them on every call,
// so no box keeps a previous row's text.
const QStringList kContados = {"edtContadoDinheiro", "edtContadoCredito", "edtContadoDebito", "edtContadoPix"};
}

class TestHostilFechamento : public QObject {
    Q_OBJECT
    std::unique_ptr<TestSession> m_session;
    // Created before both screens and kept for the whole run. init clears what it recorded and
    // resets its default answer before each row.
    std::unique_ptr<RecordingMessageService> m_msg;
    std::unique_ptr<TfrmFechamentoCaixa> m_tela;
    std::unique_ptr<TfrmEmpresa> m_empresa;
    int m_idEmp = 0;

    QVariant cell(const QString& sql) { return scalar(m_session->connection(), sql); }
    QLineEdit* edt(QWidget* w, const QString& nome) { return w->findChild<QLineEdit*>(nome); }
    QPlainTextEdit* memo(const char* nome) { return m_tela->findChild<QPlainTextEdit*>(QLatin1String(nome)); }
    QPushButton* botao(QWidget* w, const char* nome) { return w->findChild<QPushButton*>(QLatin1String(nome)); }

    // Counts every means with 0 except `campo`, which gets `texto` (pasted:
    // any character, up to the box's length).
    void contar(const QString& campo, const QString& texto)
    {
        // A blank campo matches no box, so every means is counted as 0. Clearing and then
        // inserting puts the text in as a paste would, not key by key.
        for (const QString& c : kContados) {
            QLineEdit* e = edt(m_tela.get(), c);
            e->clear();
            e->insert(c == campo ? texto : QStringLiteral("0"));
        }
    }
    int fechamentos() { return cell(QStringLiteral("SELECT COUNT(*) FROM FECHAMENTO_CAIXA")).toInt(); }

private Q_SLOTS:
    void initTestCase()
    {
        pinTestLocale();
        reg::keepLookupsLocal();
        m_session = std::make_unique<TestSession>();
        // The company gets a city and a valid e-mail key, the state each PIX row returns to.
        m_idEmp = m_session->addCompany();
        m_session->exec(QStringLiteral("UPDATE EMPRESA SET CIDADE = 'SAO PAULO', CHAVE_PIX = 'contato@salao.com.br' "
                                       "WHERE ID = %1").arg(m_idEmp));
        m_session->signIn(1, m_idEmp);
        // One receivable paid in cash on the day the screen shows: 100,00, the day's expected
        // total that the counts are judged against.
        m_session->exec(QStringLiteral("INSERT INTO CONTA (ID, DESCRICAO, TIPO, ORIGEM, ID_EMP) VALUES (1, 'A', 'R', 'CLI', %1)")
                            .arg(m_idEmp));
        m_session->exec(QStringLiteral("INSERT INTO PARCELA (ID, ID_CONTA, VALOR, VALOR_PAGO, DATA_VENC, DATA_PAGTO, STATUS, "
                                       "TIPO_RECEBIMENTO) VALUES (1, 1, 100, 100, '2026-12-13', '2026-12-13', 'PG', 'DINHEIRO')"));
        m_msg = std::make_unique<RecordingMessageService>();
        m_tela = std::make_unique<TfrmFechamentoCaixa>();
        m_tela->show();
        m_empresa = std::make_unique<TfrmEmpresa>();
        m_empresa->show();
    }
    // The screens go first, while the message service and the session they use are still alive.
    void cleanupTestCase()
    {
        m_empresa.reset();
        m_tela.reset();
        m_msg.reset();
        m_session.reset();
    }
    void init()
    {
        // Removing the closings brings the day back to open, and mostrarDia reloads the screen for
        // it, so each row starts from the same state.
        m_session->exec(QStringLiteral("DELETE FROM FECHAMENTO_CAIXA"));
        m_tela->mostrarDia(QDate(2026, 12, 13));
        m_msg->clear();
        // Questions are answered yes unless a row queues its own typed answer.
        m_msg->setDefaultAnswer(true);
    }

    void contadoHostil_data()
    {
        QTest::addColumn<QString>("texto");
        // When not blank, this is the text CONTADO must hold, with a dot for decimals and no
        // thousands separator.
        QTest::addColumn<QString>("guardado"); // "" refused
        QTest::newRow("letras") << "cem reais" << "";
        QTest::newRow("letra no meio") << "1O0,00" << "";
        QTest::newRow("negativo") << "-100,00" << "";
        QTest::newRow("negativo com R$") << "R$ -0,01" << "";
        QTest::newRow("enorme") << "9.999.999.999.999.999,99" << "";
        QTest::newRow("além do NUMERIC") << "99999999999999999999999" << "";
        QTest::newRow("notação científica") << "1e5" << "";
        QTest::newRow("dígitos árabes") << "١٠٠" << "";
        QTest::newRow("dígitos largos") << "１００" << "";
        QTest::newRow("aspas e SQL") << "0'; DELETE FROM PARCELA; --" << "";
        QTest::newRow("10.000 caracteres") << QString(10000, QLatin1Char('9')) << "";
        // The spaces around it and the currency sign are dropped: 1.234,56 is stored as 1234.56.
        QTest::newRow("espaços e R$") << "  R$ 1.234,56  " << "1234.56";
        // Far beyond the day's 100,00: stored once typed a second time.
        QTest::newRow("no limite") << "9.999.999.999.999,99" << "9999999999999.99";
    }
    void contadoHostil()
    {
        QFETCH(QString, texto);
        QFETCH(QString, guardado);
        contar(QStringLiteral("edtContadoDinheiro"), texto);
        // Only the limit row needs the same amount typed again to confirm; its expected value has
        // 16 characters, against 7 for 1234.56.
        if (guardado.size() > 10)
            m_msg->typeNext(texto);
        click(botao(m_tela.get(), "btnFecharCaixa"));
        // Still one receivable: the SQL text in a count deleted nothing.
        QCOMPARE(cell(QStringLiteral("SELECT COUNT(*) FROM PARCELA")).toInt(), 1);
        if (guardado.isEmpty()) {
            QCOMPARE(fechamentos(), 0);
            QVERIFY(!m_msg->shown().isEmpty());
            // The message stays short, so a 10,000-character paste is not echoed back.
            QVERIFY(m_msg->lastText().size() < 300);
            // Focus goes back on the box, unless the window is not the active one and cannot hold
            // focus.
            QVERIFY(edt(m_tela.get(), QStringLiteral("edtContadoDinheiro"))->hasFocus()
                    || !m_tela->isActiveWindow());
        } else {
            QCOMPARE(fechamentos(), 1);
            QCOMPARE(plainText(cell(QStringLiteral("SELECT CONTADO FROM FECHAMENTO_CAIXA_MEIO WHERE TIPO_RECEBIMENTO = 'DINHEIRO'"))),
                     guardado);
        }
    }

    // What is typed to confirm a count far beyond the day: anything but the
    // same amount is refused, nothing stored, and the box is focused again.
    void confirmacaoHostil_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::newRow("vazio") << "";
        QTest::newRow("letras") << "noventa e nove mil";
        QTest::newRow("aspas e SQL") << "0'; DELETE FROM FECHAMENTO_CAIXA; --";
        QTest::newRow("outro valor") << "99.999,98";
        QTest::newRow("dígitos árabes") << "٩٩٩٩٩";
        QTest::newRow("negativo") << "-99.999,99";
        QTest::newRow("10.000 caracteres") << QString(10000, QLatin1Char('9'));
    }
    void confirmacaoHostil()
    {
        QFETCH(QString, texto);
        // 99.999,99 is far beyond the day's 100,00, so closing asks for the amount again and the
        // queued text is the answer.
        contar(QStringLiteral("edtContadoDinheiro"), QStringLiteral("99.999,99"));
        m_msg->typeNext(texto);
        click(botao(m_tela.get(), "btnFecharCaixa"));
        QCOMPARE(fechamentos(), 0);
        QVERIFY(m_msg->lastText().startsWith(QStringLiteral("O valor digitado não confere")));
        QVERIFY(m_msg->lastText().size() < 300);
        QVERIFY(edt(m_tela.get(), QStringLiteral("edtContadoDinheiro"))->hasFocus() || !m_tela->isActiveWindow());
    }

    void textoHostil_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("guarda");
        for (const char* campo : {"edtObs", "edtMotivo"}) {
            const QString c = QLatin1String(campo);
            QTest::addRow("%s aspas", campo) << c << "O'Brien \"disse\" '; DROP TABLE FECHAMENTO_CAIXA; --" << true;
            QTest::addRow("%s emoji e RTL", campo) << c << "Faltou 😀 troco שלום مرحبا" << true;
            QTest::addRow("%s colchetes", campo) << c << "[Fechamento.\"OBS\"] [Page#]" << true;
            // 1,000 characters is the longest text kept; 10,000 must be refused by length.
            QTest::addRow("%s 1.000 caracteres", campo) << c << QString(1000, QLatin1Char('x')) << true;
            QTest::addRow("%s 10.000 caracteres", campo) << c << QString(10000, QLatin1Char('x')) << false;
        }
    }
    void textoHostil()
    {
        QFETCH(QString, campo);
        QFETCH(QString, texto);
        QFETCH(bool, guarda);
        const bool obs = campo == QLatin1String("edtObs");
        // Only the notes row fills its box before closing. The reason row needs a closing before
        // it can reopen, so it closes with blank notes first.
        if (obs)
            memo("edtObs")->setPlainText(texto);
        // An empty campo counts 0 in every means, so the outcome depends only on the text field.
        contar(QString(), QString());
        click(botao(m_tela.get(), "btnFecharCaixa"));
        if (obs) {
            QCOMPARE(fechamentos(), guarda ? 1 : 0);
            if (guarda)
                QCOMPARE(cell(QStringLiteral("SELECT OBS FROM FECHAMENTO_CAIXA")).toString(), texto.trimmed());
            else
                QCOMPARE(m_msg->lastText(), QStringLiteral("A OBS pode ter no máximo 1000 caracteres."));
            // The notes rows end here; the rest applies only to the reopening reason.
            return;
        }
        QCOMPARE(fechamentos(), 1);
        memo("edtMotivo")->setPlainText(texto);
        // Cleared first, so lastText below can only come from this reopening.
        m_msg->clear();
        click(botao(m_tela.get(), "btnReabrir"));
        if (guarda) {
            QCOMPARE(cell(QStringLiteral("SELECT MOTIVO_REABERTURA FROM FECHAMENTO_CAIXA")).toString(), texto.trimmed());
            // A kept reason also means the closing was reopened, which leaves DATA_VIGENTE empty.
            QVERIFY(cell(QStringLiteral("SELECT DATA_VIGENTE FROM FECHAMENTO_CAIXA")).isNull());
        } else {
            QCOMPARE(m_msg->lastText(), QStringLiteral("O MOTIVO DA REABERTURA pode ter no máximo 1000 caracteres."));
            // A refused reason leaves the closing closed: REABERTO stays F.
            QCOMPARE(cell(QStringLiteral("SELECT REABERTO FROM FECHAMENTO_CAIXA")).toString(), QStringLiteral("F"));
        }
    }

    void chavePixHostil_data()
    {
        QTest::addColumn<QString>("texto");
        // When not blank, this is the key as stored after normalizing: punctuation dropped, and a
        // phone prefixed with +55.
        QTest::addColumn<QString>("guardada"); // "" refused, the seeded key stays
        QTest::newRow("aspas e SQL") << "x'; UPDATE EMPRESA SET CHAVE_PIX = NULL; --" << "";
        QTest::newRow("CPF com dígito errado") << "529.982.247-26" << "";
        QTest::newRow("telefone sem DDD") << "+55 9876-5432" << "";
        QTest::newRow("e-mail sem ponto") << "a@b" << "";
        QTest::newRow("aleatória com letra g") << "g23e4567-e89b-12d3-a456-426614174000" << "";
        QTest::newRow("emoji") << "😀@salao.com" << "";
        QTest::newRow("10.000 caracteres") << QString(10000, QLatin1Char('a')) << "";
        // A phone is stored with +55 and only digits: (11) 99876-5432 becomes +5511998765432.
        QTest::newRow("telefone válido") << "(11) 99876-5432" << "+5511998765432";
        QTest::newRow("CNPJ válido") << "11.222.333/0001-81" << "11222333000181";
    }
    void chavePixHostil()
    {
        QFETCH(QString, texto);
        QFETCH(QString, guardada);
        // Puts the seeded key back, since the valid rows change it and the next row's refusal is
        // judged against it.
        m_session->exec(QStringLiteral("UPDATE EMPRESA SET CHAVE_PIX = 'contato@salao.com.br' WHERE ID = %1").arg(m_idEmp));
        reg::openRecord(m_empresa.get(), m_idEmp);
        click(botao(m_empresa.get(), "btnEditar"));
        retype(edt(m_empresa.get(), QStringLiteral("edtChavePix")), texto);
        click(botao(m_empresa.get(), "btnGravar"));
        const QString chave = cell(QStringLiteral("SELECT CHAVE_PIX FROM EMPRESA WHERE ID = %1").arg(m_idEmp)).toString();
        if (guardada.isEmpty()) {
            QCOMPARE(chave, QStringLiteral("contato@salao.com.br"));
            // A refusal may come from the key check, from the e-mail check or from the
            // 77-character limit.
            QVERIFY(m_msg->lastText().startsWith(QStringLiteral("Chave PIX inválida"))
                    || m_msg->lastText().startsWith(QStringLiteral("O e-mail da chave PIX"))
                    || m_msg->lastText().startsWith(QStringLiteral("O campo CHAVE PIX aceita no máximo 77 caracteres")));
            // Leaves edit mode so the next row's btnEditar starts from a shown record.
            click(botao(m_empresa.get(), "btnCancelar"));
        } else {
            QCOMPARE(chave, guardada);
            // When LUMERIO_REPORT_SHOTS names a folder, a picture of the record tab with the
            // stored key is saved there.
            const QString pasta = qEnvironmentVariable("LUMERIO_REPORT_SHOTS");
            if (!pasta.isEmpty()) {
                gui::clickTab(m_empresa.get(), "pgCadastro");
                QCoreApplication::processEvents();
                m_empresa->grab().save(QDir(pasta).filePath(QStringLiteral("empresa_pix.png")));
            }
        }
    }
};

QTEST_MAIN(TestHostilFechamento)
#include "tst_hostil_fechamento.moc"
