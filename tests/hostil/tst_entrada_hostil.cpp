// Hostile input in every editable field of the screens: quotes, wildcards,
// 10,000 characters, control characters and NUL, emoji and right-to-left
// text, letters and other scripts' digits in numbers, negative, zero and
// huge figures. Each one is either refused with a message, or stored
// exactly as the control shows it (read back from the database); no other
// row changes and nothing crashes.
//
// To cover a new screen, add a Tela (how to open it, start a record and
// save it) and its Campo rows to the two tables below.

#include "app/Tdm.h"
#include "data/Decimal.h"
#include "data/FbConnection.h"
#include "registries/TfrmCliente.h"
#include "registries/TfrmEmpresa.h"
#include "registries/TfrmFornecedor.h"
#include "registries/TfrmProduto.h"
#include "registries/TfrmUsuario.h"
#include "sales/ScreenLinks.h"
#include "sales/TfrmPedidos.h"
#include "tests/support/GuiDriver.h"
#include "tests/support/TestDatabase.h"
#include "ui/DisplayFormat.h"
#include "ui/MessageService.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

enum class Tipo { Texto, Inteiro, Dinheiro };

// A screen: how to open it, bring a new record into editing, and save it.
struct Tela {
    const char* nome;
    std::function<std::unique_ptr<QWidget>()> criar;
    std::function<void(QWidget*)> novoRegistro;
    std::function<void(QWidget*)> gravar;
};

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
        {"pedidos", "edtCondPagto", "PEDIDO", "CONDPAGTO", Tipo::Texto},
        {"pedidos", "memoOBS", "PEDIDO", "OBS", Tipo::Texto},
        {"pedidos", "edtCodCliente", "PEDIDO", "ID_CLIENTE", Tipo::Inteiro},
        {"itens de pedido", "edtQtde", "ITENS_PEDIDO", "QTDE", Tipo::Dinheiro},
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
            valores << (v.typeId() == qMetaTypeId<Decimal>() ? v.value<Decimal>().toPlainString() : v.toString());
        out.insert(r.value(rs.indexOf(QStringLiteral("ID"))).toString(), valores.join(QChar(0x1F)));
    }
    return out;
}

QString semBrancosFinais(QString s)
{
    while (s.endsWith(QLatin1Char(' ')))
        s.chop(1);
    return s;
}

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
        s.signIn(1, s.addCompany());
        addSalonCustomers(s);
        s.exec(QStringLiteral("INSERT INTO PRODUTO (ID, DESCRICAO, VALORUNIT) VALUES (1, 'CORTE', 10.50)"));
        s.exec(QStringLiteral("INSERT INTO FORNECEDOR (ID, FANTASIA) VALUES (1, 'DISTRIBUIDORA')"));
        RecordingMessageService boxes;
        ScreenLinks::setSelecionarCliente([] { return -1; });
        ScreenLinks::setSelecionarProduto([] { return -1; });
        const auto limpar = qScopeGuard([] {
            ScreenLinks::setSelecionarCliente({});
            ScreenLinks::setSelecionarProduto({});
        });

        const Tela* t = nullptr;
        for (const Tela& x : telas())
            if (tela == QLatin1String(x.nome))
                t = &x;
        QVERIFY(t);
        const QMap<QString, QString> antes = linhas(s.connection(), tabela);

        std::unique_ptr<QWidget> janela = t->criar();
        janela->show();
        t->novoRegistro(janela.get());
        QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.texts().join(QLatin1Char('|'))));

        // Put in as a paste or an assistive tool would, then leave the field.
        QWidget* controle = janela->findChild<QWidget*>(objeto);
        QVERIFY2(controle, qPrintable(objeto));
        QString mostrado;
        if (auto* e = qobject_cast<QLineEdit*>(controle)) {
            e->setFocus();
            e->setText(texto);
            mostrado = e->text();
        } else if (auto* m = qobject_cast<QPlainTextEdit*>(controle)) {
            m->setFocus();
            m->setPlainText(texto);
            mostrado = m->toPlainText();
        } else {
            QFAIL("unknown control kind");
        }
        gui::focusOut(controle);
        t->gravar(janela.get());

        // No other row changed; at most one new row.
        const QMap<QString, QString> depois = linhas(s.connection(), tabela);
        QStringList novos;
        for (auto it = depois.cbegin(); it != depois.cend(); ++it) {
            if (!antes.contains(it.key()))
                novos << it.key();
            else
                QVERIFY2(antes.value(it.key()) == it.value(), qPrintable(QStringLiteral("row %1 changed").arg(it.key())));
        }
        QCOMPARE(depois.size() - novos.size(), antes.size());
        QVERIFY(novos.size() <= 1);

        if (novos.isEmpty()) {
            // Refused: with a message that says something.
            QVERIFY2(!boxes.shown().isEmpty(), "nothing stored and nothing said");
            for (const auto& b : boxes.shown())
                QVERIFY(!b.text.trimmed().isEmpty());
            return;
        }
        const QVariant guardado =
            scalar(s.connection(), QStringLiteral("SELECT %1 FROM %2 WHERE ID = %3").arg(coluna, tabela, novos.first()));
        switch (Tipo(tipo)) {
        case Tipo::Texto:
            QCOMPARE(semBrancosFinais(guardado.toString()), semBrancosFinais(mostrado));
            break;
        case Tipo::Inteiro: {
            bool ok = false;
            const qlonglong n = mostrado.trimmed().toLongLong(&ok);
            if (!ok) {
                // Not a number: a message said so; the field kept its value.
                QVERIFY2(!boxes.shown().isEmpty(), qPrintable(mostrado));
                break;
            }
            QCOMPARE(guardado.toLongLong(), n);
            break;
        }
        case Tipo::Dinheiro: {
            const auto valor = parseMoneyText(mostrado);
            if (!valor) {
                // Not a figure: a message said so, and nothing of it was stored.
                QVERIFY2(!boxes.shown().isEmpty(), qPrintable(mostrado));
                QVERIFY2(guardado.isNull() || tabela == QLatin1String("ITENS_PEDIDO"),
                         qPrintable(guardado.toString()));
                break;
            }
            QCOMPARE(guardado.value<Decimal>(), *valor);
            break;
        }
        }
    }
};

QTEST_MAIN(TestEntradaHostil)
#include "tst_entrada_hostil.moc"
