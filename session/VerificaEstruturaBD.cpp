#include "session/VerificaEstruturaBD.h"

#include "session/AppExit.h"
#include "session/Tdm.h"
#include "session/VerificaEstruturaFechamento.h"
#include "session/VerificaEstruturaRelatorios.h"
#include "session/VerificaEstruturaAgenda.h"
#include "session/VerificaEstruturaProfissionais.h"
#include "session/VerificaEstruturaImportacao.h"
#include "data/Clock.h"
#include "db/DatabaseScripts.h"
#include "ui/MessageService.h"

#include <QLocale>

namespace VerificaEstruturaBD {

namespace {

bool exists(const QString& sql, const QVector<QPair<QString, QString>>& params)
{
    SqlQuery* q = dm->sqlBusca;
    q->close();
    q->setSql(sql);
    q->params().clear();
    for (const auto& p : params)
        q->setParam(p.first, p.second.toUpper());
    q->open();
    const bool found = !q->isEmpty();
    q->params().clear();
    return found;
}

void structureStatement(const QString& sql)
{
    dm->Reconectar();
    dm->Conexao->executeDirect(sql);
    dm->Reconectar();
}

// The statements of one upgrade step, in one attach: a reconnect before the
// first (nothing of ours still open on what it changes) and one after the
// last, instead of two around each. A new database then gets a whole step's
// objects without reopening the file a dozen times.
class LoteEstrutura {
public:
    void executar(const QString& sql)
    {
        if (!m_aberto) {
            dm->Reconectar();
            m_aberto = true;
        }
        dm->Conexao->executeDirect(sql);
    }
    bool executou() const { return m_aberto; }
    void concluir()
    {
        if (m_aberto)
            dm->Reconectar();
        m_aberto = false;
    }

private:
    bool m_aberto = false;
};

// Whether a cash-totals object is there in its current version.
bool objetoCaixaAtual(const DatabaseScripts::CashTotalObject& o)
{
    switch (o.kind) {
    case DatabaseScripts::CashTotalObject::Table: return TabelaExiste(o.name);
    case DatabaseScripts::CashTotalObject::Index: return IndiceExiste(o.name);
    case DatabaseScripts::CashTotalObject::Trigger:
        return GatilhoExiste(o.name) && (o.marker.isEmpty() || GatilhoContem(o.name, o.marker));
    case DatabaseScripts::CashTotalObject::Procedure:
        return ProcedureExiste(o.name) && (o.marker.isEmpty() || ProcedureContem(o.name, o.marker));
    }
    return false;
}

void reportFailure(const std::exception& e)
{
    Msg::error(QStringLiteral("Erro ao Criar Recurso no Banco de Dados:\n") + Msg::errorText(e));
    AppExit::request();
}

// A protected step: its failure is shown and ends the application after the
// rest of the upgrade has run.
template <typename F>
void protectedStep(F&& step)
{
    try {
        step();
    } catch (const std::exception& e) {
        reportFailure(e);
    }
}

} // namespace

QString dateText(const QDate& date)
{
    if (!date.isValid())
        return {};
    return QLocale().toString(date, QLocale::ShortFormat);
}

bool textGreater(const QString& left, const QString& right)
{
    return QString::compare(left, right, Qt::CaseSensitive) > 0;
}

bool ProcedureExiste(const QString& nomeProcedure)
{
    return exists(QStringLiteral("SELECT 1 FROM RDB$PROCEDURES WHERE TRIM(UPPER(RDB$PROCEDURE_NAME)) = :NOME"),
                  {{QStringLiteral("NOME"), nomeProcedure}});
}

bool TabelaExiste(const QString& nomeTabela)
{
    return exists(QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE TRIM(UPPER(RDB$RELATION_NAME)) = :NOME"),
                  {{QStringLiteral("NOME"), nomeTabela}});
}

bool CampoTabelaExiste(const QString& nomeTabela, const QString& nomeCampo)
{
    return exists(QStringLiteral("SELECT 1 FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = :TABELA AND "
                                 "RDB$FIELD_NAME = :CAMPO"),
                  {{QStringLiteral("TABELA"), nomeTabela}, {QStringLiteral("CAMPO"), nomeCampo}});
}

bool ChaveEstrangeiraExiste(const QString& nomeTabela, const QString& nomeChaveEstrangeira)
{
    return exists(QStringLiteral("SELECT 1 FROM RDB$RELATION_CONSTRAINTS WHERE RDB$CONSTRAINT_TYPE = 'FOREIGN KEY' "
                                 "AND RDB$RELATION_NAME = :TABELA AND RDB$CONSTRAINT_NAME = :CHAVE_ESTRANGEIRA"),
                  {{QStringLiteral("TABELA"), nomeTabela}, {QStringLiteral("CHAVE_ESTRANGEIRA"), nomeChaveEstrangeira}});
}

bool GatilhoExiste(const QString& nomeGatilho)
{
    return exists(QStringLiteral("SELECT 1 FROM RDB$TRIGGERS WHERE TRIM(UPPER(RDB$TRIGGER_NAME)) = :NOME"),
                  {{QStringLiteral("NOME"), nomeGatilho}});
}

bool IndiceExiste(const QString& nomeIndice)
{
    return exists(QStringLiteral("SELECT 1 FROM RDB$INDICES WHERE TRIM(UPPER(RDB$INDEX_NAME)) = :NOME"),
                  {{QStringLiteral("NOME"), nomeIndice}});
}

bool ProcedureContem(const QString& nomeProcedure, const QString& trecho)
{
    return exists(QStringLiteral("SELECT 1 FROM RDB$PROCEDURES WHERE TRIM(UPPER(RDB$PROCEDURE_NAME)) = :NOME "
                                 "AND RDB$PROCEDURE_SOURCE CONTAINING :TRECHO"),
                  {{QStringLiteral("NOME"), nomeProcedure}, {QStringLiteral("TRECHO"), trecho}});
}

bool GatilhoContem(const QString& nomeGatilho, const QString& trecho)
{
    return exists(QStringLiteral("SELECT 1 FROM RDB$TRIGGERS WHERE TRIM(UPPER(RDB$TRIGGER_NAME)) = :NOME "
                                 "AND RDB$TRIGGER_SOURCE CONTAINING :TRECHO"),
                  {{QStringLiteral("NOME"), nomeGatilho}, {QStringLiteral("TRECHO"), trecho}});
}

void AtualizarFluxoCaixa()
{
    const QString marca = DatabaseScripts::procedureCaixaMarker();
    if (ProcedureExiste(QStringLiteral("CAIXA")) && !ProcedureContem(QStringLiteral("CAIXA"), marca))
        protectedStep([] { Caixa(); });
    if (ProcedureExiste(QStringLiteral("CAIXA_TIPO_RECEBIMENTO"))
        && !ProcedureContem(QStringLiteral("CAIXA_TIPO_RECEBIMENTO"), marca))
        protectedStep([] { Caixa_Tipo_Recebimento(); });

    Passo passo;
    passo.nome = QStringLiteral("13.12.2026 CAIXA_TOTAL");
    // The count is redone from the tables: any start may run it again.
    passo.dados = [](FbTransaction& tr) { tr.connection().execute(DatabaseScripts::cashTotalFill(), {}, &tr); };
    // An older version of a trigger is replaced, and the totals it may have
    // left wrong are counted again.
    passo.refazerDadosAoCriar = true;
    for (const auto& o : DatabaseScripts::cashTotalObjects())
        passo.objetos.append({[o] { return objetoCaixaAtual(o); }, o.statement});
    ExecutarPasso(passo);
}

bool PassoConcluido(const QString& nome)
{
    return TabelaExiste(QStringLiteral("ATUALIZACAO_ESTRUTURA"))
           && exists(QStringLiteral("SELECT 1 FROM ATUALIZACAO_ESTRUTURA WHERE PASSO = :PASSO"),
                     {{QStringLiteral("PASSO"), nome}});
}

void ExecutarPasso(const Passo& passo)
{
    protectedStep([&passo] {
        const bool concluido = PassoConcluido(passo.nome);
        LoteEstrutura lote;
        if (!TabelaExiste(QStringLiteral("ATUALIZACAO_ESTRUTURA")))
            lote.executar(QStringLiteral("CREATE TABLE ATUALIZACAO_ESTRUTURA (PASSO VARCHAR(60) NOT NULL, "
                                         "CONCLUIDO_EM TIMESTAMP, "
                                         "CONSTRAINT PK_ATUALIZACAO_ESTRUTURA PRIMARY KEY (PASSO))"));
        bool criou = false;
        for (const ObjetoFaltante& o : passo.objetos)
            if (!o.existe()) {
                lote.executar(o.comando);
                criou = true;
            }
        // Rows are written on a fresh attachment, one that knows every
        // object just created.
        lote.concluir();
        if (concluido && !(criou && passo.refazerDadosAoCriar))
            return;
        FbConnection& c = *dm->Conexao;
        FbTransaction tr(c, FbTransaction::Isolation::Snapshot);
        if (passo.dados)
            passo.dados(tr);
        SqlParams p;
        p.set(QStringLiteral("PASSO"), passo.nome);
        c.execute(QStringLiteral("UPDATE OR INSERT INTO ATUALIZACAO_ESTRUTURA (PASSO, CONCLUIDO_EM) "
                                 "VALUES (:PASSO, CURRENT_TIMESTAMP) MATCHING (PASSO)"),
                  p, &tr);
        tr.commit();
    });
}

void Caixa()
{
    structureStatement(DatabaseScripts::procedureCaixa());
}

void Caixa_Tipo_Recebimento()
{
    structureStatement(DatabaseScripts::procedureCaixaTipoRecebimento());
}

void CriarFaltantes(const QVector<ObjetoFaltante>& objetos)
{
    LoteEstrutura lote;
    for (const ObjetoFaltante& o : objetos) {
        try {
            if (!o.existe())
                lote.executar(o.comando);
        } catch (const std::exception& e) {
            reportFailure(e);
        }
    }
    protectedStep([&lote] { lote.concluir(); });
}

void ScriptBD()
{
    const QDate today = Clock::today();

    // 1. Early install of the per-type ledger.
    if (textGreater(dateText(today), QStringLiteral("10/07/2025"))
        && !ProcedureExiste(QStringLiteral("CAIXA_TIPO_RECEBIMENTO")))
        protectedStep([] { Caixa_Tipo_Recebimento(); });

    // 2. Version table with its first row. The row is checked apart from
    // the table: a start cut short between the two left the table empty,
    // and an empty table would skip step 4 for good (no AGENDA.ID_USUARIO,
    // every booking refused). The next start writes the row.
    bool semTabela = !TabelaExiste(QStringLiteral("UPDATES"));
    if (semTabela)
        protectedStep([&semTabela] {
            structureStatement(QStringLiteral("CREATE TABLE UPDATES (ID INTEGER, DATA DATE, VERSAO VARCHAR(20))"));
            semTabela = false;
        });
    if (!semTabela && !exists(QStringLiteral("SELECT 1 FROM UPDATES"), {}))
        protectedStep([] { structureStatement(QStringLiteral("INSERT INTO UPDATES (ID, DATA) VALUES(1, '14.08.2025')")); });

    // 3. Procedures by version date.
    SqlQuery* q = dm->sqlBusca;
    q->close();
    q->setSql(QStringLiteral("SELECT DATA FROM UPDATES"));
    q->open();
    const QDate stored = q->asDate(QStringLiteral("DATA")); // no row: invalid, before any real date
    if (!stored.isValid() || stored < today) {
        if (!ProcedureExiste(QStringLiteral("CAIXA")))
            protectedStep([] { Caixa(); });
        if (!ProcedureExiste(QStringLiteral("CAIXA_TIPO_RECEBIMENTO")))
            protectedStep([] { Caixa_Tipo_Recebimento(); });
        dm->Conexao->executeDirect(QStringLiteral("UPDATE UPDATES SET DATA = '14.08.2025' "));
        q->close();
    }

    // 4. The agenda's user column.
    try {
        q->close();
        q->setSql(QStringLiteral("SELECT DATA FROM UPDATES"));
        q->open();
        const QString version = dateText(q->asDate(QStringLiteral("DATA")));
        if (textGreater(version, QStringLiteral("01/09/2025"))) {
            if (!CampoTabelaExiste(QStringLiteral("AGENDA"), QStringLiteral("ID_USUARIO")))
                structureStatement(QStringLiteral("ALTER TABLE AGENDA ADD ID_USUARIO INTEGER"));
            if (!ChaveEstrangeiraExiste(QStringLiteral("AGENDA"), QStringLiteral("FK_AGENDA_5")))
                structureStatement(QStringLiteral(
                    "ALTER TABLE AGENDA ADD CONSTRAINT FK_AGENDA_5 FOREIGN KEY (ID_USUARIO) REFERENCES USUARIO(ID)"));
            dm->Conexao->executeDirect(QStringLiteral("UPDATE UPDATES SET DATA = '01.09.2025' "));
        }
    } catch (const std::exception& e) {
        q->close();
        reportFailure(e);
    }

    // 5. Indexes of the sales reports and the dashboard (13.12.2026).
    VerificaEstruturaRelatorios::IndicesRelatorios();

    // 6. The cash-flow figures at scale.
    AtualizarFluxoCaixa();

    // 6b. The ledger counted by day, read by the cash-flow list.
    protectedStep([] {
        if (DatabaseScripts::upgradeCashDays(*dm->Conexao, [] { dm->Reconectar(); }))
            dm->Reconectar();
    });

    // 7. The daily cash closing and the company's PIX key (14.12.2026).
    VerificaEstruturaFechamento::FechamentoCaixa();

    // 8. The agenda's reminders and repeated bookings (14.12.2026).
    VerificaEstruturaAgenda::LembretesERepeticoes();

    // 9. The agenda by professional and the commissions (15.12.2026).
    VerificaEstruturaProfissionais::ProfissionaisEComissoes();

    // 10. The record of the imports, for undoing the last one.
    VerificaEstruturaImportacao::RegistroDeImportacoes();
}

} // namespace VerificaEstruturaBD
