#pragma once
// Application-wide settings made once at start: the locale (the
// workstation's, Brazilian Portuguese when it has none), Qt's own texts in
// Portuguese, the names and the icon.

class QApplication;
class QIcon;

namespace Startup {
// The application's name, which also names the user's data folder
// (~/.local/share/Lumerio); enough for a run without a window.
void nameApplication();
void configureApplication(QApplication& app);
// The program's icon (packaging/icons) in every size drawn, for the windows.
QIcon programIcon();
}
