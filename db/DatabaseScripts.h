#pragma once
// The database texts shipped inside the program: the base schema a new
// database is built from, and the cash-flow procedures the start-up installs.

#include <QString>
#include <QStringList>
#include <QVector>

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

// Statements of a script: each ends with ';' at the end of a line; lines
// starting with "--" are comments.
QStringList splitStatements(const QString& script);

// Creates a new database file at `path` and runs the base schema on it, each
// statement committed on its own. Refuses to touch an existing file.
void createDatabase(const QString& path);

} // namespace DatabaseScripts
