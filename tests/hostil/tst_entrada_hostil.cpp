// Hostile input in every editable field of the screens (see
// tests/support/HostileSweep.h for what each case tries and checks).
//
// To cover a new screen, add a Tela (how to open it, start a record and
// save it) and its Campo rows to the two tables below, or write a program
// of its own, tst_hostil_<area>.cpp, over the same sweep. A field that only
// searches or filters goes in the Filtro table.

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
#include "tests/support/HostileSweep.h"
#include "tests/support/SharedWindows.h"
#include "tests/support/TestDatabase.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

namespace {

using hostil::Campo;
using hostil::Filtro;
using hostil::Tela;
using hostil::Tipo;

// Seeded once: a receivable of customer 1 (account 900) with one
// open installment (900) of 80,00 due today, and a payable of supplier 1
// (account 901) with one settled installment (901).
constexpr int kContaSemeada = 900;
constexpr int kParcelaAberta = 900;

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
        {"produtos", "edtDuracao", "PRODUTO", "DURACAO", Tipo::Inteiro},
        {"produtos", "edtComissao", "PRODUTO", "COMISSAO", Tipo::Dinheiro},
        {"usuarios", "edtComissao", "USUARIO", "COMISSAO", Tipo::Dinheiro},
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

// The one database of the program, as every case starts from it.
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

// What the screens call on: the shared windows (emission, account links)
// and the pickers, which pick nothing.
std::shared_ptr<void> ambiente()
{
    struct Ambiente {
        Ambiente()
        {
            FluxoCaixaLink::setAtualizar([] {});
            ScreenLinks::setSelecionarCliente([] { return -1; });
            ScreenLinks::setSelecionarProduto([] { return -1; });
        }
        ~Ambiente()
        {
            ScreenLinks::setSelecionarCliente({});
            ScreenLinks::setSelecionarProduto({});
            FluxoCaixaLink::setAtualizar({});
        }
        SharedWindows janelas{SharedWindows::Accounts | SharedWindows::EmittedOrders};
    };
    return std::make_shared<Ambiente>();
}

} // namespace

class TestEntradaHostil : public QObject {
    Q_OBJECT
    hostil::Varredura varredura{telas(), campos(), telasDeBusca(), filtros()};

private Q_SLOTS:
    void initTestCase() { varredura.iniciar(semear, ambiente); }
    void cleanupTestCase() { varredura.encerrar(); }

    void campoHostil_data() { varredura.linhasDeCampos(); }
    void campoHostil() { varredura.campoHostil(); }

    // A search or filter: nothing written, no row changed, the window still
    // answers; a refused text is said so and the box shows the last good
    // value again. One case per field takes every text in turn.
    void filtroHostil_data() { varredura.linhasDeFiltros(); }
    void filtroHostil() { varredura.filtroHostil(); }
};

QTEST_MAIN(TestEntradaHostil)
#include "tst_entrada_hostil.moc"
