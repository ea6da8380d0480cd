#pragma once
// A fresh database with a company, two customers (1 ANA CABELOS, 2 BRUNO
// BARBEARIA), one supplier (1 DISTRIBUIDORA SOL) and the shared accounts
// windows, with recorded message boxes; helpers to seed accounts and read
// them back. Today is 13/12/2026.

#include "session/Tdm.h"
#include "data/ClientDataSet.h"
#include "data/FbConnection.h"
#include "finance/FluxoCaixaLink.h"
#include "finance/TfrmConta.h"
#include "tests/support/GuiDriver.h"
#include "tests/support/SharedWindows.h"
#include "tests/support/TestDatabase.h"
#include "ui/MessageService.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>
#include <memory>

struct ContaFixture {
    std::unique_ptr<TestSession> session;
    std::unique_ptr<RecordingMessageService> msg;
    std::unique_ptr<SharedWindows> windows;
    int empresa = 0;
    int refreshes = 0; // cash-flow refreshes asked for

    void start()
    {
        session = std::make_unique<TestSession>();
        empresa = session->addCompany();
        session->signIn(1, empresa);
        addSalonCustomers(*session);
        session->exec(QStringLiteral("INSERT INTO FORNECEDOR (ID, FANTASIA, RAZAOSOCIAL, TIPO) "
                                     "VALUES (1, 'DISTRIBUIDORA SOL', 'SOL COMERCIO LTDA', 'PJ')"));
        msg = std::make_unique<RecordingMessageService>();
        refreshes = 0;
        // Keys taken by the screens come after the seeded ones.
        session->exec(QStringLiteral("ALTER SEQUENCE GEN_CONTA_ID RESTART WITH 1000"));
        session->exec(QStringLiteral("ALTER SEQUENCE GEN_PARCELA_ID RESTART WITH 1000"));
        FluxoCaixaLink::setAtualizar([this] { ++refreshes; });
        windows = std::make_unique<SharedWindows>();
    }

    void stop()
    {
        FluxoCaixaLink::setAtualizar({});
        windows.reset();
        msg.reset();
        session.reset();
    }

    FbConnection& db() { return session->connection(); }
    QVariant value(const QString& sql) { return scalar(db(), sql); }
    qint64 cents(const QString& sql) { return value(sql).value<Decimal>().cents(); }
    int count(const QString& sql) { return value(sql).toInt(); }
    void exec(const QString& sql) { session->exec(sql); }

    // An account written directly; a 0 order means none. An installment is
    // due `dias` from today; a settled one was paid on its due date.
    void conta(int id, const char* tipo, int empresaId, int pedido, const QString& descricao)
    {
        const QString origem = QString::fromLatin1(tipo) == QLatin1String("R") ? QStringLiteral("CLI")
                                                                               : QStringLiteral("FOR");
        if (pedido)
            exec(QStringLiteral("UPDATE OR INSERT INTO PEDIDO (ID, ID_CLIENTE, VALOR, DATA, EMITIDO) VALUES (%1, %2, 0, "
                                "'2026-12-01', 'T') MATCHING (ID)")
                     .arg(pedido)
                     .arg(empresaId));
        exec(QStringLiteral("INSERT INTO CONTA (ID, DESCRICAO, DATA, ID_EMPRESA, ID_PEDIDO, TIPO, ORIGEM, CONDPAGTO) "
                            "VALUES (%1, '%2', '2026-12-01', %3, %4, '%5', '%6', '30')")
                 .arg(id)
                 .arg(descricao)
                 .arg(empresaId)
                 .arg(pedido ? QString::number(pedido) : QStringLiteral("NULL"))
                 .arg(QString::fromLatin1(tipo), origem));
    }
    void parcela(int id, int idConta, const char* valor, int dias, const char* pago = nullptr,
                 const char* tipo = "PIX")
    {
        if (pago)
            exec(QStringLiteral("INSERT INTO PARCELA (ID, ID_CONTA, VALOR, VALOR_PAGO, DATA_VENC, DATA_PAGTO, STATUS, "
                                "TIPO_RECEBIMENTO) VALUES (%1, %2, %3, %4, DATEADD(%5 DAY TO DATE '2026-12-13'), "
                                "DATEADD(%5 DAY TO DATE '2026-12-13'), 'PG', '%6')")
                     .arg(id)
                     .arg(idConta)
                     .arg(QString::fromLatin1(valor), QString::fromLatin1(pago))
                     .arg(dias)
                     .arg(QString::fromUtf8(tipo)));
        else
            exec(QStringLiteral("INSERT INTO PARCELA (ID, ID_CONTA, VALOR, DATA_VENC) VALUES (%1, %2, %3, "
                                "DATEADD(%4 DAY TO DATE '2026-12-13'))")
                     .arg(id)
                     .arg(idConta)
                     .arg(QString::fromLatin1(valor))
                     .arg(dias));
    }
};

// Controls of a screen by name.
template <typename T>
T* ctl(QWidget* form, const char* name)
{
    return gui::child<T>(form, name);
}
inline QLineEdit* edt(QWidget* form, const char* name) { return ctl<QLineEdit>(form, name); }
inline QPushButton* btn(QWidget* form, const char* name) { return ctl<QPushButton>(form, name); }
inline ClientDataSet* cds(QWidget* form, const char* name) { return ctl<ClientDataSet>(form, name); }
inline QWidget* paginaAtual(QWidget* form) { return ctl<QTabWidget>(form, "pgControl")->currentWidget(); }
inline bool naPagina(QWidget* form, const char* page) { return paginaAtual(form)->objectName() == QLatin1String(page); }
