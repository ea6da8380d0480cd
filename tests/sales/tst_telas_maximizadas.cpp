// The screens opened maximized on small displays (the screen-size rule)
// fill the window: the page, its grid and its button bar follow the window
// instead of keeping their designed size. At their own size they keep it.

#include "sales/TfrmAgendaDeHorarios.h"
#include "sales/TfrmPedidos.h"
#include "sales/TfrmPedidosEncerrados.h"
#include "tests/support/TestDatabase.h"
#include "ui/MessageService.h"
#include "ui/WindowPlacement.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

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
    void init()
    {
        m_session = std::make_unique<TestSession>();
        m_session->signIn(1, m_session->addCompany());
        m_msg = std::make_unique<RecordingMessageService>();
    }
    void cleanup()
    {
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

private:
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
};

QTEST_MAIN(TestTelasMaximizadas)
#include "tst_telas_maximizadas.moc"
