#include "session/AppVersion.h"

// Given by the build for this file alone, so a new version recompiles one file.
#ifndef LUMERIO_VERSION
#error "LUMERIO_VERSION must come from the build (CMake project version)"
#endif

namespace AppVersion {

QString number()
{
    return QStringLiteral(LUMERIO_VERSION);
}

} // namespace AppVersion
