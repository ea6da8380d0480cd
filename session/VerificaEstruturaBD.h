#pragma once
// Brings the database structure up to what this version needs, at every
// start, right after the connection opens. Each change is guarded by an
// existence check, so running it again changes nothing but UPDATES.DATA.
//
// A start can be cut short between any two statements (a power cut, a
// killed program), and structure statements commit one by one: every step
// must finish at a later start. How a step is added:
//  - objects only (tables, columns, indexes, triggers): list each with the
//    check that finds it and the statement that creates it, and call
//    CriarFaltantes from ScriptBD, after the last step. A start that stopped
//    halfway finds the missing objects and creates them.
//  - objects and rows (a count into a new table, values copied into a new
//    column): make it a Passo with a name never used before and the rows'
//    work in `dados`, and call ExecutarPasso from ScriptBD, after the last
//    step. The work commits together with the step's name in
//    ATUALIZACAO_ESTRUTURA, so a start that does not find the name runs the
//    step again: write the work so that it can run again (count afresh from
//    the tables, fill only what is still empty).

#include <QDate>
#include <QString>
#include <QVector>

#include <functional>

class FbTransaction;

namespace VerificaEstruturaBD {

void ScriptBD();

bool ProcedureExiste(const QString& nomeProcedure);
bool TabelaExiste(const QString& nomeTabela);
bool CampoTabelaExiste(const QString& nomeTabela, const QString& nomeCampo);
bool ChaveEstrangeiraExiste(const QString& nomeTabela, const QString& nomeChaveEstrangeira);
bool GatilhoExiste(const QString& nomeGatilho);
bool IndiceExiste(const QString& nomeIndice);
// Whether the trigger exists and its source holds `trecho`.
bool GatilhoContem(const QString& nomeGatilho, const QString& trecho);
// Whether the stored procedure exists and its source holds `trecho`.
bool ProcedureContem(const QString& nomeProcedure, const QString& trecho);

// One object of a structure step: `comando` creates it when `existe` says
// the database lacks it.
struct ObjetoFaltante {
    std::function<bool()> existe;
    QString comando;
};
// Creates each missing object in turn, reconnecting before the first creation
// and after the last; a failure shows the upgrade's error box and asks the
// application to end, after the rest of the upgrade has run.
void CriarFaltantes(const QVector<ObjetoFaltante>& objetos);

// A step whose rows must be written once its objects exist (see the top of
// this file).
struct Passo {
    // Recorded in ATUALIZACAO_ESTRUTURA once the whole step is done; never
    // reuse one: the date and what the step does.
    QString nome;
    QVector<ObjetoFaltante> objetos;
    // The step's rows, in the transaction that records the step (a snapshot:
    // a change another workstation commits meanwhile is neither lost nor
    // counted twice). May be empty.
    std::function<void(FbTransaction&)> dados = {};
    // Write the rows again when a recorded step still had an object to
    // create or replace (totals an older trigger may have left wrong).
    bool refazerDadosAoCriar = false;
};
// Creates the step's missing objects, then, unless the step is recorded,
// writes its rows and records it in one transaction. A failure shows the
// upgrade's error box, leaves the step unrecorded and asks the application
// to end, after the rest of the upgrade has run.
void ExecutarPasso(const Passo& passo);
// Whether the step's name is recorded as done.
bool PassoConcluido(const QString& nome);

void Caixa();
void Caixa_Tipo_Recebimento();
// Replaces ledger procedures of an older version, installs what is missing
// or outdated of the cash totals kept by triggers and counts the existing
// installments into them afresh: at the first start that has them, again
// when anything had to be installed, and again until a count has finished.
void AtualizarFluxoCaixa();

// The date as the workstation writes it in its short format ("" for no date).
QString dateText(const QDate& date);
// Ordinal comparison, code unit by code unit: whether `left` sorts strictly
// after `right` (a text that begins the other is the smaller).
bool textGreater(const QString& left, const QString& right);

} // namespace VerificaEstruturaBD
