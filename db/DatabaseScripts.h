#pragma once
// The database texts shipped inside the program: the base schema a new
// database is built from, and the cash-flow procedures the start-up installs.

#include <QString>
#include <QStringList>

class FbConnection;

namespace DatabaseScripts {

QString schema();
QString procedureCaixa();
QString procedureCaixaTipoRecebimento();

// Statements of a script: each ends with ';' at the end of a line; lines
// starting with "--" are comments.
QStringList splitStatements(const QString& script);

// Creates a new database file at `path` and runs the base schema on it, each
// statement committed on its own. Refuses to touch an existing file.
void createDatabase(const QString& path);

} // namespace DatabaseScripts
