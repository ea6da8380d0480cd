/*
 * Fills a test database with a few rows per table and reads any database back as text, so a copy
 * can be set against the database it came from. preencher signs in and then writes the rows. The
 * text in those rows includes doubled quotes, a double-quoted word, a real newline and an emoji,
 * which a copy must carry over unchanged. tabelas lists the user tables by name, and linhas turns
 * the rows of one of them into sorted text lines, so a comparison walks tabelas and then linhas
 * for each name. contagens gives four counts in one string for a quick check that nothing is
 * missing.
 */
#pragma once
// A database with rows in every table (accents, quotes and a character
// outside the BMP among them), and the comparison of every row of every
// table between two databases.

#include "tests/support/TestDatabase.h"
#include "data/FbConnection.h"

#include <QStringList>
#include <QtTest>

namespace CopiaFixture {

// Each row that names another row's ID is inserted after that row: EMPRESA and CLIENTE before
// PEDIDO, PEDIDO before ITENS_PEDIDO and CONTA, CONTA before PARCELA, AGENDA before
// AGENDA_LEMBRETE, FECHAMENTO_CAIXA before FECHAMENTO_CAIXA_MEIO.
inline void preencher(TestSession& s)
{
    s.signIn();
    // '' is SQL's escaped single quote, so the stored name is SALÃO D'ÁGUA.
    s.exec(QStringLiteral("INSERT INTO EMPRESA (ID, FANTASIA, RAZAOSOCIAL, CNPJ) VALUES "
                          "(1, 'SALÃO D''ÁGUA', 'SALÃO D''ÁGUA LTDA', '11222333000181')"));
    // The emoji lies outside the BMP and is a surrogate pair in QString, and the \n is a real
    // newline in the stored OBS, not the two characters.
    s.exec(QStringLiteral("INSERT INTO CLIENTE (ID, FANTASIA, RAZAOSOCIAL, CNPJ, TIPO, OBS) VALUES "
                          "(1, 'ANA CABELOS', 'ANA \"A\" SILVA 😀', '52998224725', 'PF', 'linha 1\nlinha 2')"));
    s.exec(QStringLiteral("INSERT INTO CLIENTE (ID, FANTASIA, RAZAOSOCIAL, TIPO) VALUES (2, 'BRUNO', 'BRUNO B', 'PF')"));
    s.exec(QStringLiteral("INSERT INTO FORNECEDOR (ID, FANTASIA, RAZAOSOCIAL, TIPO) VALUES (1, 'DISTRIBUIDORA', 'DIST LTDA', 'PJ')"));
    s.exec(QStringLiteral("INSERT INTO PRODUTO (ID, DESCRICAO, VALORUNIT, CUSTO, ID_EMP) VALUES (1, 'CORTE', 80.50, 10.25, 1)"));
    // CONDPAGTO '30/60' matches the two parcels: 10/12/2026 plus 30 days is 09/01/2027 and plus 60
    // days is 08/02/2027. VALOR 161.00 is the item's 2 × 80.50.
    s.exec(QStringLiteral("INSERT INTO PEDIDO (ID, ID_CLIENTE, ID_EMP, VALOR, DATA, EMITIDO, DATA_EMISS, CONDPAGTO) VALUES "
                          "(1, 1, 1, 161.00, '10.12.2026', 'T', '10.12.2026', '30/60')"));
    s.exec(QStringLiteral("INSERT INTO ITENS_PEDIDO (ID, ID_PRODUTO, ID_PEDIDO, DESCRICAO, VALORUNIT, QTDE, VALORTOTAL, EMITIDO) "
                          "VALUES (1, 1, 1, 'CORTE', 80.50, 2, 161.00, 'T')"));
    // 80.50 is still open because parcel 1 is paid ('PG') and parcel 2 is not.
    s.exec(QStringLiteral("INSERT INTO CONTA (ID, ID_EMP, DESCRICAO, DATA, VALOR, VALOR_EM_ABERTO, ID_EMPRESA, ID_PEDIDO, TIPO, ORIGEM) "
                          "VALUES (1, 1, 'PEDIDO DE VENDA 1', '10.12.2026', 161.00, 80.50, 1, 1, 'R', 'CLI')"));
    s.exec(QStringLiteral("INSERT INTO PARCELA (ID, ID_CONTA, VALOR, VALOR_PAGO, DATA_VENC, DATA_PAGTO, STATUS, TIPO_RECEBIMENTO) "
                          "VALUES (1, 1, 80.50, 80.50, '09.01.2027', '11.12.2026', 'PG', 'PIX')"));
    s.exec(QStringLiteral("INSERT INTO PARCELA (ID, ID_CONTA, VALOR, DATA_VENC) VALUES (2, 1, 80.50, '08.02.2027')"));
    // ID_HORA is taken from the smallest HORA ID so the row fits whatever hour rows the database
    // holds.
    s.exec(QStringLiteral("INSERT INTO AGENDA (ID, ID_CLIENTE, ID_PEDIDO, ID_EMP, DATA, HORA, ID_HORA, ENCERRADO, ID_USUARIO) "
                          "VALUES (1, 1, 1, 1, '10.12.2026', '09:00', (SELECT MIN(ID) FROM HORA), 'F', 1)"));
    s.exec(QStringLiteral("INSERT INTO AGENDA_LEMBRETE (ID_AGENDA, DATA, HORA, ENVIADO_EM, MEIO) "
                          "VALUES (1, '10.12.2026', '09:00', '09.12.2026 18:00', 'WHATSAPP')"));
    s.exec(QStringLiteral("INSERT INTO LEMBRETE_MODELO (ID_EMP, MODELO) VALUES (1, 'Olá, {cliente}! Até {data} às {hora}.')"));
    s.exec(QStringLiteral("INSERT INTO FECHAMENTO_CAIXA (ID, ID_EMP, DATA, DATA_VIGENTE, ID_USUARIO, DATA_FECHAMENTO, "
                          "HORA_FECHAMENTO, SALDO_INICIAL, OBS) VALUES (1, 1, '11.12.2026', '11.12.2026', 1, "
                          "'11.12.2026', '19:00', 0, 'conferido')"));
    s.exec(QStringLiteral("INSERT INTO FECHAMENTO_CAIXA_MEIO (ID, ID_FECHAMENTO, TIPO_RECEBIMENTO, RECEBIDO, TROCO, PAGO, "
                          "ESPERADO, CONTADO, DIFERENCA) VALUES (1, 1, 'PIX', 80.50, 0, 0, 80.50, 80.50, 0)"));
    s.exec(QStringLiteral("INSERT INTO IMPORTACAO (ID, TABELA, DATA, ARQUIVO, ID_USUARIO, ID_INICIAL, ID_FINAL, NOVOS, "
                          "ATUALIZADOS) VALUES (1, 'CLIENTE', '10.12.2026 09:30', 'contatos.vcf', 1, 2, 2, 1, 0)"));
}

inline QStringList tabelas(FbConnection& c)
{
    QStringList nomes;
    // A RDB$SYSTEM_FLAG of zero or NULL keeps user tables, and RDB$VIEW_BLR IS NULL drops views.
    // TRIM removes the blank padding of the CHAR name column, and ORDER BY 1 gives two databases
    // the same list order.
    const ResultSet r = c.select(QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS "
                                                "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$VIEW_BLR IS NULL "
                                                "ORDER BY 1"));
    for (const Row& linha : r.rows)
        nomes << linha.value(0).toString();
    return nomes;
}

// Every row of a table, each as one line of text, in a fixed order.
inline QStringList linhas(FbConnection& c, const QString& tabela)
{
    // The name is double-quoted so the engine takes it exactly as stored, as the trimmed names
    // from tabelas are.
    const ResultSet r = c.select(QStringLiteral("SELECT * FROM \"%1\"").arg(tabela));
    QStringList saida;
    for (const Row& linha : r.rows) {
        QStringList campos;
        // Fields follow the column order of SELECT *, and a NULL field is written as <null>.
        for (const QVariant& v : linha)
            campos << plainText(v, QStringLiteral("<null>"));
        saida << campos.join(QLatin1Char('|'));
    }
    // SELECT * has no ORDER BY, so sorting makes the lines comparable whatever order each database
    // returns its rows in.
    saida.sort();
    return saida;
}

// Counts of the tables the restore dialog shows, to see a database is whole.
inline QString contagens(FbConnection& c)
{
    // For the rows written by preencher this gives "2/1/1/2": two clients, one order, one account
    // and two parcels.
    return QStringLiteral("%1/%2/%3/%4")
        .arg(scalar(c, QStringLiteral("SELECT COUNT(*) FROM CLIENTE")).toString(),
             scalar(c, QStringLiteral("SELECT COUNT(*) FROM PEDIDO")).toString(),
             scalar(c, QStringLiteral("SELECT COUNT(*) FROM CONTA")).toString(),
             scalar(c, QStringLiteral("SELECT COUNT(*) FROM PARCELA")).toString());
}

} // namespace CopiaFixture
