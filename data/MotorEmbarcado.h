#pragma once
// The Firebird client library of this process and the embedded engine it
// loads for a plain file path.
//
// Lock and temporary files: the engine's default folder, /tmp/firebird, is
// made by the first user who runs it, for that user (or, with the server
// package installed, for the server's account), and every other user is
// refused. Each user gets a folder of their own, the same for every program
// of that user (the window, the backup tool run by cron), so two of them on
// one database file still meet in its locks. Folders already named by
// FIREBIRD_LOCK / FIREBIRD_TMP are kept.
//
// End of the program: the engine runs threads of its own; it is shut down
// while the program is still whole, when the application object goes away
// at the end of main(), never by an exit handler (by then part of it may be
// unloaded and a thread still running in it crashes the exit). Its plugins
// stay mapped through the shutdown: a thread of a finished service can
// still be leaving their code when the shutdown would unload them.

#include <QProcessEnvironment>
#include <QString>

namespace Firebird {
class IMaster;
}

namespace MotorEmbarcado {

// Names the user's folder to the engine. Call it at the top of main(),
// before any thread starts; master() calls it too.
void preparar();
// The folder preparar() chose ("" when none could be made: the engine's
// default applies and its refusal names it).
QString pastaDoUsuario();
// The client library's entry point, the engine prepared first; the first
// call arranges the shutdown at the end of the application.
Firebird::IMaster* master();
// Shuts the engine down (once); later calls do nothing.
void desligar();
// `env` with the engine's lock and temporary files in `pasta`, for a child
// process that may die holding the engine's shared locks (a killed or
// crashed engine never gives them back, and every later attach through the
// same folder would wait for them). The child must never have a database
// open at the same time as another process: the locks no longer meet.
QProcessEnvironment comTravasProprias(const QString& pasta,
                                      QProcessEnvironment env = QProcessEnvironment::systemEnvironment());

} // namespace MotorEmbarcado
