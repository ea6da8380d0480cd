// The screens opened maximized on small displays (the screen-size rule)
// fill the window: the page, its grid and its button bar follow the window
// instead of keeping their designed size. At their own size they keep it.
// Every screen of the menu, page by page: its content reaches the window's
// edges and stays inside, and its grids show each heading and the first
// rows whole, with no empty band at their right.

#include "finance/TfrmConta.h"
#include "finance/TfrmFluxoCaixa.h"
#include "registries/TfrmCliente.h"
#include "registries/TfrmEmpresa.h"
#include "registries/TfrmFornecedor.h"
#include "registries/TfrmProduto.h"
#include "registries/TfrmUsuario.h"
#include "reports/TfrmDashboard.h"
#include "reports/TfrmRelProdutosMaisVendidos.h"
#include "reports/TfrmRelVendasCliente.h"
#include "reports/TfrmRelVendasMensal.h"
#include "agenda/TfrmAgendaDeHorarios.h"
#include "sales/TfrmPedidos.h"
#include "sales/TfrmPedidosEncerrados.h"
#include "tests/support/SharedWindows.h"
#include "tests/support/TestDatabase.h"
#include "ui/GridBinding.h"
#include "ui/MessageService.h"
#include "ui/WindowPlacement.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>

namespace {
using Abrir = std::function<std::unique_ptr<QWidget>()>;

template <class Tela>
Abrir abrir()
{
    return [] { return std::unique_ptr<QWidget>(std::make_unique<Tela>()); };
}

// Right and bottom edges of `w` in the window's coordinates.
QPoint cantoInferiorDireito(const QWidget* w, const QWidget* janela)
{
    return w->mapTo(janela, w->rect().bottomRight());
}
} // namespace

Q_DECLARE_METATYPE(Abrir)

class TestTelasMaximizadas : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // One database for every screen: customers with long names, an emitted
    // order of this month with its receivable, one installment settled by
    // "CARTÃO DÉBITO", a payable.
    void initTestCase()
    {
        m_session = std::make_unique<TestSession>();
        m_session->signIn(1, m_session->addCompany());
        addSalonCustomers(*m_session);
        for (const char* sql :
             {"INSERT INTO CLIENTE (ID, FANTASIA, RAZAOSOCIAL, CNPJ, TIPO, INATIVO) VALUES (3, 'CLÍNICA ESTÉTICA BELEZA PURA', "
              "'CLÍNICA ESTÉTICA BELEZA PURA E SAÚDE INTEGRAL LTDA', '12345678000195', 'PJ', 'F')",
              "INSERT INTO FORNECEDOR (ID, FANTASIA, RAZAOSOCIAL, TIPO) VALUES (1, 'DISTRIBUIDORA SOL', "
              "'SOL COMÉRCIO DE COSMÉTICOS LTDA', 'PJ')",
              "INSERT INTO PRODUTO (ID, DESCRICAO, VALORUNIT, TIPO) VALUES (1, 'CORTE FEMININO COM ESCOVA E HIDRATAÇÃO', "
              "120.50, 'SERVIÇO')",
              "INSERT INTO PEDIDO (ID, ID_CLIENTE, VALOR, DATA, DATA_EMISS, EMITIDO, CONDPAGTO) VALUES (1, 3, 241, "
              "'2026-12-10', '2026-12-10', 'T', '0/30')",
              "INSERT INTO ITENS_PEDIDO (ID, ID_PRODUTO, ID_PEDIDO, DESCRICAO, VALORUNIT, QTDE, VALORTOTAL, DATA_EMISS, "
              "EMITIDO) VALUES (1, 1, 1, 'CORTE FEMININO COM ESCOVA E HIDRATAÇÃO', 120.50, 2, 241, '2026-12-10', 'T')",
              "INSERT INTO CONTA (ID, DESCRICAO, DATA, VALOR, VALOR_EM_ABERTO, ID_EMPRESA, ID_PEDIDO, TIPO, ORIGEM, "
              "CONDPAGTO) VALUES (1, 'PEDIDO DE VENDA 1', '2026-12-10', 241, 120.50, 3, 1, 'R', 'CLI', '0/30')",
              "INSERT INTO PARCELA (ID, ID_CONTA, VALOR, VALOR_PAGO, DATA_VENC, DATA_PAGTO, STATUS, TIPO_RECEBIMENTO) "
              "VALUES (1, 1, 120.50, 120.50, '2026-12-10', '2026-12-10', 'PG', 'CARTÃO DÉBITO')",
              "INSERT INTO PARCELA (ID, ID_CONTA, VALOR, DATA_VENC) VALUES (2, 1, 120.50, '2027-01-09')",
              "INSERT INTO CONTA (ID, DESCRICAO, DATA, VALOR, VALOR_EM_ABERTO, ID_EMPRESA, TIPO, ORIGEM) VALUES (2, "
              "'COMPRA DE TINTAS E DESCOLORANTES', '2026-12-01', 80, 80, 1, 'P', 'FOR')",
              "INSERT INTO PARCELA (ID, ID_CONTA, VALOR, DATA_VENC) VALUES (3, 2, 80, '2026-12-13')"})
            m_session->exec(QString::fromUtf8(sql));
        m_msg = std::make_unique<RecordingMessageService>();
        m_shared = std::make_unique<SharedWindows>(SharedWindows::Accounts | SharedWindows::EmittedOrders
                                                   | SharedWindows::CashFlow);
    }
    void cleanupTestCase()
    {
        m_shared.reset();
        m_msg.reset();
        m_session.reset();
    }

    void fillTheMaximizedWindow_data()
    {
        QTest::addColumn<Abrir>("abrirTela");
        QTest::addColumn<QSize>("tamanhoProprio");
        QTest::addColumn<int>("pagina");
        QTest::addColumn<QString>("grade");
        // A button of the bottom bar, a control of the right edge (if any).
        QTest::addColumn<QString>("botaoDaBarra");
        QTest::addColumn<QString>("campoDaDireita");

        QTest::newRow("agenda") << abrir<TfrmAgendaDeHorarios>() << QSize(1055, 675) << 0 << "dbAgenda"
                                << "btnCancelar" << QString();
        QTest::newRow("pedidos, consulta") << abrir<TfrmPedidos>() << QSize(1100, 599) << 0 << "dbCliente"
                                           << "btnVisualizar" << "btnLimparFiltros";
        QTest::newRow("pedidos, cadastro") << abrir<TfrmPedidos>() << QSize(1100, 599) << 1 << "dbGridItens"
                                           << "btnCancelar" << "edtCondPagto";
        QTest::newRow("encerrados, consulta") << abrir<TfrmPedidosEncerrados>() << QSize(1100, 599) << 0
                                              << "dbCliente" << "btnVisualizar" << "btnLimparFiltros";
        QTest::newRow("encerrados, cadastro") << abrir<TfrmPedidosEncerrados>() << QSize(1100, 599) << 1
                                              << "dbGridItens" << "btnEstornar" << "edtCondPagto";
    }

    void fillTheMaximizedWindow()
    {
        QFETCH(Abrir, abrirTela);
        QFETCH(QSize, tamanhoProprio);
        QFETCH(int, pagina);
        QFETCH(QString, grade);
        QFETCH(QString, botaoDaBarra);
        QFETCH(QString, campoDaDireita);

        const std::unique_ptr<QWidget> tela = abrirTela();
        QCOMPARE(tela->size(), tamanhoProprio);
        tela->show();
        QVERIFY(QTest::qWaitForWindowExposed(tela.get()));
        auto* abas = tela->findChild<QTabWidget*>(QStringLiteral("pgControl"));
        QVERIFY(abas);
        abas->setCurrentIndex(pagina);
        grab(tela.get(), QStringLiteral("normal"));

        applyScreenSizeRule(tela.get(), QSize(1366, 768));
        tela->setWindowState(Qt::WindowNoState);
        tela->resize(1366, 728); // what a window manager gives a maximized window
        QCoreApplication::processEvents();
        QCOMPARE(tela->size(), QSize(1366, 728));
        const int largura = tela->width();
        const int altura = tela->height();

        QVERIFY2(abas->width() == largura && abas->height() > altura - 60,
                 qPrintable(QStringLiteral("página %1x%2").arg(abas->width()).arg(abas->height())));
        auto* tabela = tela->findChild<QTableView*>(grade);
        QVERIFY(tabela && tabela->isVisible());
        const QPoint fimGrade = cantoInferiorDireito(tabela, tela.get());
        QVERIFY2(fimGrade.x() > largura - 30 && fimGrade.y() > altura - 110,
                 qPrintable(QStringLiteral("grade até %1,%2").arg(fimGrade.x()).arg(fimGrade.y())));

        // The bar stays at the bottom, below the grid; its buttons keep their size.
        auto* botao = tela->findChild<QPushButton*>(botaoDaBarra);
        QVERIFY(botao && botao->isVisible());
        QVERIFY(botao->mapTo(tela.get(), QPoint(0, 0)).y() > altura - 60);
        QVERIFY(botao->mapTo(tela.get(), QPoint(0, 0)).y() > fimGrade.y());
        QVERIFY(botao->height() >= 30 && botao->width() < 200);

        // The fields spread over the wider page, and everything keeps inside it.
        if (!campoDaDireita.isEmpty()) {
            auto* campo = tela->findChild<QWidget*>(campoDaDireita);
            QVERIFY(campo);
            const QPoint fimCampo = cantoInferiorDireito(campo, tela.get());
            QVERIFY2(fimCampo.x() > 1100 && fimCampo.x() < largura,
                     qPrintable(QStringLiteral("campo até %1").arg(fimCampo.x())));
            QVERIFY(campo->height() < 40);
        }
        for (const QWidget* filho : tela->findChildren<QWidget*>()) {
            if (!filho->isVisibleTo(tela.get()) || filho->parentWidget() == abas || filho->isWindow())
                continue;
            const QPoint fim = cantoInferiorDireito(filho, tela.get());
            QVERIFY2(fim.x() < largura && fim.y() < altura, qPrintable(filho->objectName()));
        }
        grab(tela.get(), QStringLiteral("maximizada"));
    }

    void everyScreenFillsTheWindow_data()
    {
        QTest::addColumn<Abrir>("abrirTela");
        QTest::newRow("clientes") << abrir<TfrmCliente>();
        QTest::newRow("fornecedores") << abrir<TfrmFornecedor>();
        QTest::newRow("empresas") << abrir<TfrmEmpresa>();
        QTest::newRow("usuarios") << abrir<TfrmUsuario>();
        QTest::newRow("produtos") << abrir<TfrmProduto>();
        QTest::newRow("agenda") << abrir<TfrmAgendaDeHorarios>();
        QTest::newRow("pedidos") << abrir<TfrmPedidos>();
        QTest::newRow("pedidos emitidos") << abrir<TfrmPedidosEncerrados>();
        QTest::newRow("contas a receber") << abrir<TfrmConta>();
        QTest::newRow("contas a pagar") << abrir<TfrmContaPagar>();
        QTest::newRow("fluxo de caixa") << abrir<TfrmFluxoCaixa>();
        QTest::newRow("dashboard") << abrir<TfrmDashboard>();
        QTest::newRow("vendas mensal") << abrir<TfrmRelVendasMensal>();
        QTest::newRow("vendas por cliente") << abrir<TfrmRelVendasCliente>();
        QTest::newRow("produtos mais vendidos") << abrir<TfrmRelProdutosMaisVendidos>();
    }
    void everyScreenFillsTheWindow()
    {
        QFETCH(Abrir, abrirTela);
        const std::unique_ptr<QWidget> tela = abrirTela();
        tela->show();
        QVERIFY(QTest::qWaitForWindowExposed(tela.get()));
        applyScreenSizeRule(tela.get(), QSize(1366, 768));
        tela->setWindowState(Qt::WindowNoState);
        tela->resize(1366, 728); // what a window manager gives a maximized window
        QCoreApplication::processEvents();
        QCOMPARE(tela->size(), QSize(1366, 728));

        auto* abas = tela->findChild<QTabWidget*>(QStringLiteral("pgControl"));
        const int paginas = abas ? abas->count() : 1;
        for (int pagina = 0; pagina < paginas; ++pagina) {
            if (abas) {
                if (!abas->isTabVisible(pagina))
                    continue;
                abas->setCurrentIndex(pagina);
                QCoreApplication::processEvents();
            }
            const QString onde = abas ? abas->widget(pagina)->objectName() : QStringLiteral("tela");
            verificarQuePreenche(tela.get(), onde);
            if (QTest::currentTestFailed())
                return;
            grab(tela.get(), onde);
        }
    }

private:
    // What is visible reaches the right edge and the bottom of the window
    // (within a margin) and nothing sticks out; each visible data grid shows
    // its headings and its first rows whole and leaves no empty band.
    static void verificarQuePreenche(QWidget* tela, const QString& onde)
    {
        const int largura = tela->width();
        const int altura = tela->height();
        int direita = 0;
        int baixo = 0;
        for (const QWidget* filho : tela->findChildren<QWidget*>()) {
            if (!filho->isVisible() || filho->isWindow() || filho->window() != tela)
                continue;
            const QPoint fim = cantoInferiorDireito(filho, tela);
            QVERIFY2(fim.x() < largura && fim.y() < altura,
                     qPrintable(QStringLiteral("%1: %2 sai da janela (%3,%4)")
                                    .arg(onde, filho->objectName()).arg(fim.x()).arg(fim.y())));
            direita = std::max(direita, fim.x());
            baixo = std::max(baixo, fim.y());
        }
        QVERIFY2(direita > largura - 30 && baixo > altura - 60,
                 qPrintable(QStringLiteral("%1: conteúdo até %2,%3 em %4x%5")
                                .arg(onde).arg(direita).arg(baixo).arg(largura).arg(altura)));
        for (QTableView* grade : tela->findChildren<QTableView*>()) {
            // the data grids (a chart's legend is a table of its own)
            if (!grade->isVisible() || !grade->findChild<GridBinding*>(QString(), Qt::FindDirectChildrenOnly))
                continue;
            const QString nome = onde + QLatin1String(": ") + grade->objectName();
            QHeaderView* cabecalho = grade->horizontalHeader();
            QVERIFY2(cabecalho->length() >= grade->viewport()->width(),
                     qPrintable(QStringLiteral("%1: colunas somam %2 de %3")
                                    .arg(nome).arg(cabecalho->length()).arg(grade->viewport()->width())));
            for (int c = 0; c < grade->model()->columnCount(); ++c) {
                if (grade->isColumnHidden(c))
                    continue;
                const QString titulo = grade->model()->headerData(c, Qt::Horizontal).toString();
                QVERIFY2(cabecalho->sectionSize(c) >= cabecalho->sectionSizeHint(c),
                         qPrintable(QStringLiteral("%1: título \"%2\" cortado").arg(nome, titulo)));
                // Whole, or cut so that every column is in sight.
                const int conteudo = std::min(static_cast<const QAbstractItemView*>(grade)->sizeHintForColumn(c), kGridContentWidthLimit);
                QVERIFY2(cabecalho->sectionSize(c) >= conteudo || cabecalho->length() <= grade->viewport()->width(),
                         qPrintable(QStringLiteral("%1: conteúdo de \"%2\" cortado (%3 < %4)")
                                        .arg(nome, titulo).arg(cabecalho->sectionSize(c)).arg(conteudo)));
            }
        }
    }

    // LUMERIO_GRAB=<folder> saves what the test saw, to look at.
    static void grab(QWidget* tela, const QString& estado)
    {
        if (!qEnvironmentVariableIsSet("LUMERIO_GRAB"))
            return;
        const QString linha = QString::fromLatin1(QTest::currentDataTag()).replace(QStringLiteral(", "), QStringLiteral("-"));
        tela->grab().save(qEnvironmentVariable("LUMERIO_GRAB") + QLatin1Char('/') + linha + QLatin1Char('-') + estado
                          + QStringLiteral(".png"));
    }

    std::unique_ptr<TestSession> m_session;
    std::unique_ptr<RecordingMessageService> m_msg;
    std::unique_ptr<SharedWindows> m_shared;
};

QTEST_MAIN(TestTelasMaximizadas)
#include "tst_telas_maximizadas.moc"
