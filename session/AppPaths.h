#pragma once
// Where this copy of the program keeps its files.
//
// Portable (a Config.ini beside the executable, or no installed share folder
// beside it, as in the build tree): everything beside the executable, as
// always. Installed (`cmake --install`, the Debian package): read-only files
// from share/lumerio; Config.ini, the database and whatever else the program
// writes go to the user's data folder (~/.local/share/Lumerio), never into
// the system's folders.

#include <QString>

namespace AppPaths {

struct Layout {
    bool installed = false;
    QString dataFolder;      // Config.ini and the default database (DADOS/DADOS.FDB)
    QString readOnlyFolder;  // templates (Report/Pedido.fr3)
};

// The decision itself: `shareFromBin` is the installed read-only folder
// relative to the executable's ("../share/lumerio").
Layout choose(const QString& executableFolder, const QString& shareFromBin, const QString& userDataFolder);

// The read-only folder relative to the executable's in this build's
// installation layout.
QString shareFromBin();

// The layout of this run: the executable's folder and the user's data folder
// of the running application (its name must be set).
Layout current();

// The Config.ini folder a command-line tool works with: the one the program
// uses when `configArg` is empty, else the folder `configArg` names (a folder,
// or a file that must be called Config.ini). Empty when `configArg` names
// another file.
QString toolConfigFolder(const QString& configArg);

} // namespace AppPaths
