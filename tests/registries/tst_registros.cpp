// What every registry screen shares, checked on each: the window, the pages
// it brings, captions for every input, and the "EXIBIR INATIVOS" list.

#include "tests/registries/RegistryFixtures.h"
#include "tests/support/TestDatabase.h"

#include "session/Tdm.h"
#include "registries/TfrmEmpresa.h"
#include "registries/TfrmUsuario.h"
#include "ui/Accessibility.h"
#include "ui/MessageService.h"

#include <QCheckBox>
#include <QGroupBox>
#include <algorithm>
#include <memory>

using namespace reg;

namespace {

std::unique_ptr<TfrmBasico> createScreen(const QString& kind)
{
    if (kind == QLatin1String("empresa"))
        return std::make_unique<TfrmEmpresa>();
    if (kind == QLatin1String("usuario"))
        return std::make_unique<TfrmUsuario>();
    return std::make_unique<TfrmClienteTeste>();
}

} // namespace

class TestRegistros : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSession> m_session;
    std::unique_ptr<RecordingMessageService> m_msg;

    void addScreenKinds()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("clientes (base)") << "cliente";
        QTest::newRow("empresas") << "empresa";
        QTest::newRow("usuários") << "usuario";
    }

private Q_SLOTS:
    void initTestCase() { keepLookupsLocal(); }
    void init()
    {
        m_session = std::make_unique<TestSession>();
        m_msg = std::make_unique<RecordingMessageService>();
        m_session->addCompany();
        m_session->exec(QStringLiteral("INSERT INTO CLIENTE (ID, FANTASIA) VALUES (1, 'ANA')"));
    }
    void cleanup()
    {
        m_msg.reset();
        m_session.reset();
    }

    // Caption, fixed client size without a maximize button, and the pages
    // the record brings along.
    void window_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("customerPages");
        QTest::addColumn<bool>("remarks");
        QTest::newRow("clientes (base)") << "cliente" << "Cadastro de Clientes" << QSize(1047, 584) << true << true;
        QTest::newRow("empresas") << "empresa" << "Cadastro de Empresa" << QSize(958, 584) << false << false;
        QTest::newRow("usuários") << "usuario" << "Cadastro de Usuários" << QSize(952, 570) << false << true;
    }
    void window()
    {
        QFETCH(QString, kind);
        QFETCH(QString, title);
        QFETCH(QSize, size);
        QFETCH(bool, customerPages);
        QFETCH(bool, remarks);
        auto frm = createScreen(kind);
        frm->show();
        QCOMPARE(frm->windowTitle(), title);
        QCOMPARE(frm->size(), size);
        QCOMPARE(frm->minimumSize(), size);
        QCOMPARE(frm->maximumSize(), size);
        QVERIFY(!(frm->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(frm->windowFlags() & Qt::WindowMinimizeButtonHint);
        QVERIFY(frm->windowFlags() & Qt::WindowSystemMenuHint);

        QCOMPARE(currentPage(frm.get()), child<QWidget>(frm.get(), "pgConsulta"));
        QVERIFY(!tabVisible(frm.get(), "pgCrediario"));
        QVERIFY(!tabVisible(frm.get(), "pgHistorico"));
        doubleClickRow(frm.get(), "dbGrid", 0);
        QCOMPARE(currentPage(frm.get()), child<QWidget>(frm.get(), "pgCadastro"));
        QCOMPARE(tabVisible(frm.get(), "pgCrediario"), customerPages);
        QCOMPARE(tabVisible(frm.get(), "pgHistorico"), customerPages);
        QCOMPARE(child<QGroupBox>(frm.get(), "grpInfo")->isVisible(), remarks);
        QCOMPARE(gridModel(frm.get(), "dbGrid")->columnOf("OBS") >= 0, kind == QLatin1String("cliente"));
        clickTab(frm.get(), "pgConsulta");
        QVERIFY(!tabVisible(frm.get(), "pgCrediario"));
        QVERIFY(m_msg->shown().isEmpty());
    }

    // Every input is read by its caption; buttons by theirs.
    void everyControlHasACaption_data() { addScreenKinds(); }
    void everyControlHasACaption()
    {
        QFETCH(QString, kind);
        auto frm = createScreen(kind);
        frm->show();
        QCOMPARE(unnamedControls(frm.get()), QStringList());
        QCOMPARE(accessibleCaption(edit(frm.get(), "edtTelefone")), QStringLiteral("TELEFONE"));
        QCOMPARE(accessibleCaption(button(frm.get(), "btnReceber")), QStringLiteral("Baixar"));
        doubleClickRow(frm.get(), "dbGrid", 0);
        const QString document = accessibleCaption(edit(frm.get(), "edtCnpj"));
        QCOMPARE(document, kind == QLatin1String("usuario") ? QStringLiteral("CPF") : QStringLiteral("CNPJ"));
    }

    // Both maintenance screens start listing every row; the box then
    // switches the inactive rows off and on, with the same columns.
    void inactiveFilter_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("nameColumn");
        QTest::newRow("empresas") << "empresa" << "EMPRESA" << "FANTASIA";
        QTest::newRow("usuários") << "usuario" << "USUARIO" << "NOME";
    }
    void inactiveFilter()
    {
        auto sortedIds = [](QList<int> ids) {
            std::sort(ids.begin(), ids.end());
            return ids;
        };
        QFETCH(QString, kind);
        QFETCH(QString, table);
        QFETCH(QString, nameColumn);
        m_session->exec(QStringLiteral("DELETE FROM %1").arg(table));
        m_session->exec(QStringLiteral("INSERT INTO %1 (ID, %2, INATIVO) VALUES (11, 'ATIVA', 'F')").arg(table, nameColumn));
        m_session->exec(QStringLiteral("INSERT INTO %1 (ID, %2, INATIVO) VALUES (12, 'INATIVA', 'T')").arg(table, nameColumn));
        // A row from before the flag existed counts as active.
        m_session->exec(QStringLiteral("INSERT INTO %1 (ID, %2, INATIVO) VALUES (13, 'SEM MARCA', NULL)").arg(table, nameColumn));
        auto frm = createScreen(kind);
        frm->show();
        DataSetTableModel* grid = gridModel(frm.get(), "dbGrid");
        const int columns = grid->columnCount();
        auto* box = child<QCheckBox>(frm.get(), "cbExibirInativo");
        QVERIFY(!box->isChecked());
        QCOMPARE(sortedIds(gridIds(frm.get())), (QList<int>{11, 12, 13}));
        click(box);
        QVERIFY(box->isChecked());
        QCOMPARE(sortedIds(gridIds(frm.get())), (QList<int>{11, 12, 13}));
        click(box);
        QCOMPARE(sortedIds(gridIds(frm.get())), (QList<int>{11, 13}));
        QCOMPARE(grid->columnCount(), columns);
        const int activeRow = gridIds(frm.get()).indexOf(11); // the list has no fixed order
        QCOMPARE(grid->data(grid->index(activeRow, grid->columnOf(nameColumn))),
                 QVariant(QStringLiteral("ATIVA")));
        // The list reload of the "Consulta" page keeps the condition.
        clickTab(frm.get(), "pgCadastro");
        clickTab(frm.get(), "pgConsulta");
        QCOMPARE(sortedIds(gridIds(frm.get())), (QList<int>{11, 13}));
        QVERIFY(m_msg->shown().isEmpty());
    }
};

QTEST_MAIN(TestRegistros)
#include "tst_registros.moc"
