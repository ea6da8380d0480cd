#pragma once
// The first start of an installed program, before the data module opens the
// database: the user's data folder, a new database at the default path
// (with the first-run user and the agenda's hours, as lumerio-criar-banco
// makes it) and Config.ini naming it. A portable copy never runs this: its
// database is made before its first start.

class AppConfig;

namespace FirstStart {

// Nothing to do once Config.ini exists; a file already at the default path
// is kept. Shows the error box and returns false when something cannot be
// made.
bool prepare(const AppConfig& config);

} // namespace FirstStart
