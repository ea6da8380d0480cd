CREATE OR ALTER PROCEDURE CAIXA_DIA_COMPACTAR
AS
DECLARE VARIABLE ABERTA SMALLINT;
DECLARE VARIABLE DIA DATE;
DECLARE VARIABLE RECEBIMENTO VARCHAR(20);
DECLARE VARIABLE QTDE INTEGER;
DECLARE VARIABLE SALDO NUMERIC(18,2);
DECLARE VARIABLE Q INTEGER;
DECLARE VARIABLE S NUMERIC(18,2);
DECLARE VARIABLE CABE BOOLEAN;
BEGIN
  /* Folds the rows that the triggers add (NOVO = 1) into one row per day,
     place and means of payment. Each row is summed exactly when it is
     deleted, so a change committed meanwhile by another workstation is
     either folded in or left alone. A day whose total is beyond the
     column (CAIXA_DIA_SEM_ESTOURO) keeps its rows apart, no longer offered
     for folding; the list adds them up itself. That is found by a sum
     before any row is deleted: a handled error does not bring back the rows
     its block had already deleted. */
  FOR SELECT DISTINCT ABERTA, DIA, TIPO_RECEBIMENTO FROM CAIXA_DIA WHERE NOVO = 1
       INTO :ABERTA, :DIA, :RECEBIMENTO DO
  BEGIN
    CABE = TRUE;
    BEGIN
      SALDO = 0;
      FOR SELECT SALDO FROM CAIXA_DIA
           WHERE ABERTA = :ABERTA AND (DIA = :DIA OR (DIA IS NULL AND :DIA IS NULL))
             AND TIPO_RECEBIMENTO IS NOT DISTINCT FROM :RECEBIMENTO
            INTO :S DO
        SALDO = SALDO + S;
      WHEN GDSCODE exception_integer_overflow, GDSCODE arith_except DO
        CABE = FALSE;
    END
    IF (CABE) THEN
    BEGIN
      QTDE = 0;
      SALDO = 0;
      FOR SELECT QTDE, SALDO FROM CAIXA_DIA
           WHERE ABERTA = :ABERTA AND (DIA = :DIA OR (DIA IS NULL AND :DIA IS NULL))
             AND TIPO_RECEBIMENTO IS NOT DISTINCT FROM :RECEBIMENTO
            INTO :Q, :S AS CURSOR LINHA DO
      BEGIN
        QTDE = QTDE + Q;
        SALDO = SALDO + S;
        DELETE FROM CAIXA_DIA WHERE CURRENT OF LINHA;
      END
      IF (QTDE <> 0 OR SALDO <> 0) THEN
        INSERT INTO CAIXA_DIA (ABERTA, DIA, TIPO_RECEBIMENTO, QTDE, SALDO)
        VALUES (:ABERTA, :DIA, :RECEBIMENTO, :QTDE, :SALDO);
    END
    ELSE
      UPDATE CAIXA_DIA SET NOVO = NULL
       WHERE NOVO = 1 AND ABERTA = :ABERTA AND (DIA = :DIA OR (DIA IS NULL AND :DIA IS NULL))
         AND TIPO_RECEBIMENTO IS NOT DISTINCT FROM :RECEBIMENTO;
  END
END
