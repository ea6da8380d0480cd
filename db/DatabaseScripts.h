#pragma once
// The database texts shipped inside the program: the base schema a new
// database is built from, and the cash-flow procedures the start-up installs.

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

class FbConnection;

namespace DatabaseScripts {

QString schema();
QString procedureCaixa();
QString procedureCaixaTipoRecebimento();
// A text that only the current versions of the two ledger procedures hold
// (older ones let an empty amount empty every later balance).
QString procedureCaixaMarker();

// The cash totals kept by triggers: the table, the objects that keep it and
// the statement that counts the existing installments into it.
struct CashTotalObject {
    enum Kind { Table, Index, Trigger, Procedure } kind;
    QString name;
    QString statement;
    // A text only the current version's source holds (empty: any version
    // serves); the upgrade replaces a trigger or procedure without it.
    QString marker = {};
};
QVector<CashTotalObject> cashTotalObjects();
// Counts every installment afresh; run it in one snapshot
// (FbTransaction::Isolation::Snapshot) so that a change another workstation
// commits meanwhile is neither lost nor counted twice.
QString cashTotalFill();
// Installs every object of cashTotalObjects() and fills the table (new
// databases, the benchmark).
void installCashTotals(FbConnection& connection);
// Runs cashTotalFill() in one snapshot and commits.
void fillCashTotals(FbConnection& connection);

// The ledger counted by day (CAIXA_DIA): for each place in the ledger's
// order and means of payment, how many installments fall there and what they
// add to the running balance, kept by triggers; and the index that reads the
// installments in the ledger's order. With both, a list of the ledger reads
// only the rows it shows.
QVector<CashTotalObject> cashDayObjects();
// Counts every installment into CAIXA_DIA afresh and writes the mark of a
// finished count (CAIXA_DIA_CONTADO), in one snapshot transaction: a count
// cut short leaves no mark and is simply run again.
void fillCashDays(FbConnection& connection);
// True once a count has finished (the day totals can be trusted).
bool cashDaysCounted(FbConnection& connection);
// The start-up step for an existing database: creates what is missing of
// cashDayObjects() (each statement committed on its own; `beforeFirstChange`
// runs once before the first), then counts unless a finished count is
// marked. Cut anywhere, it finishes on its next run. True when it changed
// the structure.
bool upgradeCashDays(FbConnection& connection, const std::function<void()>& beforeFirstChange);
// Installs every object of cashDayObjects() and counts (the benchmark).
void installCashDays(FbConnection& connection);
// The ledger's order as one BIGINT of a PARCELA row under `alias` (empty:
// none), the expression of the index IX_PARCELA_CAIXA_ORDEM: settled rows
// (by payment date) before open ones (by due date, none first), then the
// ID. Its bits: (open × 4,000,000 + day number) × 2^32 + ID + 2^31, where
// the day number counts from 1 on 01.01.0001 and is 0 for no date.
QString ledgerOrderKey(const QString& alias);
// The key of the first possible row of a day (`open`, a date or none).
qint64 ledgerOrderKeyOfDay(bool open, qint64 julianDay, bool noDate);

// Statements of a script: each ends with ';' at the end of a line; lines
// starting with "--" are comments.
QStringList splitStatements(const QString& script);

// Creates a new database file at `path` and runs the base schema on it, each
// statement committed on its own. Refuses to touch an existing file.
void createDatabase(const QString& path);

} // namespace DatabaseScripts
