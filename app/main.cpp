// The program: --version and --help answer before anything else, without a
// display; then the application object, and the start-up and the run (see
// Startup::run) with the files where this copy keeps them (AppPaths).

#include "app/CommandLine.h"
#include "app/Startup.h"
#include "app/TerminationSignals.h"
#include "session/AppPaths.h"
#include "data/MotorEmbarcado.h"

#include <QApplication>

int main(int argc, char** argv)
{
    if (CommandLine::answer(argc, argv))
        return 0;
    // Before any thread starts (the window system's, then the embedded
    // engine's): they inherit the mask, and the signals reach only the loop;
    // the engine's folders are named while no thread reads the environment.
    TerminationSignals::block();
    MotorEmbarcado::preparar();
    QApplication app(argc, argv);
    // The user's data folder is named after the application.
    Startup::nameApplication();
    return Startup::run(app, AppPaths::current());
}
