#pragma once
// Application-wide settings made once at start: the locale (the
// workstation's, Brazilian Portuguese when it has none), Qt's own texts in
// Portuguese, the display name. And the run itself, from the data module
// to the end of the event loop.

#include <functional>

class QApplication;
class QString;

namespace Startup {
void configureApplication(QApplication& app);

// The start and the run of the program once the application object exists:
// the data module (Config.ini in `folder`), the main window with the login,
// the shared screens, the event loop; gives the exit code. `etapa`, when
// given, is told each step as it ends (the start-up benchmark times them).
int run(QApplication& app, const QString& folder, const std::function<void(const char* etapa)>& etapa = {});
} // namespace Startup
