CREATE OR ALTER TRIGGER CONTA_CAIXA_DIA_EXCLUSAO FOR CONTA
ACTIVE BEFORE DELETE POSITION 101
AS
DECLARE VARIABLE ABERTA SMALLINT;
DECLARE VARIABLE DIA DATE;
DECLARE VARIABLE RECEBIMENTO VARCHAR(20);
DECLARE VARIABLE VALOR NUMERIC(18,2);
BEGIN
  /* Once the account is gone its installments have no kind and move the
     balance no more, whether they are deleted with it or stay behind: take
     their amounts out while the account still exists (their number goes
     with their own deletion). One row per installment, never a sum
     (CAIXA_DIA_SEM_ESTOURO), as in CONTA_CAIXA_DIA. */
  IF (OLD.TIPO IN ('R', 'P')) THEN
    FOR SELECT IIF(DATA_PAGTO IS NULL, 1, 0), COALESCE(DATA_PAGTO, DATA_VENC), TIPO_RECEBIMENTO,
               COALESCE(VALOR_PAGO, VALOR, 0)
          FROM PARCELA WHERE ID_CONTA = OLD.ID
          INTO :ABERTA, :DIA, :RECEBIMENTO, :VALOR DO
    BEGIN
      INSERT INTO CAIXA_DIA (ABERTA, DIA, TIPO_RECEBIMENTO, QTDE, SALDO, NOVO)
      VALUES (:ABERTA, :DIA, :RECEBIMENTO, 0, CASE OLD.TIPO WHEN 'R' THEN -:VALOR ELSE :VALOR END, 1);
      WHEN GDSCODE exception_integer_overflow, GDSCODE arith_except DO
        INSERT INTO CAIXA_DIA (ABERTA, DIA, TIPO_RECEBIMENTO, QTDE, SALDO) VALUES (-1, NULL, NULL, 0, 0);
    END
END
