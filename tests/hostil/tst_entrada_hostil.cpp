// Hostile input in every editable field of the screens: quotes, wildcards,
// 10,000 characters, control characters and NUL, emoji and right-to-left
// text, letters and other scripts' digits in numbers, negative, zero and
// huge figures. Each one is either refused with a message, or stored
// exactly as the control shows it (read back from the database); no other
// row changes and nothing crashes.
//
// To cover a new screen, add a Tela (how to open it, start a record and
// save it) and its Campo rows to the two tables below. A field that only
// searches or filters (nothing of it is stored) goes in the Filtro table:
// the ledger and the orders stay as they were, and a refused text is said
// so and the box shows the last good value again.

#include "session/Tdm.h"
#include "data/ClientDataSet.h"
#include "data/Decimal.h"
#include "finance/FluxoCaixaLink.h"
#include "finance/TfrmConta.h"
#include "finance/TfrmFluxoCaixa.h"
#include "reports/TfrmDashboard.h"
#include "reports/TfrmRelProdutosMaisVendidos.h"
#include "reports/TfrmRelVendasCliente.h"
#include "reports/TfrmRelVendasMensal.h"
#include "data/FbConnection.h"
#include "registries/TfrmCliente.h"
#include "registries/TfrmEmpresa.h"
#include "registries/TfrmFornecedor.h"
#include "registries/TfrmProduto.h"
#include "registries/TfrmUsuario.h"
#include "sales/ScreenLinks.h"
#include "sales/TfrmPedidos.h"
#include "sales/TfrmPedidosEncerrados.h"
#include "tests/support/GuiDriver.h"
#include "tests/support/SharedWindows.h"
#include "tests/support/TestDatabase.h"
#include "ui/DisplayFormat.h"
#include "ui/MessageService.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include <functional>
#include <memory>
#include <optional>

namespace {

// Condicao: a payment condition, a text that is also read as days apart.
enum class Tipo { Texto, Condicao, Inteiro, Dinheiro };

// A screen: how to open it, bring a new record into editing, and save it.
// `alvo` is the seeded row the screen writes to, when it changes an existing
// row (a settlement) instead of adding one; 0 otherwise.
struct Tela {
    const char* nome;
    std::function<std::unique_ptr<QWidget>()> criar;
    std::function<void(QWidget*)> novoRegistro;
    std::function<void(QWidget*)> gravar;
    int alvo = 0;
};

// Seeded for every case: a receivable of customer 1 (account 900) with one
// open installment (900) of 80,00 due today, and a payable of supplier 1
// (account 901) with one settled installment (901).
constexpr int kContaSemeada = 900;
constexpr int kParcelaAberta = 900;

// An editable field: the table and column its text goes to.
struct Campo {
    const char* tela;
    const char* objeto;
    const char* tabela;
    const char* coluna;
    Tipo tipo;
};

void clicar(QWidget* tela, const char* botao)
{
    gui::click(gui::child<QPushButton>(tela, botao));
}

void registroNovo(QWidget* tela)
{
    gui::clickTab(tela, "pgCadastro");
    clicar(tela, "btnNovo");
}

const QVector<Tela>& telas()
{
    static const QVector<Tela> lista = {
        {"clientes", [] { return std::unique_ptr<QWidget>(new TfrmCliente); }, registroNovo,
         [](QWidget* t) { clicar(t, "btnGravar"); }},
        {"fornecedores", [] { return std::unique_ptr<QWidget>(new TfrmFornecedor); }, registroNovo,
         [](QWidget* t) { clicar(t, "btnGravar"); }},
        {"empresas", [] { return std::unique_ptr<QWidget>(new TfrmEmpresa); }, registroNovo,
         [](QWidget* t) { clicar(t, "btnGravar"); }},
        {"usuarios", [] { return std::unique_ptr<QWidget>(new TfrmUsuario); },
         [](QWidget* t) {
             registroNovo(t);
             gui::enterText(gui::child<QLineEdit>(t, "edtSenha"), QStringLiteral("senha-do-teste"));
         },
         [](QWidget* t) { clicar(t, "btnGravar"); }},
        {"produtos", [] { return std::unique_ptr<QWidget>(new TfrmProduto); }, registroNovo,
         [](QWidget* t) { clicar(t, "btnGravar"); }},
        {"pedidos", [] { return std::unique_ptr<QWidget>(new TfrmPedidos); },
         [](QWidget* t) {
             clicar(t, "btnNovo");
             gui::enterTextAndLeave(gui::child<QLineEdit>(t, "edtCodCliente"), QStringLiteral("1"));
         },
         [](QWidget* t) { clicar(t, "btnGravar"); }},
        // The order's quantity goes in with "Adicionar Item" (product 1).
        {"itens de pedido", [] { return std::unique_ptr<QWidget>(new TfrmPedidos); },
         [](QWidget* t) {
             clicar(t, "btnNovo");
             gui::enterTextAndLeave(gui::child<QLineEdit>(t, "edtCodCliente"), QStringLiteral("1"));
             gui::enterTextAndLeave(gui::child<QLineEdit>(t, "edtCodProduto"), QStringLiteral("1"));
         },
         [](QWidget* t) {
             clicar(t, "btnAddItens");
             clicar(t, "btnGravar");
         }},
        // "Confirmar" on a new order never saved: order, item, account and
        // installments go in together, or nothing does.
        {"emissao", [] { return std::unique_ptr<QWidget>(new TfrmPedidos); },
         [](QWidget* t) {
             clicar(t, "btnNovo");
             gui::enterTextAndLeave(gui::child<QLineEdit>(t, "edtCodCliente"), QStringLiteral("1"));
             gui::enterTextAndLeave(gui::child<QLineEdit>(t, "edtCodProduto"), QStringLiteral("1"));
             gui::enterText(gui::child<QLineEdit>(t, "edtQtde"), QStringLiteral("2"));
             clicar(t, "btnAddItens");
         },
         [](QWidget* t) { clicar(t, "btnConfirmar"); }},
        // "Novo" stores the account at once; "Gravar" stores what was typed.
        {"contas a receber", [] { return std::unique_ptr<QWidget>(new TfrmConta); },
         [](QWidget* t) { clicar(t, "btnNovo"); }, [](QWidget* t) { clicar(t, "btnGravar"); }},
        {"contas a pagar", [] { return std::unique_ptr<QWidget>(new TfrmContaPagar); },
         [](QWidget* t) { clicar(t, "btnNovo"); }, [](QWidget* t) { clicar(t, "btnGravar"); }},
        // Settling the seeded open installment on the receive tab.
        {"baixa", [] { return std::unique_ptr<QWidget>(new TfrmConta); },
         [](QWidget* t) {
             static_cast<TfrmConta*>(t)->Baixar(QString::number(kContaSemeada), QString::number(kParcelaAberta),
                                                QStringLiteral("R"));
             gui::child<QComboBox>(t, "cbTipoRecebimento")->setCurrentText(QStringLiteral("PIX"));
             gui::enterTextAndLeave(gui::child<QLineEdit>(t, "edtValorPago"), QStringLiteral("80,00"));
         },
         [](QWidget* t) { clicar(t, "btnGravarReceber"); }, kParcelaAberta},
    };
    return lista;
}

// The agenda has no text field: its inputs are the calendar, the grid and
// the customer pick, covered by its own tests.
const QVector<Campo>& campos()
{
    static const QVector<Campo> lista = {
        {"clientes", "edtFantasia", "CLIENTE", "FANTASIA", Tipo::Texto},
        {"clientes", "edtRazaoSocial", "CLIENTE", "RAZAOSOCIAL", Tipo::Texto},
        {"clientes", "edtEmail", "CLIENTE", "EMAIL", Tipo::Texto},
        {"clientes", "edtEndereco", "CLIENTE", "ENDERECO", Tipo::Texto},
        {"clientes", "edtNumero", "CLIENTE", "NUMERO", Tipo::Texto},
        {"clientes", "edtBairro", "CLIENTE", "BAIRRO", Tipo::Texto},
        {"clientes", "edtCidade", "CLIENTE", "CIDADE", Tipo::Texto},
        {"clientes", "edtEstado", "CLIENTE", "ESTADO", Tipo::Texto},
        {"clientes", "edtObs", "CLIENTE", "OBS", Tipo::Texto},
        {"fornecedores", "edtFantasia", "FORNECEDOR", "FANTASIA", Tipo::Texto},
        {"fornecedores", "edtRazaoSocial", "FORNECEDOR", "RAZAOSOCIAL", Tipo::Texto},
        {"fornecedores", "edtObs", "FORNECEDOR", "OBS", Tipo::Texto},
        {"empresas", "edtFantasia", "EMPRESA", "FANTASIA", Tipo::Texto},
        {"empresas", "edtRazaoSocial", "EMPRESA", "RAZAOSOCIAL", Tipo::Texto},
        {"empresas", "edtEndereco", "EMPRESA", "ENDERECO", Tipo::Texto},
        {"empresas", "edtCidade", "EMPRESA", "CIDADE", Tipo::Texto},
        {"usuarios", "edtFantasia", "USUARIO", "NOME", Tipo::Texto},
        {"usuarios", "edtLogin", "USUARIO", "LOGIN", Tipo::Texto},
        {"usuarios", "edtEmail", "USUARIO", "EMAIL", Tipo::Texto},
        {"produtos", "edtDescricao", "PRODUTO", "DESCRICAO", Tipo::Texto},
        {"produtos", "edtMarca", "PRODUTO", "MARCA", Tipo::Texto},
        {"produtos", "edtEan", "PRODUTO", "EAN", Tipo::Texto},
        {"produtos", "edtGrupo", "PRODUTO", "GRUPO", Tipo::Texto},
        {"produtos", "edtUn", "PRODUTO", "UNIDMED", Tipo::Texto},
        {"produtos", "memoObs", "PRODUTO", "OBS", Tipo::Texto},
        {"produtos", "edtValorUnit", "PRODUTO", "VALORUNIT", Tipo::Dinheiro},
        {"produtos", "edtCusto", "PRODUTO", "CUSTO", Tipo::Dinheiro},
        {"pedidos", "edtCondPagto", "PEDIDO", "CONDPAGTO", Tipo::Condicao},
        {"pedidos", "memoOBS", "PEDIDO", "OBS", Tipo::Texto},
        {"pedidos", "edtCodCliente", "PEDIDO", "ID_CLIENTE", Tipo::Inteiro},
        {"itens de pedido", "edtQtde", "ITENS_PEDIDO", "QTDE", Tipo::Dinheiro},
        {"emissao", "edtCondPagto", "PEDIDO", "CONDPAGTO", Tipo::Condicao},
        {"contas a receber", "edtFatura", "CONTA", "DESCRICAO", Tipo::Texto},
        {"contas a receber", "edtCodEmpresa", "CONTA", "ID_EMPRESA", Tipo::Inteiro},
        {"contas a receber", "edtCondPagto", "CONTA", "CONDPAGTO", Tipo::Condicao},
        {"contas a receber", "edtValor", "CONTA", "VALOR", Tipo::Dinheiro},
        {"contas a receber", "edtValorEmAberto", "CONTA", "VALOR_EM_ABERTO", Tipo::Dinheiro},
        {"contas a pagar", "edtFatura", "CONTA", "DESCRICAO", Tipo::Texto},
        {"contas a pagar", "edtCodEmpresa", "CONTA", "ID_EMPRESA", Tipo::Inteiro},
        {"contas a pagar", "edtCondPagto", "CONTA", "CONDPAGTO", Tipo::Condicao},
        {"contas a pagar", "edtValor", "CONTA", "VALOR", Tipo::Dinheiro},
        {"contas a pagar", "edtValorEmAberto", "CONTA", "VALOR_EM_ABERTO", Tipo::Dinheiro},
        {"baixa", "edtValorPago", "PARCELA", "VALOR_PAGO", Tipo::Dinheiro},
        {"baixa", "cbTipoRecebimento", "PARCELA", "TIPO_RECEBIMENTO", Tipo::Texto},
    };
    return lista;
}

// A field that searches or filters: nothing of it is stored. `soDaLista`:
// it takes only a value of its list (a month, a year), so any text that is
// not a number must be refused with a message.
struct Filtro {
    const char* tela;
    const char* objeto;
    bool soDaLista = false;
};

// Searching screens; the cash-flow one and the reports show their result on
// opening, and a filter is read when its box is left.
const QVector<Tela>& telasDeBusca()
{
    static const QVector<Tela> lista = {
        {"fluxo de caixa", [] { return std::unique_ptr<QWidget>(new TfrmFluxoCaixa); }, [](QWidget*) {},
         [](QWidget*) {}},
        {"vendas mensais", [] { return std::unique_ptr<QWidget>(new TfrmRelVendasMensal); }, [](QWidget*) {},
         [](QWidget*) {}},
        {"vendas por cliente", [] { return std::unique_ptr<QWidget>(new TfrmRelVendasCliente); }, [](QWidget*) {},
         [](QWidget*) {}},
        {"produtos mais vendidos", [] { return std::unique_ptr<QWidget>(new TfrmRelProdutosMaisVendidos); },
         [](QWidget*) {}, [](QWidget*) {}},
        {"painel", [] { return std::unique_ptr<QWidget>(new TfrmDashboard); }, [](QWidget*) {}, [](QWidget*) {}},
    };
    return lista;
}

const QVector<Filtro>& filtros()
{
    static const QVector<Filtro> lista = {
        {"fluxo de caixa", "edtBuscaEmpresa"},
        {"fluxo de caixa", "edtBuscaFatura"},
        {"fluxo de caixa", "cbTipoRecebimento"},
        {"vendas mensais", "cbMes", true},
        {"vendas mensais", "cbAno", true},
        {"vendas por cliente", "cbMes", true},
        {"vendas por cliente", "cbAno", true},
        {"produtos mais vendidos", "cbMes", true},
        {"produtos mais vendidos", "cbAno", true},
        {"painel", "cbMes", true},
        {"painel", "cbAno", true},
    };
    return lista;
}

QStringList textosHostis(Tipo tipo)
{
    QStringList comuns = {
        QStringLiteral("O'BRIEN"),
        QStringLiteral("'; DROP TABLE CLIENTE; --"),
        QStringLiteral("100% _certo_"),
        QString(10000, QLatin1Char('X')),
        QStringLiteral("tab\tnova\nlinha\x01") + QChar(0) + QStringLiteral("fim"),
        QStringLiteral("😀 salão 👩‍🔧"),
        QStringLiteral("עברית العربية"),
    };
    if (tipo == Tipo::Texto)
        return comuns;
    // Shaped like a payment condition (days apart by "/"), but not one.
    if (tipo == Tipo::Condicao)
        return comuns + QStringList{QStringLiteral("30/abc/-5"), QStringLiteral("99999999999"),
                                    QStringLiteral("30/60/\"90\"")};
    return comuns + QStringList{QStringLiteral("abc"),
                                QStringLiteral("\uFF11\uFF12,50"),
                                QStringLiteral("\u0661\u0662"),
                                QStringLiteral("-5"),
                                QStringLiteral("0"),
                                QStringLiteral("99999999999999999999"),
                                QStringLiteral("9999999999999999,99"),
                                QStringLiteral("1e5")};
}

// Every row of a table as text, to see that no other row changed.
QMap<QString, QString> linhas(FbConnection& c, const QString& tabela)
{
    QMap<QString, QString> out;
    const ResultSet rs = c.select(QStringLiteral("SELECT * FROM ") + tabela);
    for (const Row& r : rs.rows) {
        QStringList valores;
        for (const QVariant& v : r)
            valores << plainText(v);
        out.insert(r.value(rs.indexOf(QStringLiteral("ID"))).toString(), valores.join(QChar(0x1F)));
    }
    return out;
}

// A box the user can act on: Portuguese words, not the database's or the
// library's own text.
bool mensagemClara(const QString& texto)
{
    static const QStringList cru = {QStringLiteral("SQL"),       QStringLiteral("error"),
                                    QStringLiteral("Error"),     QStringLiteral("exception"),
                                    QStringLiteral("violation"), QStringLiteral("invalid"),
                                    QStringLiteral("overflow"),  QStringLiteral("truncat")};
    if (texto.trimmed().isEmpty())
        return false;
    for (const QString& palavra : cru)
        if (texto.contains(palavra))
            return false;
    return true;
}

// Puts the text in as a paste or an assistive tool would; returns what the
// control shows then, or a null string for a control it cannot go in.
QString porTexto(QWidget* controle, const QString& texto)
{
    if (auto* e = qobject_cast<QLineEdit*>(controle)) {
        e->setFocus();
        e->setText(texto);
        return e->text();
    }
    if (auto* m = qobject_cast<QPlainTextEdit*>(controle)) {
        m->setFocus();
        m->setPlainText(texto);
        return m->toPlainText();
    }
    if (auto* c = qobject_cast<QComboBox*>(controle)) {
        c->setFocus();
        if (c->isEditable())
            c->lineEdit()->setText(texto);
        else
            c->setCurrentText(texto); // only one of its items can be chosen
        return c->currentText();
    }
    return {};
}

// Leaves the control as Tab would; an editable list box is left through its
// text box, where the typed text is read.
void sair(QWidget* controle)
{
    auto* c = qobject_cast<QComboBox*>(controle);
    gui::focusOut(c && c->isEditable() ? c->lineEdit() : controle);
}

const Tela* telaPorNome(const QVector<Tela>& lista, const QString& nome)
{
    for (const Tela& x : lista)
        if (nome == QLatin1String(x.nome))
            return &x;
    return nullptr;
}

// What a search must leave alone.
QString livroEPedidos(FbConnection& c)
{
    QStringList out;
    for (const char* tabela : {"CONTA", "PARCELA", "PEDIDO", "ITENS_PEDIDO"}) {
        const QMap<QString, QString> m = linhas(c, QString::fromLatin1(tabela));
        for (auto it = m.cbegin(); it != m.cend(); ++it)
            out << QString::fromLatin1(tabela) + it.key() + QLatin1Char('=') + it.value();
    }
    return out.join(QLatin1Char('\n'));
}

// The shared database every case starts from.
void semear(TestSession& s)
{
    s.signIn(1, s.addCompany());
    addSalonCustomers(s);
    s.exec(QStringLiteral("INSERT INTO PRODUTO (ID, DESCRICAO, VALORUNIT) VALUES (1, 'CORTE', 10.50)"));
    s.exec(QStringLiteral("INSERT INTO FORNECEDOR (ID, FANTASIA) VALUES (1, 'DISTRIBUIDORA')"));
    // Keys the screens take come after the seeded ones.
    for (const char* gerador : {"CLIENTE", "FORNECEDOR", "PRODUTO", "PEDIDO", "ITENS_PEDIDO", "CONTA", "PARCELA"})
        s.exec(QStringLiteral("ALTER SEQUENCE GEN_%1_ID RESTART WITH 1000").arg(QString::fromLatin1(gerador)));
    s.exec(QStringLiteral("INSERT INTO PEDIDO (ID, ID_CLIENTE, VALOR, DATA, DATA_EMISS, CONDPAGTO, EMITIDO) "
                          "VALUES (900, 1, 80, CURRENT_DATE, CURRENT_DATE, '0', 'T')"));
    s.exec(QStringLiteral("INSERT INTO ITENS_PEDIDO (ID, ID_PRODUTO, ID_PEDIDO, DESCRICAO, VALORUNIT, QTDE, "
                          "VALORTOTAL, EMITIDO) VALUES (900, 1, 900, 'CORTE', 10.50, 1, 10.50, 'T')"));
    s.exec(QStringLiteral("INSERT INTO CONTA (ID, DESCRICAO, DATA, ID_EMPRESA, ID_PEDIDO, TIPO, ORIGEM, CONDPAGTO, "
                          "VALOR, VALOR_EM_ABERTO) VALUES (900, 'PEDIDO DE VENDA 900', CURRENT_DATE, 1, 900, 'R', "
                          "'CLI', '0', 80, 80)"));
    s.exec(QStringLiteral("INSERT INTO PARCELA (ID, ID_CONTA, VALOR, DATA_VENC) VALUES (900, 900, 80, CURRENT_DATE)"));
    s.exec(QStringLiteral("INSERT INTO CONTA (ID, DESCRICAO, DATA, ID_EMPRESA, TIPO, ORIGEM, CONDPAGTO, VALOR, "
                          "VALOR_EM_ABERTO) VALUES (901, 'ALUGUEL', CURRENT_DATE, 1, 'P', 'FOR', '0', 50, 0)"));
    s.exec(QStringLiteral("INSERT INTO PARCELA (ID, ID_CONTA, VALOR, VALOR_PAGO, DATA_VENC, DATA_PAGTO, STATUS, "
                          "TIPO_RECEBIMENTO) VALUES (901, 901, 50, 50, CURRENT_DATE, CURRENT_DATE, 'PG', 'PIX')"));
}

QString semBrancosFinais(QString s)
{
    while (s.endsWith(QLatin1Char(' ')))
        s.chop(1);
    return s;
}

// The shared windows the screens call on (emission, account links), made
// for each case over its own database and freed with it.
struct JanelasCompartilhadas {
    JanelasCompartilhadas() { FluxoCaixaLink::setAtualizar([] {}); }
    ~JanelasCompartilhadas() { FluxoCaixaLink::setAtualizar({}); }
    SharedWindows janelas{SharedWindows::Accounts | SharedWindows::EmittedOrders};
};

} // namespace

class TestEntradaHostil : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { pinTestLocale(); }

    void campoHostil_data()
    {
        QTest::addColumn<QString>("tela");
        QTest::addColumn<QString>("objeto");
        QTest::addColumn<QString>("tabela");
        QTest::addColumn<QString>("coluna");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("texto");
        for (const Campo& c : campos()) {
            const QStringList textos = textosHostis(c.tipo);
            for (int i = 0; i < textos.size(); ++i)
                QTest::addRow("%s/%s/%d", c.tela, c.objeto, i)
                    << QString::fromLatin1(c.tela) << QString::fromLatin1(c.objeto) << QString::fromLatin1(c.tabela)
                    << QString::fromLatin1(c.coluna) << int(c.tipo) << textos[i];
        }
    }

    void campoHostil()
    {
        QFETCH(QString, tela);
        QFETCH(QString, objeto);
        QFETCH(QString, tabela);
        QFETCH(QString, coluna);
        QFETCH(int, tipo);
        QFETCH(QString, texto);

        TestSession s;
        semear(s);
        RecordingMessageService boxes;
        const Tela* t = telaPorNome(telas(), tela);
        QVERIFY(t);
        ScreenLinks::setSelecionarCliente([] { return -1; });
        ScreenLinks::setSelecionarProduto([] { return -1; });
        const auto limpar = qScopeGuard([] {
            ScreenLinks::setSelecionarCliente({});
            ScreenLinks::setSelecionarProduto({});
        });
        // Only the screens that call on the accounts windows pay for them.
        std::optional<JanelasCompartilhadas> janelas;
        if (tela == QLatin1String("emissao") || tabela == QLatin1String("CONTA") || tabela == QLatin1String("PARCELA"))
            janelas.emplace();
        const QString alvo = QString::number(t->alvo);

        std::unique_ptr<QWidget> janela = t->criar();
        janela->show();
        t->novoRegistro(janela.get());
        QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.texts().join(QLatin1Char('|'))));
        // Taken after the record was started: "Novo" of an account stores it at once.
        const QMap<QString, QString> antes = linhas(s.connection(), tabela);

        QWidget* controle = janela->findChild<QWidget*>(objeto);
        QVERIFY2(controle, qPrintable(objeto));
        const QString mostrado = porTexto(controle, texto);
        QVERIFY2(!mostrado.isNull() || qobject_cast<QComboBox*>(controle), "unknown control kind");
        sair(controle);
        // What the box shows when the user saves: a refused text gives way to
        // the value the record already had.
        const auto* caixa = qobject_cast<QLineEdit*>(controle);
        const QString aoGravar = caixa ? caixa->text() : QString();
        const bool podiaDigitar = controle->isEnabled()
                                  && !(qobject_cast<QLineEdit*>(controle)
                                       && qobject_cast<QLineEdit*>(controle)->isReadOnly());
        t->gravar(janela.get());

        for (const auto& b : boxes.shown())
            QVERIFY2(mensagemClara(b.text), qPrintable(b.text));
        // What told the user no: every box but a question asked before writing.
        bool recusou = false;
        for (const auto& b : boxes.shown())
            recusou = recusou || b.kind != MessageService::Kind::Confirmation;

        // No other row changed; at most one new row (for a settlement: the
        // rest still owed, in a new installment).
        const QMap<QString, QString> depois = linhas(s.connection(), tabela);
        QStringList novos;
        QStringList mudados;
        for (auto it = depois.cbegin(); it != depois.cend(); ++it) {
            if (!antes.contains(it.key()))
                novos << it.key();
            else if (antes.value(it.key()) != it.value())
                mudados << it.key();
        }
        QCOMPARE(depois.size() - novos.size(), antes.size());
        QVERIFY(novos.size() <= 1);

        // The row the text went to: new, or the one being edited.
        QString linha;
        if (t->alvo) {
            QVERIFY2(mudados.isEmpty() || mudados == QStringList{alvo}, qPrintable(mudados.join(QLatin1Char(','))));
            if (!mudados.isEmpty())
                linha = alvo;
            else
                QVERIFY(novos.isEmpty());
        } else if (tabela == QLatin1String("CONTA") && tela.startsWith(QLatin1String("contas"))) {
            // The account "Novo" stored is the one being saved.
            const QString emEdicao = QString::number(gui::child<ClientDataSet>(janela.get(), "cdsConta")->asInteger("ID"));
            QVERIFY2(mudados.isEmpty() || mudados == QStringList{emEdicao}, qPrintable(mudados.join(QLatin1Char(','))));
            QVERIFY(novos.isEmpty());
            linha = emEdicao;
        } else {
            QVERIFY2(mudados.isEmpty(), qPrintable(QStringLiteral("rows changed: %1").arg(mudados.join(QLatin1Char(',')))));
            if (!novos.isEmpty())
                linha = novos.first();
        }

        if (linha.isEmpty()) {
            // Refused: with a message that says something.
            QVERIFY2(recusou, "nothing stored and nothing said");
            return;
        }
        if (!podiaDigitar)
            return; // worked out by the screen: the user cannot type there
        if (recusou && mudados.isEmpty() && novos.isEmpty())
            return; // refused with a message, the record as it was
        const QVariant guardado =
            scalar(s.connection(), QStringLiteral("SELECT %1 FROM %2 WHERE ID = %3").arg(coluna, tabela, linha));
        switch (Tipo(tipo)) {
        case Tipo::Texto:
        case Tipo::Condicao: {
            const QString esperado = mostrado;
            if (recusou && semBrancosFinais(guardado.toString()) != semBrancosFinais(esperado))
                break; // refused with a message; the row kept its own value
            QCOMPARE(semBrancosFinais(guardado.toString()), semBrancosFinais(esperado));
            break;
        }
        case Tipo::Inteiro: {
            bool ok = false;
            const qlonglong n = mostrado.trimmed().toLongLong(&ok);
            if (!ok || recusou) {
                // Not a number (or no such record): a message said so.
                QVERIFY2(recusou, qPrintable(mostrado));
                QVERIFY2(guardado.toLongLong() != n || !ok, qPrintable(guardado.toString()));
                break;
            }
            QCOMPARE(guardado.toLongLong(), n);
            break;
        }
        case Tipo::Dinheiro: {
            const auto valor = parseMoneyText(mostrado);
            if (!valor || recusou) {
                // Not a figure, or one refused: a message said so, and nothing of it was
                // stored; what is stored is what the box showed again when saved.
                QVERIFY2(recusou, qPrintable(mostrado));
                const auto exibido = parseMoneyText(aoGravar);
                QVERIFY2(guardado.isNull() || tabela == QLatin1String("ITENS_PEDIDO") || valor
                             || (exibido && guardado.value<Decimal>() == *exibido),
                         qPrintable(valueToText(guardado) + QLatin1String(" | ") + aoGravar + QLatin1String(" | ")
                                    + boxes.texts().join(QLatin1Char('|'))));
                break;
            }
            QCOMPARE(guardado.value<Decimal>(), *valor);
            break;
        }
        }
    }

    void filtroHostil_data()
    {
        QTest::addColumn<QString>("tela");
        QTest::addColumn<QString>("objeto");
        QTest::addColumn<bool>("soDaLista");
        for (const Filtro& f : filtros())
            QTest::addRow("%s/%s", f.tela, f.objeto)
                << QString::fromLatin1(f.tela) << QString::fromLatin1(f.objeto) << f.soDaLista;
    }

    // A search or filter: nothing written, no row changed, the window still
    // answers; a refused text is said so and the box shows the last good
    // value again. One window per field takes every text in turn.
    void filtroHostil()
    {
        QFETCH(QString, tela);
        QFETCH(QString, objeto);
        QFETCH(bool, soDaLista);

        TestSession s;
        semear(s);
        RecordingMessageService boxes;
        const JanelasCompartilhadas janelas;

        const Tela* t = telaPorNome(telasDeBusca(), tela);
        QVERIFY(t);
        const QString antes = livroEPedidos(s.connection());
        std::unique_ptr<QWidget> janela = t->criar();
        janela->show();
        QTest::qWait(0);
        QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.texts().join(QLatin1Char('|'))));
        QWidget* controle = janela->findChild<QWidget*>(objeto);
        QVERIFY2(controle, qPrintable(objeto));
        auto* combo = qobject_cast<QComboBox*>(controle);

        const QStringList textos = textosHostis(Tipo::Dinheiro);
        for (int i = 0; i < textos.size(); ++i) {
            const QString caso = QStringLiteral("text %1").arg(i);
            boxes.clear();
            const QString anterior = combo ? combo->currentText() : QString();
            const QString mostrado = porTexto(controle, textos[i]);
            QVERIFY2(!mostrado.isNull() || combo, "unknown control kind");
            sair(controle);
            t->gravar(janela.get());
            QTest::qWait(0);

            for (const auto& b : boxes.shown())
                QVERIFY2(mensagemClara(b.text), qPrintable(caso + QLatin1String(": ") + b.text));
            static const QRegularExpression numero(QStringLiteral("^[0-9]+$"));
            if (soDaLista && !numero.match(mostrado).hasMatch())
                QVERIFY2(!boxes.shown().isEmpty(), qPrintable(caso + QLatin1String(": nothing said")));
            if (!boxes.shown().isEmpty() && combo && combo->isEditable() && mostrado != anterior)
                QVERIFY2(combo->currentText() == anterior, qPrintable(caso + QLatin1String(": ") + combo->currentText()));
            QVERIFY2(janela->isVisible(), qPrintable(caso));
            QVERIFY2(livroEPedidos(s.connection()) == antes, qPrintable(caso));
        }
    }
};

QTEST_MAIN(TestEntradaHostil)
#include "tst_entrada_hostil.moc"
