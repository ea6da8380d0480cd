// The whole path of a customer's visit: booked in the agenda, the order
// emitted from the booking, two items added (one scanned, one picked), the
// order saved; then every row written is checked.

#include "data/ClientDataSet.h"
#include "data/FbConnection.h"
#include "sales/ScreenLinks.h"
#include "agenda/TfrmAgendaDeHorarios.h"
#include "sales/TfrmPedidos.h"
#include "tests/support/TestDatabase.h"
#include "ui/MessageService.h"

#include <QCalendarWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>
#include <memory>

namespace {

qint64 cents(const QVariant& v)
{
    return v.value<Decimal>().cents();
}

// The rows of a query, each as column name -> value.
QVector<QVariantMap> rows(FbConnection& connection, const QString& sql)
{
    const ResultSet rs = connection.select(sql);
    QVector<QVariantMap> out;
    for (const Row& r : rs.rows) {
        QVariantMap m;
        for (int c = 0; c < rs.columns.size(); ++c)
            m.insert(rs.columns[c].name, r[c]);
        out << m;
    }
    return out;
}

template <typename T>
T* child(QWidget* in, const char* name)
{
    T* found = in->findChild<T*>(QString::fromLatin1(name));
    if (!found)
        qFatal("no child %s", name);
    return found;
}

void click(QWidget* in, const char* name)
{
    QTest::mouseClick(child<QPushButton>(in, name), Qt::LeftButton);
}

} // namespace

class TestSalesScenario : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void bookEmitAndFillAnOrder()
    {
        TestSession session; // 13/12/2026 10:00
        const int empresa = session.addCompany();
        session.signIn(1, empresa);
        session.exec(QStringLiteral("INSERT INTO CLIENTE (ID, FANTASIA, RAZAOSOCIAL, INATIVO, DDD, TELEFONE) "
                                    "VALUES (7, 'ANA CABELOS', 'ANA MARIA DA SILVA', 'F', '11', '99876-5432')"));
        session.exec(QStringLiteral("INSERT INTO PRODUTO (ID, DESCRICAO, MARCA, VALORUNIT, EAN, INATIVO) "
                                    "VALUES (1, 'CORTE FEMININO', 'SALAO', 10.50, '7891000100103', 'F')"));
        session.exec(QStringLiteral("INSERT INTO PRODUTO (ID, DESCRICAO, MARCA, VALORUNIT, INATIVO) "
                                    "VALUES (2, 'ESCOVA PROGRESSIVA', 'LOREAL', 0.33, 'F')"));
        RecordingMessageService msg;
        ScreenLinks::setSelecionarCliente([] { return 7; });
        ScreenLinks::setSelecionarProduto([] { return 2; });
        const auto restore = qScopeGuard([] {
            ScreenLinks::setSelecionarCliente({});
            ScreenLinks::setSelecionarProduto({});
            frmPedidos = nullptr;
        });
        TfrmPedidos pedidos;
        frmPedidos = &pedidos;

        // Book the customer into today's 14:00 slot.
        TfrmAgendaDeHorarios agenda;
        agenda.show();
        QVERIFY(QTest::qWaitForWindowExposed(&agenda));
        auto* slots = child<ClientDataSet>(&agenda, "cdsHorario");
        auto* grid = child<QTableView>(&agenda, "dbAgenda");
        int row = -1;
        for (int r = 0; r < slots->rowCount(); ++r)
            if (slots->rowValue(r, "HORA").toTime() == QTime(14, 0))
                row = r;
        QVERIFY(row >= 0);
        const QModelIndex nome = grid->model()->index(row, 2);
        click(&agenda, "btnNovo");
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(nome).center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(nome).center());
        click(&agenda, "btnGravar");
        QCOMPARE(msg.shown().size(), 0);

        // Emit the order from the booking: the order screen comes up with it.
        grid->setCurrentIndex(grid->model()->index(row, 2));
        QCOMPARE(slots->rowValue(slots->recNo(), "NOME").toString(), QStringLiteral("ANA CABELOS"));
        click(&agenda, "btnPedido");
        QCOMPARE(msg.texts(), QStringList{QStringLiteral("Deseja Emitir o Pedido Agora?")});
        QVERIFY(pedidos.isVisible());
        QCOMPARE(child<QTabWidget>(&pedidos, "pgControl")->currentWidget()->objectName(), QStringLiteral("tsCadastro"));
        const QString numero = child<QLineEdit>(&pedidos, "edtNumPedido")->text();
        QVERIFY(!numero.isEmpty());
        QCOMPARE(child<QLineEdit>(&pedidos, "edtNomeFantasia")->text(), QStringLiteral("ANA CABELOS"));

        // Two items: one scanned, one picked with quantity 2.
        click(&pedidos, "btnEditar");
        auto* produto = child<QLineEdit>(&pedidos, "edtCodProduto");
        QTest::keyClicks(produto, "7891000100103");
        QTest::keyClick(produto, Qt::Key_Return);
        QTest::mouseDClick(child<QLineEdit>(&pedidos, "edtDescricao"), Qt::LeftButton);
        auto* qtde = child<QLineEdit>(&pedidos, "edtQtde");
        QCOMPARE(qtde->text(), QStringLiteral("1"));
        qtde->selectAll();
        QTest::keyClicks(qtde, "2");
        click(&pedidos, "btnAddItens");
        click(&pedidos, "btnGravar");
        QCOMPARE(msg.shown().size(), 1);

        FbConnection& db = session.connection();
        const auto agendados = rows(db, QStringLiteral("SELECT * FROM AGENDA"));
        QCOMPARE(agendados.size(), 1);
        const QVariantMap a = agendados.first();
        QCOMPARE(a["ID_CLIENTE"].toInt(), 7);
        QCOMPARE(a["ID_PEDIDO"].toString(), numero);
        QCOMPARE(a["ID_EMP"].toInt(), empresa);
        QCOMPARE(a["DATA"].toDate(), QDate(2026, 12, 13));
        QCOMPARE(a["HORA"].toTime(), QTime(14, 0));
        QCOMPARE(a["ID_HORA"].toInt(), 15);
        QCOMPARE(a["ENCERRADO"].toString(), QStringLiteral("T"));
        QCOMPARE(a["ID_USUARIO"].toInt(), 1);
        QVERIFY(a["HORA_INICIO"].isNull() && a["HORA_FIM"].isNull());

        const auto pedidosGravados = rows(db, QStringLiteral("SELECT * FROM PEDIDO"));
        QCOMPARE(pedidosGravados.size(), 1);
        const QVariantMap p = pedidosGravados.first();
        QCOMPARE(p["ID"].toString(), numero);
        QCOMPARE(p["ID_CLIENTE"].toInt(), 7);
        QCOMPARE(p["ID_EMP"].toInt(), empresa);
        QCOMPARE(cents(p["VALOR"]), 1116);
        QCOMPARE(p["DATA"].toDate(), QDate(2026, 12, 13));
        QCOMPARE(p["EMITIDO"].toString(), QStringLiteral("F"));
        for (const char* empty : {"ESTORNADO", "DATA_ESTORNO", "DATA_EMISS", "CONDPAGTO", "OBS"})
            QVERIFY2(p[QString::fromLatin1(empty)].isNull(), empty);

        const auto itens = rows(db, QStringLiteral("SELECT * FROM ITENS_PEDIDO ORDER BY ID"));
        QCOMPARE(itens.size(), 2);
        struct Expected {
            int produto;
            const char* descricao;
            qint64 unit, qtde, total;
        };
        const Expected expected[] = {{1, "CORTE FEMININO", 1050, 100, 1050}, {2, "ESCOVA PROGRESSIVA", 33, 200, 66}};
        for (int i = 0; i < 2; ++i) {
            const QVariantMap& it = itens[i];
            QCOMPARE(it["ID_PEDIDO"].toString(), numero);
            QCOMPARE(it["ID_PRODUTO"].toInt(), expected[i].produto);
            QCOMPARE(it["DESCRICAO"].toString(), QString::fromLatin1(expected[i].descricao));
            QCOMPARE(cents(it["VALORUNIT"]), expected[i].unit);
            QCOMPARE(cents(it["QTDE"]), expected[i].qtde);
            QCOMPARE(cents(it["VALORTOTAL"]), expected[i].total);
            QVERIFY(it["DATA_EMISS"].isNull() && it["EMITIDO"].isNull());
        }
        QVERIFY(itens[0]["ID"].toInt() > 0 && itens[1]["ID"].toInt() > itens[0]["ID"].toInt());

        // Back in the agenda, after a reload the booking shows its order.
        child<QCalendarWidget>(&agenda, "Calendario")->setSelectedDate(QDate(2026, 12, 14));
        child<QCalendarWidget>(&agenda, "Calendario")->setSelectedDate(QDate(2026, 12, 13));
        grid->setCurrentIndex(grid->model()->index(row, 2));
        QVERIFY(child<QPushButton>(&agenda, "btnPedido")->isHidden());
        QVERIFY(!child<QPushButton>(&agenda, "btnVisPedido")->isHidden());
    }
};

QTEST_MAIN(TestSalesScenario)
#include "tst_salesscenario.moc"
