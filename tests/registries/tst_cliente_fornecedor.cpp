// The customer and supplier screens against a fresh database: their lists
// and the "EXIBIR INATIVOS" box, new keys, the customer pages that only the
// customer screen shows, "EM ATRASO", and picking through Selecionar.

#include "tests/registries/RegistryFixtures.h"
#include "tests/support/TestDatabase.h"

#include "session/Tdm.h"
#include "registries/TfrmCliente.h"
#include "registries/TfrmFornecedor.h"
#include "ui/MessageService.h"

#include <QCheckBox>
#include <QTimer>
#include <functional>
#include <memory>

using namespace reg;

namespace {

std::unique_ptr<TfrmBasico> criar(const QString& tela)
{
    if (tela == QLatin1String("cliente"))
        return std::make_unique<TfrmCliente>();
    return std::make_unique<TfrmFornecedor>();
}

} // namespace

class TestClienteFornecedor : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSession> m_session;
    std::unique_ptr<RecordingMessageService> m_msg;

    QVariant cell(const QString& sql) { return scalar(m_session->connection(), sql); }

    // In each table: active 1, inactive 2, 3 without the flag; keys go on from 20.
    void addRows(const QString& tabela)
    {
        m_session->exec(QStringLiteral("INSERT INTO %1 (ID, FANTASIA, RAZAOSOCIAL, CNPJ, TIPO, INATIVO) "
                                       "VALUES (1, 'ANA CABELEIREIRA', 'ANA MARIA SILVA', '12345678909', 'PF', 'F')")
                            .arg(tabela));
        m_session->exec(QStringLiteral("INSERT INTO %1 (ID, FANTASIA, RAZAOSOCIAL, CNPJ, TIPO, INATIVO) "
                                       "VALUES (2, 'BETO AUTO', 'ROBERTO PECAS LTDA', '11222333000181', 'PJ', 'T')")
                            .arg(tabela));
        m_session->exec(QStringLiteral("INSERT INTO %1 (ID, FANTASIA, RAZAOSOCIAL, CNPJ, TIPO, INATIVO) "
                                       "VALUES (3, 'CARLA', 'CARLA DIAS', '98765432100', 'PF', NULL)")
                            .arg(tabela));
        m_session->exec(QStringLiteral("ALTER SEQUENCE GEN_%1_ID RESTART WITH 19").arg(tabela));
    }

private Q_SLOTS:
    void init()
    {
        // The database's day is the workstation's here (overdue is by CURRENT_DATE).
        m_session = std::make_unique<TestSession>(QDateTime(QDate::currentDate(), QTime(10, 0)));
        m_msg = std::make_unique<RecordingMessageService>();
        addRows(QStringLiteral("CLIENTE"));
        addRows(QStringLiteral("FORNECEDOR"));
        // Unreachable services: no lookup leaves the machine.
        qputenv("LUMERIO_CEP_URL", "http://127.0.0.1:1");
        qputenv("LUMERIO_CNPJ_URL", "http://127.0.0.1:1");
    }
    void cleanup()
    {
        frmCliente = nullptr;
        frmFornecedor = nullptr;
        m_msg.reset();
        m_session.reset();
    }

    // Captions, sizes and the lists at creation, then with the box ticked
    // and unticked; a search in force stays in force.
    void listsAndInactive_data()
    {
        QTest::addColumn<QString>("tela");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<int>("largura");
        QTest::addColumn<QList<int>>("inicio");
        QTest::newRow("clientes") << "cliente" << "Cadastro de Cliente" << 950 << QList<int>{1};
        QTest::newRow("fornecedores") << "fornecedor" << "Cadastro de Fornecedores" << 1013 << QList<int>{1, 2, 3};
    }
    void listsAndInactive()
    {
        QFETCH(QString, tela);
        QFETCH(QString, titulo);
        QFETCH(int, largura);
        QFETCH(QList<int>, inicio);
        auto frm = criar(tela);
        frm->show();
        QCOMPARE(frm->windowTitle(), titulo);
        QCOMPARE(frm->size(), QSize(largura, 584));
        auto* box = child<QCheckBox>(frm.get(), "cbExibirInativo");
        QVERIFY(!box->isChecked());
        QCOMPARE(gridIds(frm.get()), inicio);
        click(box);
        QCOMPARE(gridIds(frm.get()), (QList<int>{1, 2, 3}));
        // INATIVO <> 'T': rows without the flag stay out as well.
        click(box);
        QCOMPARE(gridIds(frm.get()), QList<int>{1});
        typeAndLeave(edit(frm.get(), "edtBuscaFantasia"), QStringLiteral("beto"));
        QCOMPARE(gridIds(frm.get()), QList<int>());
        click(box);
        QCOMPARE(gridIds(frm.get()), QList<int>{2});
        QVERIFY(m_msg->shown().isEmpty());
    }

    // New keys from each table's generator, rows written to each table.
    void newRow_data()
    {
        QTest::addColumn<QString>("tela");
        QTest::addColumn<QString>("tabela");
        QTest::newRow("cliente") << "cliente" << "CLIENTE";
        QTest::newRow("fornecedor") << "fornecedor" << "FORNECEDOR";
    }
    void newRow()
    {
        QFETCH(QString, tela);
        QFETCH(QString, tabela);
        auto frm = criar(tela);
        frm->show();
        openRecord(frm.get(), 1);
        click(button(frm.get(), "btnNovo"));
        QCOMPARE(edit(frm.get(), "edtCodigo")->text(), QStringLiteral("20"));
        retype(edit(frm.get(), "edtFantasia"), QStringLiteral("dora flores"));
        click(button(frm.get(), "btnGravar"));
        QVERIFY2(m_msg->shown().isEmpty(), qPrintable(m_msg->texts().join('\n')));
        QCOMPARE(cell(QStringLiteral("SELECT FANTASIA || '|' || INATIVO FROM %1 WHERE ID = 20").arg(tabela)).toString(),
                 QStringLiteral("DORA FLORES|F         "));
        QVERIFY(gridIds(frm.get()).contains(20));
        QCOMPARE(cell(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ID = 20")
                          .arg(tabela == QLatin1String("CLIENTE") ? "FORNECEDOR" : "CLIENTE"))
                     .toInt(),
                 0);
    }

    // Only the customer screen shows its two extra pages.
    void customerPages()
    {
        TfrmFornecedor fornecedor;
        fornecedor.show();
        openRecord(&fornecedor, 1);
        QCOMPARE(currentPage(&fornecedor)->objectName(), QStringLiteral("pgCadastro"));
        QVERIFY(!tabVisible(&fornecedor, "pgCrediario"));
        QVERIFY(!tabVisible(&fornecedor, "pgHistorico"));
        clickTab(&fornecedor, "pgConsulta");
        openRecord(&fornecedor, 1);
        QVERIFY(!tabVisible(&fornecedor, "pgCrediario"));

        TfrmCliente cliente;
        cliente.show();
        openRecord(&cliente, 1);
        QVERIFY(tabVisible(&cliente, "pgCrediario"));
        QVERIFY(tabVisible(&cliente, "pgHistorico"));
    }

    // "EM ATRASO": the customer's receivables past due and unpaid, through
    // his orders and through accounts that name him; "SALDO DEVEDOR": every
    // open installment of his.
    void overdue()
    {
        m_session->exec("INSERT INTO PEDIDO (ID, ID_CLIENTE, DATA) VALUES (7, 1, CURRENT_DATE)");
        m_session->exec("INSERT INTO PEDIDO (ID, ID_CLIENTE, DATA) VALUES (8, 3, CURRENT_DATE)");
        m_session->exec("INSERT INTO CONTA (ID, DESCRICAO, ID_EMPRESA, ID_PEDIDO, TIPO, ORIGEM) "
                        "VALUES (10, 'PEDIDO 7', 1, 7, 'R', 'CLI')");
        m_session->exec("INSERT INTO CONTA (ID, DESCRICAO, ID_EMPRESA, TIPO, ORIGEM) VALUES (11, 'AVULSA', 1, 'R', 'CLI')");
        m_session->exec("INSERT INTO CONTA (ID, DESCRICAO, ID_EMPRESA, ID_PEDIDO, TIPO, ORIGEM) "
                        "VALUES (12, 'PEDIDO 8', 3, 8, 'R', 'CLI')");
        // A supplier's payable whose key happens to be the customer's.
        m_session->exec("INSERT INTO CONTA (ID, DESCRICAO, ID_EMPRESA, TIPO, ORIGEM) VALUES (13, 'COMPRA', 1, 'P', 'FOR')");
        int id = 20;
        auto parcela = [this, &id](int conta, const char* valor, int dias, bool paga = false) {
            m_session->exec(QStringLiteral("INSERT INTO PARCELA (ID, ID_CONTA, VALOR, DATA_VENC, DATA_PAGTO, STATUS) "
                                           "VALUES (%1, %2, %3, DATEADD(%4 DAY TO CURRENT_DATE), %5, %6)")
                                .arg(id++)
                                .arg(conta)
                                .arg(QLatin1String(valor))
                                .arg(dias)
                                .arg(paga ? QStringLiteral("CURRENT_DATE") : QStringLiteral("NULL"))
                                .arg(paga ? QStringLiteral("'PG'") : QStringLiteral("NULL")));
        };
        parcela(10, "2250.00", -40);      // overdue, through the order
        parcela(11, "150.25", -3);        // overdue, the account names him
        parcela(11, "100.50", -1);        // due yesterday
        parcela(11, "80.00", 0);          // due today: not overdue
        parcela(10, "300.00", 30);        // not due yet
        parcela(11, "999.00", -10, true); // settled
        parcela(12, "444.00", -10);       // another customer's
        parcela(13, "555.00", -10);       // a payable

        TfrmCliente frm;
        frm.show();
        openRecord(&frm, 1);
        clickTab(&frm, "pgCrediario");
        QCOMPARE(edit(&frm, "edtEmAtraso")->text(), QStringLiteral(" R$ 2.500,75"));
        QCOMPARE(edit(&frm, "edtSaldoDevedor")->text(), QStringLiteral(" R$ 2.880,75"));
        QCOMPARE(frm.cdsParcelasAberto->rowCount(), 5);

        // Another customer without anything overdue.
        clickTab(&frm, "pgConsulta");
        click(child<QCheckBox>(&frm, "cbExibirInativo"));
        openRecord(&frm, 2);
        clickTab(&frm, "pgCrediario");
        QCOMPARE(edit(&frm, "edtEmAtraso")->text(), QStringLiteral(" R$ 0,00"));
        QCOMPARE(frm.cdsParcelasAberto->rowCount(), 0);
        QVERIFY(m_msg->shown().isEmpty());
    }

    // Picking through the shared instance: another screen opens; a
    // double-click picks, "Cancelar" gives -1, an empty list picks nothing;
    // the shared screen still opens records on a double-click afterwards.
    void picking_data()
    {
        QTest::addColumn<QString>("tela");
        QTest::addColumn<int>("linha");
        QTest::newRow("cliente") << "cliente" << 1;
        QTest::newRow("fornecedor") << "fornecedor" << 3;
    }
    void picking()
    {
        QFETCH(QString, tela);
        QFETCH(int, linha);
        const bool cliente = tela == QLatin1String("cliente");
        auto compartilhada = criar(tela);
        if (cliente)
            frmCliente = static_cast<TfrmCliente*>(compartilhada.get());
        else
            frmFornecedor = static_cast<TfrmFornecedor*>(compartilhada.get());
        const std::function<int()> selecionar = [cliente] {
            return cliente ? frmCliente->Selecionar() : frmFornecedor->Selecionar();
        };

        QPointer<QWidget> aberta;
        int id = withModal(selecionar, [&](QWidget* modal) {
            aberta = modal;
            QVERIFY(modal != compartilhada.get());
            QVERIFY(static_cast<TfrmBasico*>(modal)->modoSelecao());
            doubleClickRow(modal, "dbGrid", gridRowOf(modal, "dbGrid", linha));
            QVERIFY(!modal->isVisible());
        });
        QCOMPARE(id, linha);
        QVERIFY(aberta.isNull()); // freed

        id = withModal(selecionar, [](QWidget* modal) { click(button(modal, "btnCancelar")); });
        QCOMPARE(id, -1);

        id = withModal(selecionar, [](QWidget* modal) {
            typeAndLeave(edit(modal, "edtBuscaFantasia"), QStringLiteral("NINGUEM"));
            QCOMPARE(gridIds(modal), QList<int>());
            doubleClickRow(modal, "dbGrid", 0);
            QVERIFY(modal->isVisible());
            QCOMPARE(currentPage(modal)->objectName(), QStringLiteral("pgConsulta"));
        });
        QCOMPARE(id, -1);

        // A row created inside the picking screen can be picked at once.
        id = withModal(selecionar, [](QWidget* modal) {
            clickTab(modal, "pgCadastro");
            click(button(modal, "btnNovo"));
            retype(edit(modal, "edtFantasia"), QStringLiteral("NOVA"));
            click(button(modal, "btnGravar"));
            QCOMPARE(currentPage(modal)->objectName(), QStringLiteral("pgConsulta"));
            doubleClickRow(modal, "dbGrid", gridRowOf(modal, "dbGrid", 20));
        });
        QCOMPARE(id, 20);

        compartilhada->show();
        QVERIFY(!compartilhada->modoSelecao());
        openRecord(compartilhada.get(), 1);
        QCOMPARE(currentPage(compartilhada.get())->objectName(), QStringLiteral("pgCadastro"));
        QVERIFY(compartilhada->isVisible());
        QVERIFY(m_msg->shown().isEmpty());
    }
};

QTEST_MAIN(TestClienteFornecedor)
#include "tst_cliente_fornecedor.moc"
