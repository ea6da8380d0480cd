EXECUTE BLOCK
AS
BEGIN
  /* Counts the installments already in the database, from scratch, and
     marks the count done in the same transaction: a count cut short leaves
     no mark and is run again. A day whose total is beyond the column
     (CAIXA_DIA_SEM_ESTOURO) takes every installment on a row of its own
     (the next fold joins what fits); an amount whose sign cannot be turned
     leaves the ABERTA = -1 row, read as "count again". */
  DELETE FROM CAIXA_DIA;
  BEGIN
    INSERT INTO CAIXA_DIA (ABERTA, DIA, TIPO_RECEBIMENTO, QTDE, SALDO)
    SELECT IIF(P.DATA_PAGTO IS NULL, 1, 0), COALESCE(P.DATA_PAGTO, P.DATA_VENC), P.TIPO_RECEBIMENTO, COUNT(*),
           SUM(CASE C.TIPO WHEN 'R' THEN COALESCE(P.VALOR_PAGO, P.VALOR, 0)
                           WHEN 'P' THEN -COALESCE(P.VALOR_PAGO, P.VALOR, 0) ELSE 0 END)
      FROM PARCELA P
      LEFT JOIN CONTA C ON C.ID = P.ID_CONTA
     GROUP BY 1, 2, 3;
    WHEN GDSCODE exception_integer_overflow, GDSCODE arith_except DO
    BEGIN
      INSERT INTO CAIXA_DIA (ABERTA, DIA, TIPO_RECEBIMENTO, QTDE, SALDO, NOVO)
      SELECT IIF(P.DATA_PAGTO IS NULL, 1, 0), COALESCE(P.DATA_PAGTO, P.DATA_VENC), P.TIPO_RECEBIMENTO, 1,
             CASE C.TIPO WHEN 'R' THEN COALESCE(P.VALOR_PAGO, P.VALOR, 0)
                         WHEN 'P' THEN -COALESCE(P.VALOR_PAGO, P.VALOR, 0) ELSE 0 END, 1
        FROM PARCELA P
        LEFT JOIN CONTA C ON C.ID = P.ID_CONTA;
      WHEN GDSCODE exception_integer_overflow, GDSCODE arith_except DO
        INSERT INTO CAIXA_DIA (ABERTA, DIA, TIPO_RECEBIMENTO, QTDE, SALDO) VALUES (-1, NULL, NULL, 0, 0);
    END
  END
  DELETE FROM CAIXA_DIA_CONTADO;
  INSERT INTO CAIXA_DIA_CONTADO (CONTADO_EM) VALUES (CURRENT_TIMESTAMP);
END
