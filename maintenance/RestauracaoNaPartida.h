#pragma once
// At start, when the database file named by Config.ini is missing on this
// machine (a lost disk, a stolen laptop replaced), the person is offered to
// restore a backup before the start goes on; saying no, or restoring
// nothing, leaves the usual "not found" error to the data module.

#include <functional>

class AppConfig;
class Tdm;

namespace RestauracaoNaPartida {

// Whether the configured database is a local file that does not exist.
bool faltaOBanco(const AppConfig& config);

// Asks, and on "Sim" opens the restore window (modal) on `modulo`, which
// must be the session's module (`dm`). `abrirJanela` stands in for the
// window in tests. Gives whether the window was opened.
bool oferecer(Tdm& modulo, const std::function<void()>& abrirJanela = {});

} // namespace RestauracaoNaPartida
