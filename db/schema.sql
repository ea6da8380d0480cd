-- Lumerio: base structure of a new database.
--
-- The creation tool makes the database file (dialect 3, default character
-- set UTF8) and then runs these statements one by one: each statement ends
-- with ';' at the end of a line. The start-up upgrade adds the rest on top
-- of this: table UPDATES, column AGENDA.ID_USUARIO with FK_AGENDA_5, and the
-- cash-flow procedures CAIXA and CAIXA_TIPO_RECEBIMENTO; later steps add
-- the cash totals, the report indexes, the daily cash closing
-- (FECHAMENTO_CAIXA, FECHAMENTO_CAIXA_MEIO, their generators and the trigger
-- PARCELA_FECHAMENTO_CAIXA) and EMPRESA.CHAVE_PIX / CIDADE_PIX.
--
-- Keys come from the generators GEN_<TABLE>_ID, taken by the application
-- when a screen starts a new row; the database assigns none itself.
-- Flags hold 'T' or 'F'. Money and quantities are NUMERIC(18,2).

-- Companies that use the application
CREATE TABLE EMPRESA (
    ID           INTEGER NOT NULL,
    FANTASIA     VARCHAR(50),
    RAZAOSOCIAL  VARCHAR(50),
    CNPJ         CHAR(14),
    IE           CHAR(20),
    IM           VARCHAR(20),
    CNAE         VARCHAR(10),
    CRT          CHAR(1),
    DDD          CHAR(2),
    TELEFONE     VARCHAR(12),
    SITE         VARCHAR(50),
    EMAIL        VARCHAR(50),
    ENDERECO     VARCHAR(60),
    NUMERO       VARCHAR(10),
    COMPLEMENTO  VARCHAR(10),
    BAIRRO       VARCHAR(30),
    CIDADE       VARCHAR(30),
    ESTADO       CHAR(2),
    CODIGOUF     CHAR(2),
    CEP          CHAR(8),
    LOGOTIPO     VARCHAR(100),
    INATIVO      CHAR(1) DEFAULT 'F',
    TIPO         CHAR(2),
    CONSTRAINT PK_EMPRESA PRIMARY KEY (ID)
);

-- Users who may sign in
CREATE TABLE USUARIO (
    ID           INTEGER NOT NULL,
    NOME         VARCHAR(200),
    LOGIN        VARCHAR(100),
    SENHA        VARCHAR(100),
    CPF          CHAR(11),
    OBS          VARCHAR(1000),
    INATIVO      CHAR(1) DEFAULT 'F',
    DDD          CHAR(2),
    TELEFONE     VARCHAR(20),
    EMAIL        VARCHAR(200),
    VENDEDOR     CHAR(1),
    ENDERECO     VARCHAR(50),
    NUMERO       VARCHAR(10),
    CIDADE       VARCHAR(100),
    BAIRRO       VARCHAR(100),
    CEP          CHAR(8),
    ESTADO       CHAR(2),
    CONSTRAINT PK_USUARIO PRIMARY KEY (ID)
);

-- Customers (INATIVO is ten characters wide and comes back padded)
CREATE TABLE CLIENTE (
    ID           INTEGER NOT NULL,
    FANTASIA     VARCHAR(50),
    RAZAOSOCIAL  VARCHAR(100),
    CNPJ         CHAR(14),
    OBS          VARCHAR(1000),
    INATIVO      CHAR(10) DEFAULT 'F',
    DDD          VARCHAR(2),
    TELEFONE     VARCHAR(20),
    EMAIL        VARCHAR(200),
    ENDERECO     VARCHAR(50),
    NUMERO       VARCHAR(10),
    CIDADE       VARCHAR(100),
    BAIRRO       VARCHAR(100),
    CEP          CHAR(8),
    ESTADO       CHAR(2),
    TIPO         CHAR(2),
    CONSTRAINT PK_CLIENTE PRIMARY KEY (ID)
);

-- Suppliers: the same shape as customers
CREATE TABLE FORNECEDOR (
    ID           INTEGER NOT NULL,
    FANTASIA     VARCHAR(50),
    RAZAOSOCIAL  VARCHAR(100),
    CNPJ         CHAR(14),
    OBS          VARCHAR(1000),
    INATIVO      CHAR(10) DEFAULT 'F',
    DDD          VARCHAR(2),
    TELEFONE     VARCHAR(20),
    EMAIL        VARCHAR(200),
    ENDERECO     VARCHAR(50),
    NUMERO       VARCHAR(10),
    CIDADE       VARCHAR(100),
    BAIRRO       VARCHAR(100),
    CEP          CHAR(8),
    ESTADO       CHAR(2),
    TIPO         CHAR(2),
    CONSTRAINT PK_FORNECEDOR PRIMARY KEY (ID)
);

-- Products and services
CREATE TABLE PRODUTO (
    ID           INTEGER NOT NULL,
    DESCRICAO    VARCHAR(100),
    MARCA        VARCHAR(100),
    VALORUNIT    NUMERIC(18,2),
    CUSTO        NUMERIC(18,2),
    INATIVO      CHAR(1) DEFAULT 'F',
    LUCRO        NUMERIC(18,2),
    COMPLEMENTO  VARCHAR(100),
    EAN          VARCHAR(14),
    TIPO         VARCHAR(50),
    GRUPO        VARCHAR(100),
    OBS          VARCHAR(1000),
    UNIDMED      VARCHAR(10),
    ID_EMP       INTEGER,
    CONSTRAINT PK_PRODUTO PRIMARY KEY (ID),
    CONSTRAINT FK_PRODUTO_1 FOREIGN KEY (ID_EMP) REFERENCES EMPRESA (ID)
);

-- Sales orders; ID is also the order number
CREATE TABLE PEDIDO (
    ID           INTEGER NOT NULL,
    ID_CLIENTE   INTEGER,
    ID_EMP       INTEGER,
    VALOR        NUMERIC(18,2),
    DATA         DATE,
    EMITIDO      CHAR(1) DEFAULT 'F',
    ESTORNADO    CHAR(1),
    DATA_ESTORNO DATE,
    DATA_EMISS   DATE,
    CONDPAGTO    VARCHAR(200),
    OBS          VARCHAR(1000),
    CONSTRAINT PK_PEDIDO PRIMARY KEY (ID),
    CONSTRAINT FK_PEDIDO_1 FOREIGN KEY (ID_CLIENTE) REFERENCES CLIENTE (ID),
    CONSTRAINT FK_PEDIDO_2 FOREIGN KEY (ID_EMP) REFERENCES EMPRESA (ID)
);

-- Order lines (EMITIDO is ten characters wide and comes back padded).
-- Lines belong to their order: deleting the order deletes them.
CREATE TABLE ITENS_PEDIDO (
    ID           INTEGER NOT NULL,
    ID_PRODUTO   INTEGER,
    ID_PEDIDO    INTEGER,
    DESCRICAO    VARCHAR(100),
    VALORUNIT    NUMERIC(18,2),
    QTDE         NUMERIC(18,2),
    VALORTOTAL   NUMERIC(18,2),
    DATA_EMISS   DATE,
    EMITIDO      CHAR(10),
    CONSTRAINT PK_ITENS_PEDIDO PRIMARY KEY (ID),
    CONSTRAINT FK_ITENS_PEDIDO_1 FOREIGN KEY (ID_PEDIDO) REFERENCES PEDIDO (ID)
        ON DELETE CASCADE USING INDEX IX_ITENS_PEDIDO_ID_PEDIDO,
    CONSTRAINT FK_ITENS_PEDIDO_2 FOREIGN KEY (ID_PRODUTO) REFERENCES PRODUTO (ID)
);

-- Accounts receivable (TIPO 'R', ORIGEM 'CLI') and payable (TIPO 'P',
-- ORIGEM 'FOR'). ID_EMPRESA names a customer or a supplier depending on
-- ORIGEM, so it carries no declared reference. An account generated from an
-- order keeps the link in ID_PEDIDO; were the order ever deleted, the
-- account would stay, as if entered by hand.
CREATE TABLE CONTA (
    ID              INTEGER NOT NULL,
    ID_EMP          INTEGER,
    DESCRICAO       VARCHAR(100),
    DATA            DATE,
    VALOR           NUMERIC(18,2),
    VALOR_EM_ABERTO NUMERIC(18,2),
    ID_EMPRESA      INTEGER,
    ID_PEDIDO       INTEGER,
    TIPO            CHAR(1),
    ORIGEM          CHAR(3),
    CONDPAGTO       VARCHAR(200),
    CONSTRAINT PK_CONTA PRIMARY KEY (ID),
    CONSTRAINT FK_CONTA_1 FOREIGN KEY (ID_PEDIDO) REFERENCES PEDIDO (ID)
        ON DELETE SET NULL USING INDEX IX_CONTA_ID_PEDIDO,
    CONSTRAINT FK_CONTA_2 FOREIGN KEY (ID_EMP) REFERENCES EMPRESA (ID)
);

-- Installments of an account: open while STATUS is empty, settled with
-- STATUS 'PG'. Deleting an account deletes its installments, so the cash
-- flow never shows installments without an account.
CREATE TABLE PARCELA (
    ID               INTEGER NOT NULL,
    ID_CONTA         INTEGER,
    VALOR            NUMERIC(18,2),
    VALOR_PAGO       NUMERIC(18,2),
    DATA_VENC        DATE,
    DATA_PAGTO       DATE,
    STATUS           CHAR(2),
    TIPO_RECEBIMENTO VARCHAR(20),
    CONSTRAINT PK_PARCELA PRIMARY KEY (ID),
    CONSTRAINT FK_PARCELA_1 FOREIGN KEY (ID_CONTA) REFERENCES CONTA (ID)
        ON DELETE CASCADE USING INDEX IX_PARCELA_ID_CONTA
);

-- Bookable times of day; the rows come with the database
CREATE TABLE HORA (
    ID           INTEGER NOT NULL,
    HORA         TIME,
    CONSTRAINT PK_HORA PRIMARY KEY (ID)
);

-- Appointments. Deleting an appointment leaves its order alone; an order
-- that goes away only clears the appointment's link to it.
CREATE TABLE AGENDA (
    ID           INTEGER NOT NULL,
    ID_CLIENTE   INTEGER,
    ID_PEDIDO    INTEGER,
    ID_EMP       INTEGER,
    DATA         DATE,
    HORA         TIME,
    HORA_INICIO  TIME,
    HORA_FIM     TIME,
    ENCERRADO    CHAR(1),
    ID_HORA      INTEGER,
    CONSTRAINT PK_AGENDA PRIMARY KEY (ID),
    CONSTRAINT FK_AGENDA_1 FOREIGN KEY (ID_CLIENTE) REFERENCES CLIENTE (ID),
    CONSTRAINT FK_AGENDA_2 FOREIGN KEY (ID_PEDIDO) REFERENCES PEDIDO (ID)
        ON DELETE SET NULL,
    CONSTRAINT FK_AGENDA_3 FOREIGN KEY (ID_EMP) REFERENCES EMPRESA (ID),
    CONSTRAINT FK_AGENDA_4 FOREIGN KEY (ID_HORA) REFERENCES HORA (ID)
);

-- Lookups the screens make besides the keys above: the day's appointments,
-- a product by its bar code, emitted orders by emission date.
CREATE INDEX IX_AGENDA_DATA ON AGENDA (DATA);
CREATE INDEX IX_PRODUTO_EAN ON PRODUTO (EAN);
CREATE INDEX IX_PEDIDO_DATA_EMISS ON PEDIDO (DATA_EMISS);
-- A month of emitted items and of settled installments (sales reports and
-- dashboard); the start-up upgrade adds them to older databases.
CREATE INDEX IX_ITENS_PEDIDO_DATA_EMISS ON ITENS_PEDIDO (DATA_EMISS);
CREATE INDEX IX_PARCELA_DATA_PAGTO ON PARCELA (DATA_PAGTO);

-- The agenda's repeated bookings and reminders; the start-up upgrade adds
-- them to older databases. ID_SERIE links the bookings of one "Repetir";
-- AGENDA_LEMBRETE says when a reminder went out, for the day and time it
-- named; LEMBRETE_MODELO holds each company's reminder text.
ALTER TABLE AGENDA ADD ID_SERIE INTEGER;
CREATE INDEX IX_AGENDA_ID_SERIE ON AGENDA (ID_SERIE);
CREATE TABLE AGENDA_LEMBRETE (
    ID_AGENDA    INTEGER NOT NULL,
    DATA         DATE,
    HORA         TIME,
    ENVIADO_EM   TIMESTAMP,
    MEIO         VARCHAR(10),
    CONSTRAINT PK_AGENDA_LEMBRETE PRIMARY KEY (ID_AGENDA),
    CONSTRAINT FK_AGENDA_LEMBRETE_1 FOREIGN KEY (ID_AGENDA) REFERENCES AGENDA (ID)
        ON DELETE CASCADE
);
CREATE TABLE LEMBRETE_MODELO (
    ID_EMP       INTEGER NOT NULL,
    MODELO       VARCHAR(2000),
    CONSTRAINT PK_LEMBRETE_MODELO PRIMARY KEY (ID_EMP),
    CONSTRAINT FK_LEMBRETE_MODELO_1 FOREIGN KEY (ID_EMP) REFERENCES EMPRESA (ID)
        ON DELETE CASCADE
);

-- The agenda by professional and the commissions; the start-up upgrade adds
-- them to older databases. A professional is a user marked VENDEDOR;
-- ATENDE_AGENDA gives them a column in the agenda and COMISSAO their default
-- percent. A service has its DURACAO in minutes and may override the
-- percent. An order item keeps who did it and the percent in effect then.
-- A booking keeps its professional in ID_USUARIO and its service in
-- ID_PRODUTO, with HORA_INICIO / HORA_FIM; a booking without HORA_INICIO is
-- from before professionals and belongs to none. AGENDA_TRAVA holds one row
-- per professional (0: none) and day, updated first by every booking so two
-- workstations booking the same professional take turns.
ALTER TABLE USUARIO ADD COMISSAO NUMERIC(5,2);
ALTER TABLE USUARIO ADD ATENDE_AGENDA CHAR(1) DEFAULT 'F';
ALTER TABLE PRODUTO ADD DURACAO INTEGER;
ALTER TABLE PRODUTO ADD COMISSAO NUMERIC(5,2);
ALTER TABLE ITENS_PEDIDO ADD ID_PROFISSIONAL INTEGER;
ALTER TABLE ITENS_PEDIDO ADD COMISSAO NUMERIC(5,2);
ALTER TABLE ITENS_PEDIDO ADD CONSTRAINT FK_ITENS_PEDIDO_3 FOREIGN KEY (ID_PROFISSIONAL) REFERENCES USUARIO (ID);
ALTER TABLE AGENDA ADD ID_PRODUTO INTEGER;
ALTER TABLE AGENDA ADD CONSTRAINT FK_AGENDA_6 FOREIGN KEY (ID_PRODUTO) REFERENCES PRODUTO (ID) ON DELETE SET NULL;
CREATE TABLE AGENDA_TRAVA (
    ID_USUARIO   INTEGER NOT NULL,
    DATA         DATE NOT NULL,
    VEZES        INTEGER,
    CONSTRAINT PK_AGENDA_TRAVA PRIMARY KEY (ID_USUARIO, DATA)
);

CREATE GENERATOR GEN_EMPRESA_ID;
CREATE GENERATOR GEN_USUARIO_ID;
CREATE GENERATOR GEN_CLIENTE_ID;
CREATE GENERATOR GEN_FORNECEDOR_ID;
CREATE GENERATOR GEN_PRODUTO_ID;
CREATE GENERATOR GEN_PEDIDO_ID;
CREATE GENERATOR GEN_ITENS_PEDIDO_ID;
CREATE GENERATOR GEN_CONTA_ID;
CREATE GENERATOR GEN_PARCELA_ID;
CREATE GENERATOR GEN_AGENDA_ID;

-- The first user. The password is kept as typed until the first sign-in,
-- which replaces it with its hash.
INSERT INTO USUARIO (ID, NOME, LOGIN, SENHA, INATIVO, VENDEDOR)
    VALUES (GEN_ID(GEN_USUARIO_ID, 1), 'USUÁRIO PADRÃO', 'PADRAO', '8062', 'F', 'F');

-- Time slots every half hour from 07:00 to 18:00
INSERT INTO HORA (ID, HORA) VALUES (1, '07:00');
INSERT INTO HORA (ID, HORA) VALUES (2, '07:30');
INSERT INTO HORA (ID, HORA) VALUES (3, '08:00');
INSERT INTO HORA (ID, HORA) VALUES (4, '08:30');
INSERT INTO HORA (ID, HORA) VALUES (5, '09:00');
INSERT INTO HORA (ID, HORA) VALUES (6, '09:30');
INSERT INTO HORA (ID, HORA) VALUES (7, '10:00');
INSERT INTO HORA (ID, HORA) VALUES (8, '10:30');
INSERT INTO HORA (ID, HORA) VALUES (9, '11:00');
INSERT INTO HORA (ID, HORA) VALUES (10, '11:30');
INSERT INTO HORA (ID, HORA) VALUES (11, '12:00');
INSERT INTO HORA (ID, HORA) VALUES (12, '12:30');
INSERT INTO HORA (ID, HORA) VALUES (13, '13:00');
INSERT INTO HORA (ID, HORA) VALUES (14, '13:30');
INSERT INTO HORA (ID, HORA) VALUES (15, '14:00');
INSERT INTO HORA (ID, HORA) VALUES (16, '14:30');
INSERT INTO HORA (ID, HORA) VALUES (17, '15:00');
INSERT INTO HORA (ID, HORA) VALUES (18, '15:30');
INSERT INTO HORA (ID, HORA) VALUES (19, '16:00');
INSERT INTO HORA (ID, HORA) VALUES (20, '16:30');
INSERT INTO HORA (ID, HORA) VALUES (21, '17:00');
INSERT INTO HORA (ID, HORA) VALUES (22, '17:30');
INSERT INTO HORA (ID, HORA) VALUES (23, '18:00');
