#pragma once
// The automatic copy made when the application closes normally: at most
// one a day, into the chosen folder (or "copias" beside the database),
// followed by the rotation of the automatic copies. A failure is kept in
// Config.ini and told once at the next start.

#include <QDateTime>
#include <QString>

class AppConfig;

namespace CopiaAutomatica {

enum class Resultado { Feita, NaoVencida, NaoSeAplica, Falhou };

// The folder automatic copies go to.
QString pasta(const AppConfig& config);

// The folder the backup window starts with: the one chosen before, or else
// the automatic copies' folder, created when missing so that the proposal
// works as it stands. Empty for a server's database (its folder is typed).
QString pastaProposta(const AppConfig& config);

// Makes the copy when one is due. `agora` is the clock (tests inject it).
Resultado aoFechar(const AppConfig& config, const QDateTime& agora);

// The message about the last automatic copy's failure, once: empty when
// there is nothing to tell; the failure is cleared as it is read.
QString avisoPendente(const AppConfig& config);

} // namespace CopiaAutomatica
