#pragma once
// The cash-flow benchmark's database contents, shared by the benchmarks
// that time work over the same data (the ledger, the backup).

#include "data/FbConnection.h"

#include <QString>

#include <algorithm>

namespace BenchCaixaDados {

// Customers, suppliers, orders, accounts (three installments each, four in
// five receivable) and installments, half of them settled over four means
// of payment, spread over a year around today.
inline void fill(FbConnection& c, int installments)
{
    const int accounts = std::max(1, installments / 3);
    const int customers = std::max(1, installments / 20);
    const int suppliers = std::max(1, installments / 100);
    c.executeDirect(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN "
        "WHILE (I <= %1) DO BEGIN "
        "  INSERT INTO CLIENTE (ID, FANTASIA, RAZAOSOCIAL, CNPJ, TIPO, CIDADE) VALUES (:I, 'CLIENTE ' || :I, "
        "  'CLIENTE ' || :I || ' DA SILVA', LPAD(:I, 11, '0'), 'PF', 'SAO PAULO'); I = I + 1; END "
        "I = 1; WHILE (I <= %2) DO BEGIN "
        "  INSERT INTO FORNECEDOR (ID, FANTASIA, RAZAOSOCIAL, TIPO) VALUES (:I, 'FORNECEDOR ' || :I, "
        "  'FORNECEDOR ' || :I || ' LTDA', 'PJ'); I = I + 1; END "
        "END")
                        .arg(customers)
                        .arg(suppliers));
    c.executeDirect(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 1; DECLARE CLI INTEGER; BEGIN "
        "WHILE (I <= %1) DO BEGIN "
        "  IF (MOD(I, 5) <> 0) THEN BEGIN "
        "    CLI = MOD(I * 7, %2) + 1; "
        "    INSERT INTO PEDIDO (ID, ID_CLIENTE, VALOR, DATA, DATA_EMISS, EMITIDO, CONDPAGTO) VALUES "
        "    (:I, :CLI, 300, CURRENT_DATE - MOD(:I, 365), CURRENT_DATE - MOD(:I, 365), 'T', '30/60/90'); "
        "    INSERT INTO CONTA (ID, DESCRICAO, DATA, VALOR, VALOR_EM_ABERTO, ID_EMPRESA, ID_PEDIDO, TIPO, ORIGEM) "
        "    VALUES (:I, 'PEDIDO DE VENDA ' || :I, CURRENT_DATE - MOD(:I, 365), 300, 150, :CLI, :I, 'R', 'CLI'); "
        "  END ELSE "
        "    INSERT INTO CONTA (ID, DESCRICAO, DATA, VALOR, VALOR_EM_ABERTO, ID_EMPRESA, TIPO, ORIGEM) VALUES "
        "    (:I, 'COMPRA ' || :I, CURRENT_DATE - MOD(:I, 365), 300, 150, MOD(:I, %3) + 1, 'P', 'FOR'); "
        "  I = I + 1; END "
        "END")
                        .arg(accounts)
                        .arg(customers)
                        .arg(suppliers));
    c.executeDirect(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 1; DECLARE V DATE; BEGIN "
        "WHILE (I <= %1) DO BEGIN "
        "  V = CURRENT_DATE - 180 + MOD(I * 13, 365); "
        "  IF (MOD(I, 2) = 0) THEN "
        "    INSERT INTO PARCELA (ID, ID_CONTA, VALOR, VALOR_PAGO, DATA_VENC, DATA_PAGTO, STATUS, TIPO_RECEBIMENTO) "
        "    VALUES (:I, MOD(:I - 1, %2) + 1, 100, 100, :V, :V, 'PG', "
        "    DECODE(MOD(:I / 2, 4), 0, 'DINHEIRO', 1, 'CARTÃO CRÉDITO', 2, 'CARTÃO DÉBITO', 'PIX')); "
        "  ELSE "
        "    INSERT INTO PARCELA (ID, ID_CONTA, VALOR, DATA_VENC) VALUES (:I, MOD(:I - 1, %2) + 1, 100, :V); "
        "  I = I + 1; END "
        "END")
                        .arg(installments)
                        .arg(accounts));
}

} // namespace BenchCaixaDados
