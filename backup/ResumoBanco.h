#pragma once
// What a database holds, in the words of the restore dialog: customers,
// orders, accounts, the date of the last order and the structure version.
// Also the check that a database is one of Lumerio's at all.

#include <QDate>
#include <QString>

class FbConnection;

struct ResumoBanco {
    qint64 clientes = 0;
    qint64 pedidos = 0;
    qint64 contas = 0;
    QDate ultimoPedido;     // invalid when there is no order
    QDate versaoEstrutura;  // UPDATES.DATA; invalid when the table is missing

    // Reads the figures; throws DbError with a Portuguese reason when the
    // database is not a Lumerio database.
    static ResumoBanco ler(FbConnection& conexao);
};
