#pragma once
// Start-up steps written to the log when asked for with
// QT_LOGGING_RULES="lumerio.inicio.info=true": where the files were taken
// from, a database created on first start, the login window on screen. Off
// by default; support and the installation test read it.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcInicio)
