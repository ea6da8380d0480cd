CREATE OR ALTER TRIGGER PARCELA_CAIXA_TOTAL FOR PARCELA
ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 100
AS
DECLARE VARIABLE TIPO_CONTA CHAR(1);
DECLARE VARIABLE SALDO_ANTES NUMERIC(18,2) = 0;
DECLARE VARIABLE IRREG_ANTES INTEGER = 0;
DECLARE VARIABLE SALDO_DEPOIS NUMERIC(18,2) = 0;
DECLARE VARIABLE IRREG_DEPOIS INTEGER = 0;
BEGIN
  /* Keeps CAIXA_TOTAL, the cash balance per means of payment, in step with
     every change of an installment, inside the same transaction. A row with
     a payment date adds its amount paid (else its amount due, else zero) for
     a receivable and subtracts it for a payable. IRREGULARES counts rows whose
     payment date and status disagree (a date without 'PG' or 'PG' without a
     date); while there is one, readers take the balance from the ledger.
     Changes are written as new rows, never updates, so two workstations
     saving at once never wait on each other over the totals.
     The account's kind is read WITH LOCK: a change of that kind (whose own
     trigger counts the installments as it sees them) then waits for this
     transaction, and this one waits for a change not yet committed, so
     neither misses the other's write and the totals never drift. */
  IF (NOT INSERTING) THEN
  BEGIN
    TIPO_CONTA = NULL;
    SELECT TIPO FROM CONTA WHERE ID = OLD.ID_CONTA WITH LOCK INTO :TIPO_CONTA;
    IF (OLD.DATA_PAGTO IS NOT NULL) THEN
      SALDO_ANTES = CASE TIPO_CONTA WHEN 'R' THEN COALESCE(OLD.VALOR_PAGO, OLD.VALOR, 0)
                                    WHEN 'P' THEN -COALESCE(OLD.VALOR_PAGO, OLD.VALOR, 0) ELSE 0 END;
    IF ((OLD.DATA_PAGTO IS NOT NULL AND OLD.STATUS IS DISTINCT FROM 'PG')
        OR (OLD.DATA_PAGTO IS NULL AND OLD.STATUS = 'PG')) THEN
      IRREG_ANTES = 1;
  END
  IF (NOT DELETING) THEN
  BEGIN
    TIPO_CONTA = NULL;
    SELECT TIPO FROM CONTA WHERE ID = NEW.ID_CONTA WITH LOCK INTO :TIPO_CONTA;
    IF (NEW.DATA_PAGTO IS NOT NULL) THEN
      SALDO_DEPOIS = CASE TIPO_CONTA WHEN 'R' THEN COALESCE(NEW.VALOR_PAGO, NEW.VALOR, 0)
                                     WHEN 'P' THEN -COALESCE(NEW.VALOR_PAGO, NEW.VALOR, 0) ELSE 0 END;
    IF ((NEW.DATA_PAGTO IS NOT NULL AND NEW.STATUS IS DISTINCT FROM 'PG')
        OR (NEW.DATA_PAGTO IS NULL AND NEW.STATUS = 'PG')) THEN
      IRREG_DEPOIS = 1;
  END
  IF (UPDATING AND OLD.TIPO_RECEBIMENTO IS NOT DISTINCT FROM NEW.TIPO_RECEBIMENTO) THEN
  BEGIN
    IF (SALDO_DEPOIS <> SALDO_ANTES OR IRREG_DEPOIS <> IRREG_ANTES) THEN
      INSERT INTO CAIXA_TOTAL (TIPO_RECEBIMENTO, SALDO, IRREGULARES)
      VALUES (NEW.TIPO_RECEBIMENTO, :SALDO_DEPOIS - :SALDO_ANTES, :IRREG_DEPOIS - :IRREG_ANTES);
  END
  ELSE
  BEGIN
    IF (SALDO_ANTES <> 0 OR IRREG_ANTES <> 0) THEN
      INSERT INTO CAIXA_TOTAL (TIPO_RECEBIMENTO, SALDO, IRREGULARES)
      VALUES (OLD.TIPO_RECEBIMENTO, -:SALDO_ANTES, -:IRREG_ANTES);
    IF (SALDO_DEPOIS <> 0 OR IRREG_DEPOIS <> 0) THEN
      INSERT INTO CAIXA_TOTAL (TIPO_RECEBIMENTO, SALDO, IRREGULARES)
      VALUES (NEW.TIPO_RECEBIMENTO, :SALDO_DEPOIS, :IRREG_DEPOIS);
  END
END
