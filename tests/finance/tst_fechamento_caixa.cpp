// The daily cash closing against a real database: the figures by means of
// payment (change netted out of cash, the opening cash from the last
// closing), a differential check over random days against an independent
// sum over the ledger procedure, the screen (counting, differences in red,
// "Fechar Caixa", reopening with a reason, the next day's opening cash), a
// closing made meanwhile on another workstation, a settlement another
// workstation commits while the question is open or is still writing when
// the closing is stored, a count far out of proportion typed twice, the
// accounts without a company on a line of their own, a kill -9 during the
// write, the question before a settlement or reversal changes a closed day
// and the mark it leaves, the printout and the structure step run again.
// With LUMERIO_REPORT_SHOTS=<folder> a picture of the screen and the PDF are
// kept there.

#include "tests/finance/ContaFixture.h"
#include "tests/support/ProcessoMatavel.h"

#include "data/Clock.h"
#include "data/SqlQuery.h"
#include "finance/FechamentoCaixaAviso.h"
#include "finance/FechamentoCaixaDados.h"
#include "finance/FechamentoCaixaImpressao.h"
#include "finance/TfrmFechamentoCaixa.h"
#include "report/ReportRenderer.h"
#include "session/VerificaEstruturaFechamento.h"
#include "ui/Accessibility.h"
#include "ui/DisplayFormat.h"

#include <QPlainTextEdit>
#include <QProcess>
#include <QRandomGenerator>

#include <chrono>
#include <csignal>
#include <future>
#include <thread>

using FechamentoCaixaRegras::Meio;
using FechamentoCaixaRegras::Movimento;
using gui::click;
using gui::enterText;

namespace {
// The text must be a literal that Decimal::parse accepts, because the result is dereferenced
// without a check. Every call here passes a plain dotted amount such as "152.00".
Decimal dec(const char* t)
{
    return *Decimal::parse(QString::fromLatin1(t));
}
// Scans the lines in order and returns the first one whose tipo matches, or nullptr when there is
// none. Callers test for a means that montar left out with !linha(...), as with "OUTROS" on a day
// without other means.
const Meio* linha(const QVector<Meio>& linhas, const QString& tipo)
{
    for (const Meio& m : linhas)
        if (m.tipo == tipo)
            return &m;
    return nullptr;
}
QString guardar(const QTemporaryDir& dir, const QString& nome)
{
    // When the variable is unset or empty, the file goes into the case's temporary folder.
    // Otherwise it is kept in the named folder so it can be looked at after the run.
    const QString pasta = qEnvironmentVariable("LUMERIO_REPORT_SHOTS");
    return pasta.isEmpty() ? dir.filePath(nome) : QDir(pasta).filePath(nome);
}
// Another workstation: its own attachment to the same database file.
struct OutraEstacao {
    FbConnection conexao;
    // Opens a second attachment of its own. Its transactions are therefore separate from the
    // fixture's, which lets a settlement commit, or stay uncommitted, while the screen works on
    // the fixture's connection.
    explicit OutraEstacao(const QString& banco)
    {
        conexao.setDatabase(banco);
        conexao.open();
    }
};
// Settles installment 101 on 13/12/2026 in cash for 100. That date is the day the screen shows, so
// cases that seed 101 unpaid use this statement to change the day's cash behind the screen's back.
const QString kBaixaEmDinheiro = QStringLiteral(
    "UPDATE PARCELA SET STATUS = 'PG', DATA_PAGTO = '2026-12-13', VALOR_PAGO = 100, TIPO_RECEBIMENTO = 'DINHEIRO' "
    "WHERE ID = 101");
// The child of fechamentoMorto: stores closings one day after another on
// the database named by the variable until it is killed.
const char* kFilho = "LUMERIO_FECHAMENTO_FILHO";
} // namespace

// One fixture serves every case. m_dir receives pictures and PDFs when LUMERIO_REPORT_SHOTS is not
// set, and outra is the second company created once in initTestCase.
class TestFechamentoCaixa : public QObject {
    Q_OBJECT
    ContaFixture f;
    QTemporaryDir m_dir;
    int outra = 0; // a second company

    // Account `id` of the logged company (or of `emp`; 0: none) with one
    // installment per (value, paid, means) settled today.
    void contaHoje(int id, const char* tipo, int emp)
    {
        f.conta(id, tipo, 1, 0, QStringLiteral("CONTA %1").arg(id));
        // With emp zero no UPDATE runs. This is how account 11 in seedHoje and account 40 below
        // end up with no company and fall on the "Sem empresa" line.
        if (emp)
            f.exec(QStringLiteral("UPDATE CONTA SET ID_EMP = %1 WHERE ID = %2").arg(emp).arg(id));
    }
    // Today (13/12/2026): cash 100 paid with 120 (20 change), cash 50, PIX
    // 30, debit 45,50 received; cash 10 and credit 5 paid; an account of
    // another company and one settled yesterday that do not count.
    void seedHoje()
    {
        contaHoje(10, "R", f.empresa);
        // Paying 120 against 100 leaves 20 as change. Cash received therefore sums 120 + 50 = 170,
        // with 20 of change netted out later.
        f.parcela(101, 10, "100.00", 0, "120.00", "DINHEIRO");
        f.parcela(102, 10, "50.00", 0, "50.00", "DINHEIRO");
        f.parcela(103, 10, "30.00", 0, "30.00", "PIX");
        contaHoje(11, "R", 0); // old, entered by hand: no company, on its own line
        f.parcela(111, 11, "45.50", 0, "45.50", "CARTÃO DÉBITO");
        f.parcela(112, 11, "99.00", 1); // open
        contaHoje(20, "P", f.empresa);
        f.parcela(201, 20, "10.00", 0, "10.00", "DINHEIRO");
        f.parcela(202, 20, "5.00", 0, "5.00", "CARTÃO CRÉDITO");
        contaHoje(30, "R", outra);
        f.parcela(301, 30, "1000.00", 0, "1000.00", "DINHEIRO");
        // Settled on the day before. Cash received on 13/12 must stay at 170 without this 7.
        f.parcela(104, 10, "7.00", -1, "7.00", "DINHEIRO"); // yesterday
    }
    // Builds a closing with fixed values: user 1, closed on the day itself at 18:00, and the
    // logged company. Callers override idEmp or idUsuario where they need another. The printout
    // test expects the "18:00" from here.
    FechamentoCaixaDados::Fechamento fechamentoDe(const QDate& dia, const QVector<Meio>& linhas, Decimal saldo)
    {
        FechamentoCaixaDados::Fechamento fc;
        fc.dia = dia;
        fc.idEmp = f.empresa;
        fc.idUsuario = 1;
        fc.dataFechamento = dia;
        fc.horaFechamento = QTime(18, 0);
        fc.saldoInicial = saldo;
        fc.meios = linhas;
        return fc;
    }
    // A closing of the company as the day stands, every means counted as
    // expected but cash, counted `dinheiro` (expected when not given).
    FechamentoCaixaDados::Fechamento fechamentoDoDia(const QDate& dia, std::optional<Decimal> dinheiro = std::nullopt)
    {
        // Reads the figures, opening cash included, from the database. The stored closing then
        // matches what the screen would compute for that day.
        const FechamentoCaixaDados::Figuras fig = FechamentoCaixaDados::figuras(f.db(), dia, f.empresa);
        FechamentoCaixaDados::Fechamento fc = fechamentoDe(dia, fig.linhas, fig.saldoInicial);
        // Lines that contavel rejects, such as "Sem empresa", keep no count, so they are stored
        // uncounted.
        for (Meio& m : fc.meios)
            if (FechamentoCaixaRegras::contavel(m))
                m.contado = m.tipo == QLatin1String("DINHEIRO") && dinheiro ? *dinheiro : m.esperado;
        return fc;
    }
    QLabel* lbl(QWidget* w, const char* nome) { return ctl<QLabel>(w, nome); }

private Q_SLOTS:
    // One database for the program; each case starts without accounts and closings.
    void initTestCase()
    {
        f.start();
        // Created once for the whole run. Its id feeds seedHoje, the two-company checks and the
        // differential check.
        outra = f.session->addCompany(QStringLiteral("OUTRA"));
    }
    void cleanupTestCase() { f.stop(); }
    void init()
    {
        // Closings, then installments, then the accounts they point to are emptied. Each case thus
        // sees only what it seeds itself.
        f.exec("DELETE FROM FECHAMENTO_CAIXA");
        f.exec("DELETE FROM PARCELA");
        f.exec("DELETE FROM CONTA");
        f.msg->clear();
        // Yes is the answer to any question a case does not script, so confirmations go through by
        // default.
        f.msg->setDefaultAnswer(true);
    }

    void regras()
    {
        // Each movement gives a means, whether it is a receipt, an amount and an optional change.
        // The cash receipt of 170 carries 20 of change, and the cash payment of 10 carries none.
        const QVector<Movimento> mv = {{QStringLiteral("DINHEIRO"), true, dec("170.00"), dec("20.00")},
                                       {QStringLiteral("DINHEIRO"), false, dec("10.00"), {}},
                                       {QStringLiteral("PIX"), true, dec("30.00"), {}},
                                       {QStringLiteral("BOLETO"), true, dec("8.00"), {}},
                                       {QString(), false, dec("2.00"), {}}};
        // The opening cash of 50 enters only the cash line's expected value.
        QVector<Meio> l = FechamentoCaixaRegras::montar(mv, dec("50.00"));
        QCOMPARE(l.size(), 5);
        QStringList ordem;
        for (const Meio& m : l)
            ordem << m.tipo;
        // The four main means come first in a fixed order. BOLETO and the empty means both fold
        // into one "OUTROS" line.
        QCOMPARE(ordem, (QStringList{"DINHEIRO", "CARTÃO CRÉDITO", "CARTÃO DÉBITO", "PIX", "OUTROS"}));
        QCOMPARE(l[0].esperado, dec("190.00")); // 50 + 170 - 20 - 10
        QCOMPARE(l[3].esperado, dec("30.00"));
        QCOMPARE(l[4].esperado, dec("6.00")); // 8 - 2
        // A means with no movement still gets its line, with a zero expected value.
        QCOMPARE(l[1].esperado, Decimal());
        // No count yet, so there is no difference rather than a difference of zero.
        QVERIFY(!l[0].diferenca());
        l[0].contado = dec("185.00");
        // The difference is counted minus expected: 185 − 190 = −5.
        QCOMPARE(*l[0].diferenca(), dec("-5.00"));
        // Without other means there is no line for them.
        QCOMPARE(FechamentoCaixaRegras::montar({}, Decimal()).size(), 4);
    }

    void contado_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("valor"); // "" none
        QTest::addColumn<bool>("erro");
        // Blank input yields neither a value nor an error, which the screen treats as "not yet
        // counted".
        QTest::newRow("vazio") << "  " << "" << false;
        // Brazilian form: a dot groups thousands and a comma marks the decimals, so the plain
        // value becomes "1234.56".
        QTest::newRow("reais") << "1.234,56" << "1234.56" << false;
        QTest::newRow("com R$") << " R$ 10,00" << "10.00" << false;
        QTest::newRow("zero") << "0" << "0.00" << false;
        QTest::newRow("letras") << "dez reais" << "" << true;
        // Negative counts, words, more than two decimals and amounts beyond the column all come
        // back as errors with no value.
        QTest::newRow("negativo") << "-5,00" << "" << true;
        QTest::newRow("enorme") << "99.999.999.999.999.999,99" << "" << true;
        QTest::newRow("três casas") << "1,234" << "" << true;
        // Ten thousand digits must be refused, and the message must stay short, as the size check
        // in contado shows.
        QTest::newRow("10.000 caracteres") << QString(10000, QLatin1Char('9')) << "" << true;
    }
    void contado()
    {
        QFETCH(QString, texto);
        QFETCH(QString, valor);
        const FechamentoCaixaRegras::Contagem c = FechamentoCaixaRegras::lerContado(texto);
        // QTEST compares whether an error message came back with the row's "erro" column.
        QTEST(!c.erro.isEmpty(), "erro");
        // The value is compared in its plain dotted form, and an empty string stands for no value.
        QCOMPARE(c.valor ? c.valor->toPlainString() : QString(), valor);
        QVERIFY(c.erro.size() < 300);
    }

    void figurasDoDia()
    {
        seedHoje();
        const QDate hoje(2026, 12, 13);
        // The opening cash of 12 is passed by hand, so the expected cash below can be traced
        // without a prior closing.
        const QVector<Meio> l =
            FechamentoCaixaRegras::montar(FechamentoCaixaDados::lerMovimentos(f.db(), hoje, f.empresa), dec("12.00"));
        QCOMPARE(linha(l, "DINHEIRO")->recebido, dec("170.00"));
        QCOMPARE(linha(l, "DINHEIRO")->troco, dec("20.00"));
        QCOMPARE(linha(l, "DINHEIRO")->pago, dec("10.00"));
        // Expected cash = opening + received − change − paid = 12 + 170 − 20 − 10 = 152.
        QCOMPARE(linha(l, "DINHEIRO")->esperado, dec("152.00"));
        QCOMPARE(linha(l, "PIX")->esperado, dec("30.00"));
        // Only a credit payment of 5 and no credit receipt, so the expected value is −5.
        QCOMPARE(linha(l, "CARTÃO CRÉDITO")->esperado, dec("-5.00"));
        // seedHoje uses no means outside the four main ones, so montar adds no "OUTROS" line.
        QVERIFY(!linha(l, "OUTROS"));
        // The account without a company is in no drawer: on its own line.
        QCOMPARE(linha(l, "CARTÃO DÉBITO")->recebido, Decimal());
        QCOMPARE(linha(l, "Sem empresa")->recebido, dec("45.50"));
        QCOMPARE(linha(l, "Sem empresa")->esperado, dec("45.50"));
        // The "Sem empresa" line always comes last, after the means lines.
        QCOMPARE(l.last().tipo, QStringLiteral("Sem empresa"));
        // The other company sees its own cash and the same line.
        const QVector<Meio> o =
            FechamentoCaixaRegras::montar(FechamentoCaixaDados::lerMovimentos(f.db(), hoje, outra), Decimal());
        QCOMPARE(linha(o, "DINHEIRO")->recebido, dec("1000.00"));
        QCOMPARE(linha(o, "CARTÃO DÉBITO")->recebido, Decimal());
        // The same 45,50 shows on the other company's closing too, since an account without a
        // company belongs to neither drawer.
        QCOMPARE(linha(o, "Sem empresa")->recebido, dec("45.50"));
    }

    // A cash payable of 45,00 without a company is paid out of no drawer of
    // a two-company shop; each closing shows it apart, and an account
    // entered by hand now takes the company signed in.
    void semEmpresaForaDasGavetas()
    {
        contaHoje(40, "P", 0);
        f.parcela(401, 40, "45.00", 0, "45.00", "DINHEIRO");
        contaHoje(41, "R", f.empresa);
        f.parcela(411, 41, "100.00", 0, "100.00", "DINHEIRO");
        // The same checks run for both companies. Only the logged company's cash holds the 100
        // received.
        for (const int emp : {f.empresa, outra}) {
            const QVector<Meio> l =
                FechamentoCaixaRegras::montar(FechamentoCaixaDados::lerMovimentos(f.db(), QDate(2026, 12, 13), emp), Decimal());
            QCOMPARE(linha(l, "DINHEIRO")->pago, Decimal());
            QCOMPARE(linha(l, "DINHEIRO")->esperado, emp == f.empresa ? dec("100.00") : Decimal());
            QCOMPARE(linha(l, "Sem empresa")->pago, dec("45.00"));
            // Expected = 0 − 45 = −45. It stays apart and does not lower the cash line.
            QCOMPARE(linha(l, "Sem empresa")->esperado, dec("-45.00"));
            QVERIFY(!FechamentoCaixaRegras::contavel(*linha(l, "Sem empresa")));
        }

        // The screen shows the line, asks no count for it, stores it uncounted,
        // and the next day's opening cash is the drawer's count alone.
        TfrmFechamentoCaixa tela;
        tela.show();
        QVERIFY(lbl(&tela, "lblMeioSemEmpresa")->isVisible());
        QCOMPARE(lbl(&tela, "lblPagoSemEmpresa")->text(), QStringLiteral("45,00"));
        QCOMPARE(lbl(&tela, "lblEsperadoDinheiro")->text(), QStringLiteral("100,00"));
        // All four count fields must hold something, because a blank count stops the closing. Cash
        // is then overwritten with the exact 100.
        for (const char* e : {"edtContadoDinheiro", "edtContadoCredito", "edtContadoDebito", "edtContadoPix"})
            enterText(edt(&tela, e), QStringLiteral("0"));
        enterText(edt(&tela, "edtContadoDinheiro"), QStringLiteral("100,00"));
        if (!qEnvironmentVariableIsEmpty("LUMERIO_REPORT_SHOTS"))
            tela.grab().save(guardar(m_dir, QStringLiteral("fechamento_sem_empresa.png")));
        // Cleared so that only the messages of this closing are compared below.
        f.msg->clear();
        click(btn(&tela, "btnFecharCaixa"));
        // A single question with no "Há diferença" line, since every counted means matches its
        // expected value.
        QCOMPARE(f.msg->texts(), QStringList{QStringLiteral("Deseja fechar o caixa de 13/12/2026?")});
        // The subquery ordered by ID gives LIST the stored order. COALESCE prints "-" for the
        // uncounted "Sem empresa" line.
        QCOMPARE(f.value("SELECT LIST(TIPO_RECEBIMENTO || '=' || ESPERADO || ':' || COALESCE(CONTADO, '-'), ' ') FROM "
                         "(SELECT M.* FROM FECHAMENTO_CAIXA_MEIO M ORDER BY M.ID)")
                     .toString(),
                 QStringLiteral("DINHEIRO=100.00:100.00 CARTÃO CRÉDITO=0.00:0.00 CARTÃO DÉBITO=0.00:0.00 "
                                "PIX=0.00:0.00 Sem empresa=-45.00:-"));
        // The opening cash is 100, not 100 − 45, because the line outside the drawers does not
        // carry into the next day.
        QCOMPARE(FechamentoCaixaDados::saldoInicial(f.db(), QDate(2026, 12, 14), f.empresa), dec("100.00"));
        // Read back, the closed day shows the same line.
        tela.mostrarDia(QDate(2026, 12, 13));
        QCOMPARE(lbl(&tela, "lblPagoSemEmpresa")->text(), QStringLiteral("45,00"));
        // Pictures and the PDF are made only when the folder variable is set, so an ordinary run
        // skips the external tools.
        if (!qEnvironmentVariableIsEmpty("LUMERIO_REPORT_SHOTS")) {
            QCoreApplication::processEvents();
            tela.grab().save(guardar(m_dir, QStringLiteral("fechamento_sem_empresa_fechado.png")));
            FechamentoCaixaImpressao::Dados d;
            d.dia = tela.dia();
            d.empresa = QStringLiteral("SALAO BELEZA");
            d.linhas = tela.linhas();
            d.fechamento = tela.fechamento();
            d.emitidoEm = QDateTime(d.dia, QTime(18, 30));
            const ReportTable t = FechamentoCaixaImpressao::tabela(d);
            const QString pdf = guardar(m_dir, QStringLiteral("fechamento_sem_empresa.pdf"));
            writeReportPdf(ReportRenderer(FechamentoCaixaImpressao::definicao(t), FechamentoCaixaImpressao::dados(t, d))
                               .prepare(),
                           pdf);
            // QProcess::execute waits for pdftoppm to end. Its exit code is not checked here.
            QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("80"), QStringLiteral("-png"),
                                                           pdf, guardar(m_dir, QStringLiteral("fechamento_sem_empresa"))});
        }

        // "Novo" in the accounts screen writes the company signed in.
        TfrmContaPagar pagar;
        pagar.show();
        // btnNovo sits on the registration tab, so that tab is selected first.
        gui::clickTab(&pagar, "tsCadastro");
        click(btn(&pagar, "btnNovo"));
        // The new account's ID is read from the screen's dataset and then looked up in the table.
        const int nova = int(cds(&pagar, "cdsConta")->asInteger(QStringLiteral("ID")));
        QCOMPARE(f.value(QStringLiteral("SELECT ID_EMP FROM CONTA WHERE ID = %1").arg(nova)).toInt(), f.empresa);
        pagar.close();
    }

    // Another workstation settles 100,00 in cash while "Deseja fechar o
    // caixa…?" is open: the closing is refused and shown again with it, the
    // counts typed kept; closed again, the stored figures hold it.
    void baixaDuranteAPergunta()
    {
        contaHoje(10, "R", f.empresa);
        // Installment 101 is left unpaid so that kBaixaEmDinheiro can settle it from the other
        // workstation.
        f.parcela(101, 10, "100.00", 0);
        TfrmFechamentoCaixa tela;
        tela.show();
        for (const char* e : {"edtContadoDinheiro", "edtContadoCredito", "edtContadoDebito", "edtContadoPix"})
            enterText(edt(&tela, e), QStringLiteral("0"));
        OutraEstacao outraEstacao(f.session->database().path());
        f.msg->clear();
        // Runs when a message is shown. Only the closing question triggers the settlement, and it
        // commits before the question returns, so the day changes between showing the figures and
        // storing them.
        f.msg->onShow = [&](const RecordingMessageService::Shown& s) {
            if (!s.text.startsWith(QStringLiteral("Deseja fechar o caixa")))
                return;
            FbTransaction t(outraEstacao.conexao);
            outraEstacao.conexao.execute(kBaixaEmDinheiro, {}, &t);
            t.commit();
        };
        click(btn(&tela, "btnFecharCaixa"));
        // Cleared so that later messages in this case do not try to settle 101 again.
        f.msg->onShow = {};
        QCOMPARE(f.msg->lastText(),
                 QStringLiteral("Os valores do dia mudaram desde que foram mostrados. Confira e feche novamente."));
        QCOMPARE(f.count("SELECT COUNT(*) FROM FECHAMENTO_CAIXA"), 0);
        // The screen is refreshed with the new expected 100 while the typed 0 stays. The
        // difference is therefore 0 − 100 = −100.
        QCOMPARE(lbl(&tela, "lblEsperadoDinheiro")->text(), QStringLiteral("100,00"));
        QCOMPARE(edt(&tela, "edtContadoDinheiro")->text(), QStringLiteral("0"));
        QCOMPARE(lbl(&tela, "lblDiferencaDinheiro")->text(), QStringLiteral("-100,00"));

        f.msg->clear();
        // The second attempt stores the refreshed figures: expected 100, counted 0.
        click(btn(&tela, "btnFecharCaixa"));
        QCOMPARE(f.value("SELECT ESPERADO || ':' || CONTADO FROM FECHAMENTO_CAIXA_MEIO WHERE TIPO_RECEBIMENTO = 'DINHEIRO'")
                     .toString(),
                 QStringLiteral("100.00:0.00"));
    }

    // A settlement still being written by another workstation when the
    // closing is stored: the closing waits for it and then refuses, rather
    // than store a day without it. The settlement commits 0,4 s later.
    void baixaAindaGravando()
    {
        contaHoje(10, "R", f.empresa);
        f.parcela(101, 10, "100.00", 0);
        TfrmFechamentoCaixa tela;
        // The count fields are filled without showing the screen.
        for (const char* e : {"edtContadoDinheiro", "edtContadoCredito", "edtContadoDebito", "edtContadoPix"})
            enterText(edt(&tela, e), QStringLiteral("0"));
        OutraEstacao outraEstacao(f.session->database().path());
        // The transaction stays open, holding an uncommitted change to installment 101 while the
        // closing is stored.
        FbTransaction baixa(outraEstacao.conexao);
        outraEstacao.conexao.execute(kBaixaEmDinheiro, {}, &baixa);
        // Commits from another thread after 400 ms, while the click below is blocked waiting on
        // that row.
        auto commit = std::async(std::launch::async, [&baixa] {
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            baixa.commit();
        });
        f.msg->clear();
        click(btn(&tela, "btnFecharCaixa"));
        // get waits for the commit thread and rethrows anything it threw.
        commit.get();
        QCOMPARE(f.msg->lastText(),
                 QStringLiteral("Os valores do dia mudaram desde que foram mostrados. Confira e feche novamente."));
        QCOMPARE(f.count("SELECT COUNT(*) FROM FECHAMENTO_CAIXA"), 0);
        QCOMPARE(lbl(&tela, "lblEsperadoDinheiro")->text(), QStringLiteral("100,00"));
    }

    // kill -9 while closings are being written: the next start finds each
    // closing whole (its four lines) or none of it.
    void fechamentoMorto()
    {
        // The same executable runs again as the child. With the variable set, only this branch
        // runs, and it never returns on its own.
        if (qEnvironmentVariableIsSet(kFilho)) {
            // The child: its own database, written until it is killed.
            FbConnection c;
            c.setDatabase(qEnvironmentVariable(kFilho));
            c.open();
            // The company row is committed before "gravando" is printed. The parent therefore
            // kills the child only once closings can actually be written.
            FbTransaction t(c);
            c.execute(QStringLiteral("INSERT INTO EMPRESA (ID, FANTASIA) VALUES (900, 'FILHO')"), {}, &t);
            t.commit();
            // Qt::endl flushes, so the parent sees the marker at once.
            QTextStream(stdout) << "gravando" << Qt::endl;
            for (int i = 0;; ++i) {
                // Each pass closes a new day starting at 1/1/2020, so no two closings share a day.
                // montar with no movement gives the four main lines that the checks below count.
                FechamentoCaixaDados::Fechamento fc = fechamentoDe(QDate(2020, 1, 1).addDays(i),
                                                                   FechamentoCaixaRegras::montar({}, Decimal()), Decimal());
                fc.idEmp = 900;
                fc.idUsuario = 0;
                FechamentoCaixaDados::gravar(c, fc);
            }
        }
        // A fresh database of its own for the child, apart from the fixture's.
        TestDatabase banco;
        QProcess filho;
        QTemporaryDir travas;
        QProcessEnvironment env = ambienteDeProcessoMatavel(travas);
        env.insert(QString::fromLatin1(kFilho), banco.path());
        filho.setProcessEnvironment(env);
        // Only this test function runs in the child.
        filho.start(QCoreApplication::applicationFilePath(), {QStringLiteral("fechamentoMorto")});
        QByteArray saida;
        // Reads until the marker appears or 30 s pass with no output. The check after it prints
        // whatever arrived.
        while (!saida.contains("gravando") && filho.waitForReadyRead(30000))
            saida += filho.readAllStandardOutput();
        QVERIFY2(saida.contains("gravando"), saida.constData());
        // Waits 300 to 599 ms, varying the point inside a write at which the kill lands.
        QTest::qWait(300 + QRandomGenerator::global()->bounded(300));
        ::kill(pid_t(filho.processId()), SIGKILL);
        QVERIFY(filho.waitForFinished(10000));
        FbConnection c;
        c.setDatabase(banco.path());
        c.open();
        const int fechamentos = scalar(c, QStringLiteral("SELECT COUNT(*) FROM FECHAMENTO_CAIXA")).toInt();
        QVERIFY2(fechamentos > 0, "o filho não chegou a gravar");
        // Counts closings whose line count is not exactly four; there must be none.
        QCOMPARE(scalar(c, QStringLiteral("SELECT COUNT(*) FROM FECHAMENTO_CAIXA F WHERE (SELECT COUNT(*) FROM "
                                          "FECHAMENTO_CAIXA_MEIO M WHERE M.ID_FECHAMENTO = F.ID) <> 4"))
                     .toInt(),
                 0);
        // The total number of lines equals four per closing, so there are no lines left without
        // their closing.
        QCOMPARE(scalar(c, QStringLiteral("SELECT COUNT(*) FROM FECHAMENTO_CAIXA_MEIO")).toInt(), fechamentos * 4);
        c.close();
    }

    // A count far beyond the day is typed twice; the confirmation names it.
    void contagemDesproporcional_data()
    {
        QTest::addColumn<QString>("recebido");
        QTest::addColumn<QString>("pago");
        QTest::addColumn<QString>("esperado");
        QTest::addColumn<QString>("contado");
        QTest::addColumn<bool>("desproporcional");
        // Rows with a count of "" mean not counted. The column "desproporcional" says whether the
        // count must be typed twice.
        QTest::newRow("99 bilhões num dia de 100") << "100.00" << "0.00" << "100.00" << "99999999999.99" << true;
        QTest::newRow("o esperado") << "100.00" << "0.00" << "100.00" << "100.00" << false;
        // With no movement, exactly 10.000,00 passes and 10.000,01 is asked again.
        QTest::newRow("dia parado, 10.000 exatos") << "0.00" << "0.00" << "0.00" << "10000.00" << false;
        QTest::newRow("dia parado, 10.000,01") << "0.00" << "0.00" << "0.00" << "10000.01" << true;
        // 3.000 received plus 2.000 paid is a movement of 5.000. A count of 51.000,00, that is ten
        // times 5.000 above the expected 1.000, passes, while one cent more is asked.
        QTest::newRow("dez vezes o movimento") << "3000.00" << "2000.00" << "1000.00" << "51000.00" << false;
        QTest::newRow("além de dez vezes") << "3000.00" << "2000.00" << "1000.00" << "51000.01" << true;
        // A large expected value from earlier days with a count of 0 is not flagged.
        QTest::newRow("gaveta cheia do dia anterior") << "0.00" << "0.00" << "20000.00" << "0.00" << false;
        QTest::newRow("falta enorme") << "500.00" << "0.00" << "500.00" << "-20000.00" << true;
        QTest::newRow("não contado") << "100.00" << "0.00" << "100.00" << "" << false;
        // Both ends of the column's range together are not flagged.
        QTest::newRow("no limite da coluna") << "0.00" << "0.00" << "-9999999999999999.99" << "9999999999999999.99"
                                             << false;
    }
    void contagemDesproporcional()
    {
        QFETCH(QString, recebido);
        QFETCH(QString, pago);
        QFETCH(QString, esperado);
        QFETCH(QString, contado);
        Meio m{QStringLiteral("DINHEIRO"), *Decimal::parse(recebido), {}, *Decimal::parse(pago), *Decimal::parse(esperado),
               contado.isEmpty() ? std::nullopt : Decimal::parse(contado)};
        QTEST(FechamentoCaixaRegras::contagemDesproporcional(m), "desproporcional");
        // The line without a company is never counted, so never asked.
        m.tipo = QStringLiteral("Sem empresa");
        QVERIFY(!FechamentoCaixaRegras::contagemDesproporcional(m));
    }

    void contagemDesproporcionalNaTela()
    {
        contaHoje(10, "R", f.empresa);
        f.parcela(101, 10, "100.00", 0, "100.00", "DINHEIRO");
        TfrmFechamentoCaixa tela;
        tela.show();
        for (const char* e : {"edtContadoCredito", "edtContadoDebito", "edtContadoPix"})
            enterText(edt(&tela, e), QStringLiteral("0"));
        // The amount is typed in dotted Brazilian form, far beyond the day's expected 100.
        enterText(edt(&tela, "edtContadoDinheiro"), QStringLiteral("99.999.999.999,99"));
        const QString pedido = QStringLiteral("O valor contado em DINHEIRO, R$99.999.999.999,99, está muito longe do "
                                              "esperado para o dia (R$100,00).\nPara confirmar, digite de novo o valor "
                                              "contado em DINHEIRO:");
        // Cancelled: nothing stored, back in the box.
        f.msg->clear();
        click(btn(&tela, "btnFecharCaixa"));
        // Only the request to type again is shown, as an input box. The default reply gives no
        // text, so the closing stops.
        QCOMPARE(f.msg->texts(), QStringList{pedido});
        QCOMPARE(f.msg->shown().last().kind, MessageService::Kind::Input);
        QCOMPARE(f.count("SELECT COUNT(*) FROM FECHAMENTO_CAIXA"), 0);
        // Typed otherwise: refused.
        f.msg->clear();
        // typeNext supplies the text for the next input box. A different amount refuses the
        // closing.
        f.msg->typeNext(QStringLiteral("999.999.999,99"));
        click(btn(&tela, "btnFecharCaixa"));
        QCOMPARE(f.msg->lastText(), QStringLiteral("O valor digitado não confere com o contado em DINHEIRO "
                                                   "(R$99.999.999.999,99). O caixa não foi fechado."));
        QCOMPARE(f.count("SELECT COUNT(*) FROM FECHAMENTO_CAIXA"), 0);
        // Typed again alike (in any written form): the usual question follows.
        f.msg->clear();
        // Written another way but equal in value, with "R$", no thousands dots and a space, and it
        // is accepted.
        f.msg->typeNext(QStringLiteral("R$ 99999999999,99"));
        click(btn(&tela, "btnFecharCaixa"));
        // After the repeat, the usual question follows, with cash as the one means that differs.
        QCOMPARE(f.msg->texts(), (QStringList{pedido, QStringLiteral("Há diferença em 1 meio(s) de pagamento.\n"
                                                                     "Deseja fechar o caixa de 13/12/2026?")}));
        QCOMPARE(f.cents("SELECT CONTADO FROM FECHAMENTO_CAIXA_MEIO WHERE TIPO_RECEBIMENTO = 'DINHEIRO'"),
                 Q_INT64_C(9999999999999));
    }

    void diferencialComOLedger()
    {
        // The seed goes into every failure message, so a failing day can be rebuilt with the same
        // numbers.
        const quint32 semente = QRandomGenerator::global()->generate();
        QRandomGenerator rnd(semente);
        const QStringList meios = {"DINHEIRO", "CARTÃO CRÉDITO", "CARTÃO DÉBITO", "PIX", "BOLETO"};
        int idParcela = 1;
        for (int conta = 1; conta <= 40; ++conta) {
            QString bloco = QStringLiteral("EXECUTE BLOCK AS BEGIN ");
            // Two in three accounts are receivables; the rest are payables.
            const bool receber = rnd.bounded(3) != 0;
            // 0 is the logged company, 1 is the other, and 2 gives a NULL company that lands on
            // "Sem empresa".
            const int emp = rnd.bounded(3);
            bloco += QStringLiteral("INSERT INTO CONTA (ID, DESCRICAO, TIPO, ORIGEM, ID_EMP) VALUES (%1, 'C%1', '%2', '%3', %4); ")
                         .arg(conta)
                         .arg(QLatin1String(receber ? "R" : "P"), QLatin1String(receber ? "CLI" : "FOR"))
                         .arg(emp == 0 ? QString::number(f.empresa) : emp == 1 ? QString::number(outra) : QStringLiteral("NULL"));
            // Each account gets 1 to 11 installments. idParcela keeps counting across accounts, so
            // ids stay unique.
            for (int k = rnd.bounded(1, 12); k > 0; --k, ++idParcela) {
                // The amount is 1 to 99.999 cents, on one of the five days 9 to 13/12/2026.
                const qint64 valor = rnd.bounded(1, 100000);
                const QDate dia = QDate(2026, 12, 9).addDays(rnd.bounded(5));
                const int caso = rnd.bounded(6);
                // Case 0 is a null amount paid, 1 is overpaid by up to 49,99, 2 is a partial
                // payment of 1 cent up to the full value, 3 and 4 are paid exactly, and 5 is open.
                const QString pago = caso == 0 ? QStringLiteral("NULL")
                                     : caso == 1 ? Decimal::fromCents(valor + rnd.bounded(1, 5000)).toPlainString()
                                     : caso == 2 ? Decimal::fromCents(rnd.bounded(qint64(1), valor + 1)).toPlainString()
                                                 : Decimal::fromCents(valor).toPlainString();
                // An open installment gets no payment date, amount, status or means.
                if (caso == 5) // open
                    bloco += QStringLiteral("INSERT INTO PARCELA (ID, ID_CONTA, VALOR, DATA_VENC) VALUES (%1, %2, %3, '%4'); ")
                                 .arg(idParcela)
                                 .arg(conta)
                                 .arg(Decimal::fromCents(valor).toPlainString(), dia.toString(Qt::ISODate));
                else
                    bloco += QStringLiteral("INSERT INTO PARCELA (ID, ID_CONTA, VALOR, VALOR_PAGO, DATA_VENC, DATA_PAGTO, "
                                            "STATUS, TIPO_RECEBIMENTO) VALUES (%1, %2, %3, %4, '%5', '%5', 'PG', '%6'); ")
                                 .arg(idParcela)
                                 .arg(conta)
                                 .arg(Decimal::fromCents(valor).toPlainString(), pago, dia.toString(Qt::ISODate),
                                      meios[rnd.bounded(int(meios.size()))]);
            }
            // One EXECUTE BLOCK per account inserts the account and all its installments in a
            // single statement.
            f.exec(bloco + QStringLiteral("END"));
        }

        for (int d = 0; d < 5; ++d) {
            const QDate dia = QDate(2026, 12, 9).addDays(d);
            // Every day is checked for each company, comparing montar's lines with the sums the
            // query below builds itself.
            for (const int emp : {f.empresa, outra}) {
                const QVector<Meio> l =
                    FechamentoCaixaRegras::montar(FechamentoCaixaDados::lerMovimentos(f.db(), dia, emp), Decimal());
                // Independently: the ledger procedure's rows of that day.
                SqlParams p;
                p.set(QStringLiteral("DIA"), dia);
                p.set(QStringLiteral("EMP"), emp);
                // Change is counted only for cash receipts paid above their value, as VALOR_PAGO −
                // VALOR. The filter also takes accounts with no company, because both companies
                // show that line.
                const ResultSet rs = f.db().select(
                    QStringLiteral("SELECT K.TIPO_RECEBIMENTO, K.TIPO, SUM(K.VALOR), "
                                   "SUM(IIF(K.TIPO = 'R' AND K.TIPO_RECEBIMENTO = 'DINHEIRO' AND P.VALOR_PAGO > P.VALOR, "
                                   "P.VALOR_PAGO - P.VALOR, 0)), C.ID_EMP FROM CAIXA K JOIN CONTA C ON C.ID = K.ID_CONTA "
                                   "JOIN PARCELA P ON P.ID = K.ID WHERE K.STATUS = 'PG' AND K.DATA_PAGTO = :DIA "
                                   "AND (C.ID_EMP = :EMP OR C.ID_EMP IS NULL) GROUP BY 1, 2, C.ID_EMP"),
                    p);
                QMap<QString, Decimal> recebido, pago, troco;
                for (const Row& r : rs.rows) {
                    QString meio = r[0].toString();
                    // Any means outside the four main ones is summed under "OUTROS", as montar
                    // does.
                    if (!QStringList({"DINHEIRO", "CARTÃO CRÉDITO", "CARTÃO DÉBITO", "PIX"}).contains(meio))
                        meio = QStringLiteral("OUTROS");
                    // No company wins over the means: such rows all go to "Sem empresa", whatever
                    // their means.
                    if (isNullValue(r[4]))
                        meio = QStringLiteral("Sem empresa");
                    (r[1].toString() == QLatin1String("R") ? recebido : pago)[meio] += variantToDecimal(r[2]);
                    troco[meio] += variantToDecimal(r[3]);
                }
                for (const char* nome : {"DINHEIRO", "CARTÃO CRÉDITO", "CARTÃO DÉBITO", "PIX", "OUTROS", "Sem empresa"}) {
                    const QString meio = QString::fromUtf8(nome);
                    const Meio* m = linha(l, meio);
                    const QString onde = QStringLiteral("semente %1, dia %2, empresa %3, %4")
                                             .arg(semente)
                                             .arg(dia.toString(Qt::ISODate))
                                             .arg(emp)
                                             .arg(meio);
                    // A missing line is allowed only when the ledger has nothing received or paid
                    // for that means on that day.
                    QVERIFY2(m || (recebido.value(meio).isZero() && pago.value(meio).isZero()), qPrintable(onde));
                    if (!m)
                        continue;
                    // Exact comparisons of received, paid and change, line by line.
                    QVERIFY2(m->recebido == recebido.value(meio), qPrintable(onde));
                    QVERIFY2(m->pago == pago.value(meio), qPrintable(onde));
                    QVERIFY2(m->troco == troco.value(meio), qPrintable(onde));
                }
            }
        }
    }

    void telaFechaEReabre()
    {
        seedHoje();
        // Yesterday's closing counted 12,00 in cash: today opens with it.
        FechamentoCaixaDados::gravar(
            f.db(), fechamentoDoDia(QDate(2026, 12, 12), dec("12.00")));
        TfrmFechamentoCaixa tela;
        tela.show();
        QCOMPARE(tela.dia(), QDate(2026, 12, 13));
        QCOMPARE(lbl(&tela, "lblSaldoInicial")->text(), moneyText(dec("12.00")));
        // 12 + 170 − 20 − 10 = 152, as in figurasDoDia.
        QCOMPARE(lbl(&tela, "lblEsperadoDinheiro")->text(), QStringLiteral("152,00"));
        QCOMPARE(lbl(&tela, "lblTrocoDinheiro")->text(), QStringLiteral("20,00"));
        QCOMPARE(lbl(&tela, "lblEsperadoCredito")->text(), QStringLiteral("-5,00"));
        // No means outside the main four that day, so the "OUTROS" row is hidden.
        QVERIFY(!lbl(&tela, "lblMeioOutros")->isVisible());
        QCOMPARE(lbl(&tela, "lblSituacao")->text(), QStringLiteral("CAIXA ABERTO"));
        QVERIFY(accessibleCaption(edt(&tela, "edtContadoPix")).contains(QStringLiteral("PIX")));

        // Counting shows the difference, red when it is not zero.
        enterText(edt(&tela, "edtContadoDinheiro"), QStringLiteral("150,00"));
        // 150 − 152 = −2, shown in red. The PIX row below, with a difference of 0,00, is not red.
        QCOMPARE(lbl(&tela, "lblDiferencaDinheiro")->text(), QStringLiteral("-2,00"));
        QVERIFY(lbl(&tela, "lblDiferencaDinheiro")->styleSheet().contains(QStringLiteral("#FF0000")));
        enterText(edt(&tela, "edtContadoPix"), QStringLiteral("30"));
        QCOMPARE(lbl(&tela, "lblDiferencaPix")->text(), QStringLiteral("0,00"));
        QVERIFY(!lbl(&tela, "lblDiferencaPix")->styleSheet().contains(QStringLiteral("#FF0000")));

        // A blank count is asked for; nothing is stored.
        f.msg->clear();
        // Cash and PIX are filled and credit is blank, so the message names credit and nothing is
        // stored.
        click(btn(&tela, "btnFecharCaixa"));
        QCOMPARE(f.msg->lastText(), QStringLiteral("Informe o valor contado de CARTÃO CRÉDITO (0,00 se não houve)."));
        QCOMPARE(f.count("SELECT COUNT(*) FROM FECHAMENTO_CAIXA WHERE DATA = '2026-12-13'"), 0);

        // A negative count is refused before any question is asked.
        enterText(edt(&tela, "edtContadoCredito"), QStringLiteral("-5,00"));
        click(btn(&tela, "btnFecharCaixa"));
        QCOMPARE(f.msg->lastText(), QStringLiteral("O valor contado não pode ser negativo."));
        enterText(edt(&tela, "edtContadoCredito"), QStringLiteral("0"));
        enterText(edt(&tela, "edtContadoDebito"), QStringLiteral("0"));
        ctl<QPlainTextEdit>(&tela, "edtObs")->setPlainText(QStringLiteral("Faltaram R$ 2 na gaveta"));
        if (!qEnvironmentVariableIsEmpty("LUMERIO_REPORT_SHOTS"))
            tela.grab().save(guardar(m_dir, QStringLiteral("fechamento_aberto.png")));
        f.msg->clear();
        // Yes is answered to the closing question, which lists the means that differ.
        f.msg->answerNext(true);
        click(btn(&tela, "btnFecharCaixa"));
        // Two means differ: cash by −2, and credit by 0 − (−5) = +5.
        QCOMPARE(f.msg->lastText(), QStringLiteral("Há diferença em 2 meio(s) de pagamento.\n"
                                                   "Deseja fechar o caixa de 13/12/2026?"));
        // The closing in force is found by DATA_VIGENTE. REABERTO is 'F' for a closing never
        // reopened.
        QCOMPARE(f.value("SELECT ID_EMP || '/' || ID_USUARIO || '/' || SALDO_INICIAL || '/' || OBS || '/' || REABERTO "
                         "FROM FECHAMENTO_CAIXA WHERE DATA_VIGENTE = '2026-12-13'")
                     .toString(),
                 QStringLiteral("%1/1/12.00/Faltaram R$ 2 na gaveta/F").arg(f.empresa));
        QCOMPARE(f.value("SELECT LIST(TIPO_RECEBIMENTO || '=' || ESPERADO || ':' || CONTADO || ':' || DIFERENCA, ' ') FROM "
                         "(SELECT M.* FROM FECHAMENTO_CAIXA_MEIO M JOIN FECHAMENTO_CAIXA F ON F.ID = M.ID_FECHAMENTO "
                         "WHERE F.DATA_VIGENTE = '2026-12-13' ORDER BY M.ID)")
                     .toString(),
                 QStringLiteral("DINHEIRO=152.00:150.00:-2.00 CARTÃO CRÉDITO=-5.00:0.00:5.00 "
                                "CARTÃO DÉBITO=0.00:0.00:0.00 PIX=30.00:30.00:0.00"));
        // Once closed, the screen locks the counts and the close button.
        QVERIFY(lbl(&tela, "lblSituacao")->text().startsWith(QStringLiteral("CAIXA FECHADO em 13/12/2026 10:00")));
        QVERIFY(!btn(&tela, "btnFecharCaixa")->isEnabled());
        QVERIFY(edt(&tela, "edtContadoDinheiro")->isReadOnly());
        if (!qEnvironmentVariableIsEmpty("LUMERIO_REPORT_SHOTS")) {
            QCoreApplication::processEvents();
            tela.grab().save(guardar(m_dir, QStringLiteral("fechamento_fechado.png")));
        }

        // A closed day prints again from what was stored.
        click(btn(&tela, "btnImprimir"));
        QVERIFY(tela.previewAberto());
        tela.previewAberto()->close();

        // The next day opens with the cash counted.
        tela.mostrarDia(QDate(2026, 12, 14));
        // The 14th opens with the 150 counted on the 13th, not with the expected 152.
        QCOMPARE(lbl(&tela, "lblSaldoInicial")->text(), moneyText(dec("150.00")));
        tela.mostrarDia(QDate(2026, 12, 13));

        // Reopening needs a reason; the closing stays stored, marked.
        f.msg->clear();
        // Without a reason, the reopening stops with a request for it.
        click(btn(&tela, "btnReabrir"));
        QCOMPARE(f.msg->lastText(), QStringLiteral("Informe o MOTIVO DA REABERTURA."));
        ctl<QPlainTextEdit>(&tela, "edtMotivo")->setPlainText(QStringLiteral("Cartão lançado em dobro"));
        f.msg->answerNext(true);
        click(btn(&tela, "btnReabrir"));
        // The reopened closing keeps its row with DATA, but DATA_VIGENTE becomes null, so lookups
        // of the closing in force no longer find it.
        QCOMPARE(f.value("SELECT REABERTO || '/' || MOTIVO_REABERTURA || '/' || COALESCE(DATA_VIGENTE, 'null') FROM "
                         "FECHAMENTO_CAIXA WHERE DATA = '2026-12-13'")
                     .toString(),
                 QStringLiteral("T/Cartão lançado em dobro/null"));
        QCOMPARE(lbl(&tela, "lblSituacao")->text(), QStringLiteral("CAIXA ABERTO"));
        QVERIFY(lbl(&tela, "lblReaberturas")->text().contains(QStringLiteral("Cartão lançado em dobro")));
        QVERIFY(btn(&tela, "btnFecharCaixa")->isEnabled());
        // The reopened day no longer opens the next one: yesterday's count does.
        tela.mostrarDia(QDate(2026, 12, 14));
        // The closing of the 13th no longer counts, so the opening cash falls back to the 12th's
        // count of 12.
        QCOMPARE(lbl(&tela, "lblSaldoInicial")->text(), moneyText(dec("12.00")));
    }

    void outraEstacaoFechouAntes()
    {
        // The screen is built, and its counts typed, before the other closing exists.
        TfrmFechamentoCaixa tela;
        for (const char* e : {"edtContadoDinheiro", "edtContadoCredito", "edtContadoDebito", "edtContadoPix"})
            enterText(edt(&tela, e), QStringLiteral("0"));
        // Meanwhile, another workstation closes the same day.
        FechamentoCaixaDados::gravar(f.db(), fechamentoDoDia(QDate(2026, 12, 13)));
        f.msg->clear();
        f.msg->setDefaultAnswer(true);
        click(btn(&tela, "btnFecharCaixa"));
        QVERIFY2(f.msg->lastText().startsWith(QStringLiteral("Erro ao gravar os dados: O caixa de 13/12/2026 já foi fechado")),
                 qPrintable(f.msg->lastText()));
        // One closing only, the other workstation's. The refused write left no closing of its own.
        QCOMPARE(f.count("SELECT COUNT(*) FROM FECHAMENTO_CAIXA"), 1);
        // Only the other workstation's lines.
        QCOMPARE(f.count("SELECT COUNT(*) FROM FECHAMENTO_CAIXA_MEIO"), 4);
        // What was typed stays to retry.
        QCOMPARE(edt(&tela, "edtContadoPix")->text(), QStringLiteral("0"));
    }

    void diaFechadoPerguntaAntesDeBaixar()
    {
        contaHoje(10, "R", f.empresa);
        f.parcela(101, 10, "100.00", 3);
        f.parcela(102, 10, "40.00", 0, "40.00", "PIX");
        // The 13th is closed before any change is made through the accounts screen.
        FechamentoCaixaDados::gravar(f.db(), fechamentoDoDia(QDate(2026, 12, 13)));
        const QString pergunta = FechamentoCaixaAviso::pergunta(QDate(2026, 12, 13));
        QCOMPARE(pergunta, QStringLiteral("O caixa de 13/12/2026 já foi fechado. Deseja lançar mesmo assim?"));

        // No: nothing is settled.
        frmConta->Baixar(QStringLiteral("10"), QStringLiteral("101"), QStringLiteral("R"));
        enterText(edt(frmConta, "edtValorPago"), QStringLiteral("100,00"));
        ctl<QComboBox>(frmConta, "cbTipoRecebimento")->setCurrentText(QStringLiteral("PIX"));
        f.msg->clear();
        // Answering No leaves 101 unsettled and the closing without a change mark.
        f.msg->answerNext(false);
        click(btn(frmConta, "btnGravarReceber"));
        QCOMPARE(f.msg->texts(), QStringList{pergunta});
        QVERIFY(f.value("SELECT STATUS FROM PARCELA WHERE ID = 101").isNull());
        QVERIFY(f.value("SELECT ALTERADO_DATA FROM FECHAMENTO_CAIXA").isNull());

        // Yes: settled, and the closing shows a change came after it.
        f.msg->clear();
        f.msg->answerNext(true);
        click(btn(frmConta, "btnGravarReceber"));
        QCOMPARE(f.msg->texts(), QStringList{pergunta});
        QCOMPARE(f.value("SELECT STATUS FROM PARCELA WHERE ID = 101").toString(), QStringLiteral("PG"));
        // Answering Yes settles 101, and ALTERADO_DATA marks the closing as changed after it was
        // stored, which the closing screen then shows.
        QVERIFY(!f.value("SELECT ALTERADO_DATA FROM FECHAMENTO_CAIXA").isNull());
        TfrmFechamentoCaixa tela;
        QVERIFY(lbl(&tela, "lblAlterado")->isVisibleTo(&tela));
        QVERIFY(lbl(&tela, "lblAlterado")->text().startsWith(QStringLiteral("Houve lançamentos neste dia depois do fechamento")));

        // Reversing an installment of the closed day asks the same; No keeps it.
        f.exec("UPDATE FECHAMENTO_CAIXA SET ALTERADO_DATA = NULL, ALTERADO_HORA = NULL");
        frmConta->Baixar(QStringLiteral("10"), QStringLiteral("102"), QStringLiteral("R"));
        f.msg->clear();
        f.msg->answerNext(false);
        // Reversing 102, settled on the closed day, asks the same question. No keeps it paid.
        click(btn(frmConta, "btnEstornar"));
        QCOMPARE(f.msg->texts(), QStringList{pergunta});
        QCOMPARE(f.value("SELECT STATUS FROM PARCELA WHERE ID = 102").toString(), QStringLiteral("PG"));
        QVERIFY(f.value("SELECT ALTERADO_DATA FROM FECHAMENTO_CAIXA").isNull());

        // A day not closed asks nothing.
        f.exec("UPDATE FECHAMENTO_CAIXA SET DATA_VIGENTE = NULL, REABERTO = 'T'");
        frmConta->Baixar(QStringLiteral("10"), QStringLiteral("102"), QStringLiteral("R"));
        f.msg->clear();
        click(btn(frmConta, "btnEstornar"));
        QCOMPARE(f.msg->texts(), QStringList());
        QVERIFY(f.value("SELECT STATUS FROM PARCELA WHERE ID = 102").isNull());
    }

    void impressao()
    {
        seedHoje();
        FechamentoCaixaImpressao::Dados d;
        d.dia = QDate(2026, 12, 13);
        d.empresa = QStringLiteral("SALÃO BELEZA");
        d.linhas = FechamentoCaixaRegras::montar(FechamentoCaixaDados::lerMovimentos(f.db(), d.dia, f.empresa), Decimal());
        d.linhas[0].contado = dec("140.00");
        // Brackets and quotes must reach the PDF as typed.
        d.obs = QStringLiteral("Conferido com a maquininha [sem diferença] \"ok\"");
        d.emitidoEm = QDateTime(d.dia, QTime(18, 30));
        FechamentoCaixaDados::Fechamento fc = fechamentoDe(d.dia, d.linhas, Decimal());
        fc.usuario = QStringLiteral("MARIA");
        // A change time after the closing adds the note that entries came later.
        fc.alteradoData = d.dia;
        fc.alteradoHora = QTime(19, 5);
        d.fechamento = fc;
        const ReportTable t = FechamentoCaixaImpressao::tabela(d);
        const ReportDocument doc =
            ReportRenderer(FechamentoCaixaImpressao::definicao(t), FechamentoCaixaImpressao::dados(t, d)).prepare();
        const QString pdf = guardar(m_dir, QStringLiteral("fechamento.pdf"));
        writeReportPdf(doc, pdf);
        QProcess p;
        // pdftotext with -layout writes the page text to standard output ("-") for the checks
        // below.
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY(p.waitForFinished(30000));
        const QString texto = QString::fromUtf8(p.readAllStandardOutput());
        // Each text must appear in the PDF. 170,00 is the cash received, 140,00 the cash counted
        // and −5,00 the credit expected.
        for (const QString& esperado :
             {QStringLiteral("FECHAMENTO DE CAIXA"), QStringLiteral("SALÃO BELEZA"), QStringLiteral("DIA: 13/12/2026"),
              QStringLiteral("Fechado em 13/12/2026 18:00 por MARIA"),
              QStringLiteral("houve lançamentos neste dia depois do fechamento"), QStringLiteral("CARTÃO DÉBITO"),
              QStringLiteral("170,00"), QStringLiteral("140,00"), QStringLiteral("-5,00"), QStringLiteral("Assinatura do responsável"),
              QStringLiteral("Conferido com a maquininha [sem diferença] \"ok\"")})
            QVERIFY2(texto.contains(esperado), qPrintable(esperado + QStringLiteral(" em:\n") + texto));
        if (!qEnvironmentVariableIsEmpty("LUMERIO_REPORT_SHOTS"))
            QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("80"), QStringLiteral("-png"),
                                                           pdf, guardar(m_dir, QStringLiteral("fechamento"))});
    }

    void estruturaDeNovo()
    {
        // The step runs at every start: a second run changes nothing and
        // shows no error.
        f.msg->clear();
        // Runs the structure step again on a database that already has it. No message may come
        // out.
        VerificaEstruturaFechamento::FechamentoCaixa();
        QCOMPARE(f.msg->texts(), QStringList());
        // Counts in the Firebird system table that both columns exist on EMPRESA after the repeat
        // run.
        QCOMPARE(f.count("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'EMPRESA' "
                         "AND RDB$FIELD_NAME IN ('CHAVE_PIX', 'CIDADE_PIX')"),
                 2);
        // Two reopened closings of one day are kept side by side.
        FechamentoCaixaDados::gravar(f.db(), fechamentoDoDia(QDate(2026, 12, 1)));
        f.exec("UPDATE FECHAMENTO_CAIXA SET DATA_VIGENTE = NULL, REABERTO = 'T'");
        FechamentoCaixaDados::gravar(f.db(), fechamentoDoDia(QDate(2026, 12, 1)));
        f.exec("UPDATE FECHAMENTO_CAIXA SET DATA_VIGENTE = NULL, REABERTO = 'T'");
        FechamentoCaixaDados::gravar(f.db(), fechamentoDoDia(QDate(2026, 12, 1)));
        QCOMPARE(f.count("SELECT COUNT(*) FROM FECHAMENTO_CAIXA WHERE DATA = '2026-12-01'"), 3);
        // Only the two reopened closings come back, not the one in force.
        QCOMPARE(FechamentoCaixaDados::reabertos(f.db(), QDate(2026, 12, 1), f.empresa).size(), 2);
    }
};

// QTEST_MAIN makes the program's main. Given the function name as its argument, the child started
// by fechamentoMorto runs only that case.
QTEST_MAIN(TestFechamentoCaixa)
#include "tst_fechamento_caixa.moc"
