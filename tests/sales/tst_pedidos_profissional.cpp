// Order entry's "PROFISSIONAL": picked with the keyboard for each item (a
// cut by one professional, a hydration by another in the same order), shown
// for the selected item, changed on the selected item when the product
// line is empty, and stored on the items with the percent in effect.
// The clock stands at 13/12/2026 10:00.

#include "data/ClientDataSet.h"
#include "data/FbConnection.h"
#include "sales/TfrmPedidos.h"
#include "tests/support/GuiDriver.h"
#include "tests/support/TestDatabase.h"
#include "ui/MessageService.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>
#include <memory>

using gui::enterText;
using gui::enterTextAndLeave;

class TestPedidosProfissional : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSession> m_session;
    std::unique_ptr<RecordingMessageService> m_msg;
    std::unique_ptr<TfrmPedidos> m_frm;

    template <typename T>
    T* w(const char* name) const
    {
        return gui::child<T>(m_frm.get(), name);
    }
    QLineEdit* edit(const char* name) const { return w<QLineEdit>(name); }
    QComboBox* profissional() const { return w<QComboBox>("cbProfissional"); }
    ClientDataSet* itens() const { return w<ClientDataSet>("cdsItensPedido"); }
    void click(const char* name) { gui::click(w<QPushButton>(name)); }
    QVariant db(const QString& sql) { return scalar(m_session->connection(), sql); }

    // As a person does on a closed combo: arrow keys until the name shows.
    void escolher(int idProfissional)
    {
        QComboBox* cb = profissional();
        const int alvo = cb->findData(idProfissional);
        QVERIFY(alvo >= 0);
        cb->setFocus();
        while (cb->currentIndex() < alvo)
            QTest::keyClick(cb, Qt::Key_Down);
        while (cb->currentIndex() > alvo)
            QTest::keyClick(cb, Qt::Key_Up);
    }
    void selecionarItem(int linha)
    {
        auto* grade = w<QTableView>("dbGridItens");
        grade->setCurrentIndex(grade->model()->index(linha, 1));
    }
    QString itemGravado(int produto)
    {
        const ResultSet rs = m_session->connection().select(
            QStringLiteral("SELECT I.ID_PROFISSIONAL, I.COMISSAO FROM ITENS_PEDIDO I WHERE I.ID_PRODUTO = %1").arg(produto));
        if (rs.rows.size() != 1)
            return QStringLiteral("%1 itens").arg(rs.rows.size());
        return plainText(rs.rows.first().value(0), QStringLiteral("-")) + QLatin1Char(' ')
               + plainText(rs.rows.first().value(1), QStringLiteral("-"));
    }

private Q_SLOTS:
    void init()
    {
        m_session = std::make_unique<TestSession>();
        m_session->signIn(1, m_session->addCompany());
        addSalonCustomers(*m_session);
        m_session->exec(QStringLiteral("INSERT INTO PRODUTO (ID, DESCRICAO, VALORUNIT, TIPO, INATIVO) "
                                       "VALUES (1, 'CORTE FEMININO', 60.00, 'SERVIÇO', 'F')"));
        m_session->exec(QStringLiteral("INSERT INTO PRODUTO (ID, DESCRICAO, VALORUNIT, TIPO, INATIVO, COMISSAO) "
                                       "VALUES (3, 'HIDRATACAO', 25.00, 'SERVIÇO', 'F', 10)"));
        m_session->exec(QStringLiteral("INSERT INTO USUARIO (ID, NOME, VENDEDOR, INATIVO, COMISSAO) "
                                       "VALUES (10, 'ANA PRO', 'T', 'F', 40)"));
        m_session->exec(QStringLiteral("INSERT INTO USUARIO (ID, NOME, VENDEDOR, INATIVO, COMISSAO) "
                                       "VALUES (11, 'BIA PRO', 'T', 'F', 50)"));
        m_msg = std::make_unique<RecordingMessageService>();
        m_frm = std::make_unique<TfrmPedidos>();
        m_frm->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_frm.get()));
    }
    void cleanup()
    {
        m_frm.reset();
        m_msg.reset();
        m_session.reset();
    }

    void eachItemHasItsProfessional()
    {
        click("btnNovo");
        enterTextAndLeave(edit("edtCodCliente"), QStringLiteral("1"));
        QVERIFY(profissional()->isEnabled());
        QCOMPARE(w<QLabel>("lblProfissional")->buddy(), profissional());

        // The cut by ANA, the hydration by BIA (the professional picked with
        // the product on the line waits for "Adicionar Item").
        enterTextAndLeave(edit("edtCodProduto"), QStringLiteral("1"));
        enterText(edit("edtQtde"), QStringLiteral("1"));
        escolher(10);
        click("btnAddItens");
        enterTextAndLeave(edit("edtCodProduto"), QStringLiteral("3"));
        enterText(edit("edtQtde"), QStringLiteral("2"));
        escolher(11);
        QCOMPARE(itens()->rowValue(0, "ID_PROFISSIONAL").toInt(), 10);
        click("btnAddItens");
        QCOMPARE(itens()->rowCount(), 2);
        QCOMPARE(itens()->rowValue(1, "PROFISSIONAL").toString().trimmed(), QStringLiteral("BIA PRO"));

        // The selected item shows its professional.
        selecionarItem(0);
        QCOMPARE(profissional()->currentText(), QStringLiteral("ANA PRO"));
        selecionarItem(1);
        QCOMPARE(profissional()->currentText(), QStringLiteral("BIA PRO"));

        // With an empty product line the choice changes the selected item.
        selecionarItem(0);
        escolher(11);
        QCOMPARE(itens()->rowValue(0, "ID_PROFISSIONAL").toInt(), 11);
        QCOMPARE(itens()->rowValue(1, "ID_PROFISSIONAL").toInt(), 11);
        selecionarItem(1);
        escolher(10);
        QCOMPARE(itens()->rowValue(0, "ID_PROFISSIONAL").toInt(), 11);

        click("btnGravar");
        QVERIFY2(m_msg->texts().isEmpty(), qPrintable(m_msg->texts().join(QLatin1Char('|'))));
        // Stored with the percent in effect: the professional's, or the
        // service's own when it has one.
        QCOMPARE(itemGravado(1), QStringLiteral("11 50.00"));
        QCOMPARE(itemGravado(3), QStringLiteral("10 10.00"));
    }
};

QTEST_MAIN(TestPedidosProfissional)
#include "tst_pedidos_profissional.moc"
