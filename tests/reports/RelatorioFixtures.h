#pragma once
// Rows written straight into a fresh database for the report and dashboard
// tests: customers, products, emitted orders with their items, accounts and
// installments. Values go in as parameters.

#include "data/FbConnection.h"
#include "tests/support/TestDatabase.h"

#include <QDate>
#include <QVariant>

namespace fixtures {

inline QVariant nulo() { return QVariant(); }

inline void cliente(TestSession& s, int id, const QString& fantasia, const QVariant& ddd = nulo(),
                    const QVariant& telefone = nulo(), const QString& razao = {})
{
    SqlParams p;
    p.set(QStringLiteral("ID"), id);
    p.set(QStringLiteral("F"), fantasia);
    p.set(QStringLiteral("R"), razao.isEmpty() ? fantasia + QStringLiteral(" LTDA") : razao);
    p.set(QStringLiteral("DDD"), ddd);
    p.set(QStringLiteral("TEL"), telefone);
    s.connection().execute(QStringLiteral("INSERT INTO CLIENTE (ID, FANTASIA, RAZAOSOCIAL, DDD, TELEFONE, INATIVO) "
                                          "VALUES (:ID, :F, :R, :DDD, :TEL, 'F')"),
                           p);
}

inline void produto(TestSession& s, int id, const QString& descricao)
{
    SqlParams p;
    p.set(QStringLiteral("ID"), id);
    p.set(QStringLiteral("D"), descricao);
    s.connection().execute(QStringLiteral("INSERT INTO PRODUTO (ID, DESCRICAO) VALUES (:ID, :D)"), p);
}

// An order; emitted when `emissao` is valid ('T' and the date), open otherwise.
inline void pedido(TestSession& s, int id, int cliente, const char* valor, const QDate& data, const QDate& emissao,
                   const QString& condicao = QStringLiteral("30/60"))
{
    SqlParams p;
    p.set(QStringLiteral("ID"), id);
    p.set(QStringLiteral("CLI"), cliente);
    p.set(QStringLiteral("V"), QVariant::fromValue(*Decimal::parse(QString::fromLatin1(valor))));
    p.set(QStringLiteral("D"), data);
    p.set(QStringLiteral("E"), emissao.isValid() ? QVariant(emissao) : QVariant());
    p.set(QStringLiteral("EM"), emissao.isValid() ? QStringLiteral("T") : QStringLiteral("F"));
    p.set(QStringLiteral("CP"), condicao);
    s.connection().execute(QStringLiteral("INSERT INTO PEDIDO (ID, ID_CLIENTE, VALOR, DATA, DATA_EMISS, EMITIDO, CONDPAGTO) "
                                          "VALUES (:ID, :CLI, :V, :D, :E, :EM, :CP)"),
                           p);
}

inline void item(TestSession& s, int id, int pedido, int produto, const char* qtde, const char* total,
                 const QDate& emissao)
{
    SqlParams p;
    p.set(QStringLiteral("ID"), id);
    p.set(QStringLiteral("PED"), pedido);
    p.set(QStringLiteral("PROD"), produto);
    p.set(QStringLiteral("Q"), QVariant::fromValue(*Decimal::parse(QString::fromLatin1(qtde))));
    p.set(QStringLiteral("T"), QVariant::fromValue(*Decimal::parse(QString::fromLatin1(total))));
    p.set(QStringLiteral("E"), emissao.isValid() ? QVariant(emissao) : QVariant());
    p.set(QStringLiteral("EM"), emissao.isValid() ? QStringLiteral("T") : QString());
    s.connection().execute(QStringLiteral("INSERT INTO ITENS_PEDIDO (ID, ID_PEDIDO, ID_PRODUTO, DESCRICAO, QTDE, VALORUNIT, "
                                          "VALORTOTAL, DATA_EMISS, EMITIDO) VALUES (:ID, :PED, :PROD, 'ITEM', :Q, :T, :T, :E, :EM)"),
                           p);
}

// The reversal of an emitted order: emission dates emptied, flags back.
inline void estornar(TestSession& s, int pedido)
{
    s.exec(QStringLiteral("UPDATE PEDIDO SET DATA_EMISS = NULL, EMITIDO = 'F', ESTORNADO = 'T', "
                          "DATA_ESTORNO = CURRENT_DATE WHERE ID = %1").arg(pedido));
    s.exec(QStringLiteral("UPDATE ITENS_PEDIDO SET DATA_EMISS = NULL, EMITIDO = 'F' WHERE ID_PEDIDO = %1").arg(pedido));
}

// tipo 'R' (customer 1) or 'P' (supplier 1).
inline void conta(TestSession& s, int id, const char* tipo)
{
    const bool receber = QLatin1String(tipo) == QLatin1String("R");
    s.exec(QStringLiteral("INSERT INTO CONTA (ID, DESCRICAO, TIPO, ORIGEM, ID_EMPRESA) VALUES (%1, 'CONTA %1', '%2', '%3', 1)")
               .arg(id)
               .arg(QLatin1String(tipo), receber ? QStringLiteral("CLI") : QStringLiteral("FOR")));
}

// A settled installment (STATUS 'PG'), or an open one when `pagamento` is invalid.
inline void parcela(TestSession& s, int id, int conta, const char* valor, const QDate& pagamento,
                    const QString& tipoRecebimento = QStringLiteral("PIX"), const char* pago = nullptr)
{
    SqlParams p;
    p.set(QStringLiteral("ID"), id);
    p.set(QStringLiteral("C"), conta);
    const Decimal v = *Decimal::parse(QString::fromLatin1(valor));
    p.set(QStringLiteral("V"), QVariant::fromValue(v));
    const bool pg = pagamento.isValid();
    p.set(QStringLiteral("VP"), pg ? QVariant::fromValue(pago ? *Decimal::parse(QString::fromLatin1(pago)) : v) : QVariant());
    p.set(QStringLiteral("VENC"), pg ? pagamento : QDate(2026, 12, 20));
    p.set(QStringLiteral("PAG"), pg ? QVariant(pagamento) : QVariant());
    p.set(QStringLiteral("ST"), pg ? QVariant(QStringLiteral("PG")) : QVariant());
    p.set(QStringLiteral("TR"), pg ? QVariant(tipoRecebimento) : QVariant());
    s.connection().execute(QStringLiteral("INSERT INTO PARCELA (ID, ID_CONTA, VALOR, VALOR_PAGO, DATA_VENC, DATA_PAGTO, "
                                          "STATUS, TIPO_RECEBIMENTO) VALUES (:ID, :C, :V, :VP, :VENC, :PAG, :ST, :TR)"),
                           p);
}

} // namespace fixtures
