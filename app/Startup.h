#pragma once
// Application-wide settings made once at start: the locale (the
// workstation's, Brazilian Portuguese when it has none), Qt's own texts in
// Portuguese, the display name.

class QApplication;

namespace Startup {
void configureApplication(QApplication& app);
}
