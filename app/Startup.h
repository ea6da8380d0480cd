#pragma once
// Application-wide settings made once at start: the locale (the
// workstation's, Brazilian Portuguese when it has none), Qt's own texts in
// Portuguese, the names and the icon. And the run itself, from the data
// module to the end of the event loop.

#include "session/AppPaths.h"

#include <functional>

class QApplication;
class QIcon;

namespace Startup {
// The application's name, which also names the user's data folder
// (~/.local/share/Lumerio); enough for a run without a window.
void nameApplication();
void configureApplication(QApplication& app);
// The program's icon (packaging/icons) in every size drawn, for the windows.
QIcon programIcon();

// The start and the run of the program once the application object exists:
// the data module (Config.ini in the layout's data folder, a first database
// when installed), the main window with the login, the shared screens, the
// event loop; gives the exit code. `etapa`, when given, is told each step as
// it ends (the start-up benchmark times them).
int run(QApplication& app, const AppPaths::Layout& layout, const std::function<void(const char* etapa)>& etapa = {});
} // namespace Startup
