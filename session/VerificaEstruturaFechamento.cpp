#include "session/VerificaEstruturaFechamento.h"

#include "session/Tdm.h"
#include "session/VerificaEstruturaBD.h"

namespace VerificaEstruturaFechamento {

namespace {

// Marks the closings of the days an installment's settlement moves from and
// to, in the transaction that changes it: a settlement, a reversal or a
// deleted account after the closing shows on the closing. An account without
// a company counts in every company's closing, so it marks them all.
const char* kGatilho = R"(CREATE OR ALTER TRIGGER PARCELA_FECHAMENTO_CAIXA FOR PARCELA
ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 110
AS
DECLARE VARIABLE EMP INTEGER;
DECLARE VARIABLE MUDOU SMALLINT = 1;
BEGIN
  IF (UPDATING) THEN
    IF (OLD.DATA_PAGTO IS NOT DISTINCT FROM NEW.DATA_PAGTO AND OLD.STATUS IS NOT DISTINCT FROM NEW.STATUS
        AND OLD.VALOR_PAGO IS NOT DISTINCT FROM NEW.VALOR_PAGO AND OLD.VALOR IS NOT DISTINCT FROM NEW.VALOR
        AND OLD.TIPO_RECEBIMENTO IS NOT DISTINCT FROM NEW.TIPO_RECEBIMENTO
        AND OLD.ID_CONTA IS NOT DISTINCT FROM NEW.ID_CONTA) THEN
      MUDOU = 0;
  IF (MUDOU = 1 AND NOT INSERTING) THEN
    IF (OLD.DATA_PAGTO IS NOT NULL) THEN
    BEGIN
      EMP = NULL;
      SELECT ID_EMP FROM CONTA WHERE ID = OLD.ID_CONTA INTO :EMP;
      UPDATE FECHAMENTO_CAIXA SET ALTERADO_DATA = CURRENT_DATE, ALTERADO_HORA = CURRENT_TIME
       WHERE DATA_VIGENTE = OLD.DATA_PAGTO AND (ID_EMP = :EMP OR :EMP IS NULL);
    END
  IF (MUDOU = 1 AND NOT DELETING) THEN
    IF (NEW.DATA_PAGTO IS NOT NULL) THEN
    BEGIN
      EMP = NULL;
      SELECT ID_EMP FROM CONTA WHERE ID = NEW.ID_CONTA INTO :EMP;
      UPDATE FECHAMENTO_CAIXA SET ALTERADO_DATA = CURRENT_DATE, ALTERADO_HORA = CURRENT_TIME
       WHERE DATA_VIGENTE = NEW.DATA_PAGTO AND (ID_EMP = :EMP OR :EMP IS NULL);
    END
END)";

bool existe(const Objeto& o)
{
    switch (o.tipo) {
    case Objeto::Tabela: return VerificaEstruturaBD::TabelaExiste(o.nome);
    case Objeto::Gatilho: return VerificaEstruturaBD::GatilhoExiste(o.nome);
    case Objeto::Coluna: return VerificaEstruturaBD::CampoTabelaExiste(o.tabela, o.nome);
    case Objeto::Indice: return VerificaEstruturaBD::IndiceExiste(o.nome);
    case Objeto::Gerador: {
        SqlQuery* q = dm->sqlBusca;
        q->close();
        q->setSql(QStringLiteral("SELECT 1 FROM RDB$GENERATORS WHERE TRIM(UPPER(RDB$GENERATOR_NAME)) = :NOME"));
        q->params().clear();
        q->setParam(QStringLiteral("NOME"), o.nome.toUpper());
        q->open();
        const bool achou = !q->isEmpty();
        q->close();
        q->params().clear();
        return achou;
    }
    }
    return false;
}

} // namespace

const QVector<Objeto>& objetos()
{
    static const QVector<Objeto> lista = {
        {Objeto::Coluna, QStringLiteral("EMPRESA"), QStringLiteral("CHAVE_PIX"),
         QStringLiteral("ALTER TABLE EMPRESA ADD CHAVE_PIX VARCHAR(77)")},
        {Objeto::Coluna, QStringLiteral("EMPRESA"), QStringLiteral("CIDADE_PIX"),
         QStringLiteral("ALTER TABLE EMPRESA ADD CIDADE_PIX VARCHAR(30)")},
        {Objeto::Tabela, {}, QStringLiteral("FECHAMENTO_CAIXA"),
         QStringLiteral("CREATE TABLE FECHAMENTO_CAIXA ("
                        "ID INTEGER NOT NULL, ID_EMP INTEGER NOT NULL, DATA DATE NOT NULL, DATA_VIGENTE DATE, "
                        "ID_USUARIO INTEGER, DATA_FECHAMENTO DATE, HORA_FECHAMENTO TIME, "
                        "SALDO_INICIAL NUMERIC(18,2), OBS VARCHAR(1000), "
                        "REABERTO CHAR(1) DEFAULT 'F', MOTIVO_REABERTURA VARCHAR(1000), ID_USUARIO_REABERTURA INTEGER, "
                        "DATA_REABERTURA DATE, HORA_REABERTURA TIME, ALTERADO_DATA DATE, ALTERADO_HORA TIME, "
                        "CONSTRAINT PK_FECHAMENTO_CAIXA PRIMARY KEY (ID), "
                        "CONSTRAINT FK_FECHAMENTO_CAIXA_1 FOREIGN KEY (ID_EMP) REFERENCES EMPRESA (ID), "
                        "CONSTRAINT FK_FECHAMENTO_CAIXA_2 FOREIGN KEY (ID_USUARIO) REFERENCES USUARIO (ID), "
                        "CONSTRAINT FK_FECHAMENTO_CAIXA_3 FOREIGN KEY (ID_USUARIO_REABERTURA) REFERENCES USUARIO (ID))")},
        // One closing per company and day holds at a time: DATA_VIGENTE is the
        // day while it holds and is emptied when the day is reopened, so this
        // key refuses a second closing of the same day (also from another
        // workstation) and keeps every reopened one (their key is null).
        {Objeto::Indice, {}, QStringLiteral("UQ_FECHAMENTO_CAIXA_DIA"),
         QStringLiteral("CREATE UNIQUE INDEX UQ_FECHAMENTO_CAIXA_DIA ON FECHAMENTO_CAIXA COMPUTED BY "
                        "(IIF(DATA_VIGENTE IS NULL, NULL, CAST(ID_EMP AS VARCHAR(11)) || '/' || "
                        "CAST(DATA_VIGENTE AS VARCHAR(10))))")},
        {Objeto::Indice, {}, QStringLiteral("IX_FECHAMENTO_CAIXA_VIGENTE"),
         QStringLiteral("CREATE INDEX IX_FECHAMENTO_CAIXA_VIGENTE ON FECHAMENTO_CAIXA (DATA_VIGENTE)")},
        {Objeto::Tabela, {}, QStringLiteral("FECHAMENTO_CAIXA_MEIO"),
         QStringLiteral("CREATE TABLE FECHAMENTO_CAIXA_MEIO ("
                        "ID INTEGER NOT NULL, ID_FECHAMENTO INTEGER NOT NULL, TIPO_RECEBIMENTO VARCHAR(20) NOT NULL, "
                        "RECEBIDO NUMERIC(18,2), TROCO NUMERIC(18,2), PAGO NUMERIC(18,2), ESPERADO NUMERIC(18,2), "
                        "CONTADO NUMERIC(18,2), DIFERENCA NUMERIC(18,2), "
                        "CONSTRAINT PK_FECHAMENTO_CAIXA_MEIO PRIMARY KEY (ID), "
                        "CONSTRAINT FK_FECHAMENTO_CAIXA_MEIO_1 FOREIGN KEY (ID_FECHAMENTO) REFERENCES FECHAMENTO_CAIXA (ID) "
                        "ON DELETE CASCADE)")},
        {Objeto::Gerador, {}, QStringLiteral("GEN_FECHAMENTO_CAIXA_ID"),
         QStringLiteral("CREATE GENERATOR GEN_FECHAMENTO_CAIXA_ID")},
        {Objeto::Gerador, {}, QStringLiteral("GEN_FECHAMENTO_CAIXA_MEIO_ID"),
         QStringLiteral("CREATE GENERATOR GEN_FECHAMENTO_CAIXA_MEIO_ID")},
        {Objeto::Gatilho, {}, QStringLiteral("PARCELA_FECHAMENTO_CAIXA"), QString::fromUtf8(kGatilho)},
    };
    return lista;
}

void FechamentoCaixa()
{
    QVector<VerificaEstruturaBD::ObjetoFaltante> lista;
    for (const Objeto& o : objetos())
        lista.append({[&o] { return existe(o); }, o.comando});
    VerificaEstruturaBD::CriarFaltantes(lista);
}

} // namespace VerificaEstruturaFechamento
