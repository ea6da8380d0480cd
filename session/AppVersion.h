#pragma once
// The program's version number, set in one place (the CMake project
// version) and shown by --version, the About box, the package and the
// AppStream metadata.

#include <QString>

namespace AppVersion {
QString number();   // "1.0"
}
