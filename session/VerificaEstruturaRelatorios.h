#pragma once
// Structure step of 13.12.2026: the indexes the dashboard and the sales
// reports read a month through. Each index is created only when the
// database lacks it, so the step can run at every start.

#include <QStringList>

namespace VerificaEstruturaRelatorios {

// Names of the indexes this step keeps.
QStringList indices();
bool IndiceExiste(const QString& nomeIndice);
// Creates the missing indexes; a failure shows the upgrade's error box and
// asks the application to end, after the rest of the upgrade has run.
void IndicesRelatorios();

} // namespace VerificaEstruturaRelatorios
