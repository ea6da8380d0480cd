#include "session/StartupLog.h"

Q_LOGGING_CATEGORY(lcInicio, "lumerio.inicio", QtWarningMsg)
