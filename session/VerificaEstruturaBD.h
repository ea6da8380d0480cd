#pragma once
// Brings the database structure up to what this version needs, at every
// start, right after the connection opens. Each change is guarded by an
// existence check, so running it again changes nothing but UPDATES.DATA.

#include <QDate>
#include <QString>
#include <QVector>

#include <functional>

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

void Caixa();
void Caixa_Tipo_Recebimento();
// Replaces ledger procedures of an older version, installs what is missing
// or outdated of the cash totals kept by triggers and, when anything was
// installed, counts the existing installments into them afresh.
void AtualizarFluxoCaixa();

// The date as the workstation writes it in its short format ("" for no date).
QString dateText(const QDate& date);
// Ordinal comparison, code unit by code unit: whether `left` sorts strictly
// after `right` (a text that begins the other is the smaller).
bool textGreater(const QString& left, const QString& right);

} // namespace VerificaEstruturaBD
