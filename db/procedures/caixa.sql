CREATE OR ALTER PROCEDURE CAIXA (
    P_ID_EMPRESA INTEGER = NULL,
    P_TIPO CHAR(1) = NULL)
RETURNS (
    ID INTEGER,
    FATURA VARCHAR(100),
    DATA_VENC DATE,
    DATA_PAGTO DATE,
    MOVIMENTACAO VARCHAR(10),
    TIPO CHAR(1),
    VALOR NUMERIC(15,2),
    SALDO_ACUMULADO NUMERIC(15,2),
    POSICAO INTEGER,
    PEDIDO INTEGER,
    EMPRESA VARCHAR(200),
    TIPO_RECEBIMENTO VARCHAR(50),
    ID_EMPRESA INTEGER,
    STATUS VARCHAR(20),
    ID_CONTA INTEGER,
    ORIGEM CHAR(3))
AS
DECLARE VARIABLE V_SALDO NUMERIC(15,2) = 0;
DECLARE VARIABLE LINHA INTEGER = 0;
BEGIN
  /* Cash-flow ledger: one row per installment, settled ones first by
     payment date, then open ones by due date, each with the running
     balance after it. P_ID_EMPRESA and P_TIPO are accepted but do not
     restrict the rows.
     The customer is the order's when the account has one, else the
     account's own when it is a customer account; joining on that single
     key keeps one row per installment. Supplier accounts name the
     supplier. */
  FOR SELECT P.ID,
             C.DESCRICAO,
             P.DATA_VENC,
             P.DATA_PAGTO,
             CASE WHEN C.TIPO = 'R' THEN CAST('ENTRADA' AS VARCHAR(10)) ELSE CAST('SAIDA' AS VARCHAR(10)) END,
             C.TIPO,
             COALESCE(P.VALOR_PAGO, P.VALOR),
             PED.ID,
             CASE WHEN C.ORIGEM = 'FOR'
                  THEN F.FANTASIA || ' - ' || F.RAZAOSOCIAL
                  ELSE CLI.FANTASIA || ' - ' || CLI.RAZAOSOCIAL END,
             P.TIPO_RECEBIMENTO,
             C.ID_EMPRESA,
             P.STATUS,
             C.ID,
             C.ORIGEM
        FROM PARCELA P
        LEFT JOIN CONTA C ON C.ID = P.ID_CONTA
        LEFT JOIN PEDIDO PED ON PED.ID = C.ID_PEDIDO
        LEFT JOIN CLIENTE CLI
               ON CLI.ID = COALESCE(PED.ID_CLIENTE,
                                    CASE WHEN C.ORIGEM = 'CLI' THEN C.ID_EMPRESA END)
        LEFT JOIN FORNECEDOR F ON F.ID = C.ID_EMPRESA AND C.ORIGEM = 'FOR'
       ORDER BY CASE WHEN P.DATA_PAGTO IS NULL THEN 1 ELSE 0 END,
                COALESCE(P.DATA_PAGTO, P.DATA_VENC) NULLS FIRST,
                P.ID
        INTO :ID, :FATURA, :DATA_VENC, :DATA_PAGTO, :MOVIMENTACAO, :TIPO,
             :VALOR, :PEDIDO, :EMPRESA, :TIPO_RECEBIMENTO, :ID_EMPRESA,
             :STATUS, :ID_CONTA, :ORIGEM
  DO
  BEGIN
    /* Receipts add, payments subtract, rows without a kind leave the
       balance as it is. A row without any amount counts as zero, so it
       cannot empty the balance of every row after it. */
    IF (TIPO = 'R') THEN
      V_SALDO = V_SALDO + COALESCE(VALOR, 0);
    ELSE IF (TIPO = 'P') THEN
      V_SALDO = V_SALDO - COALESCE(VALOR, 0);
    LINHA = LINHA + 1;
    SALDO_ACUMULADO = V_SALDO;
    POSICAO = LINHA;
    SUSPEND;
  END
END
