// The program: the application object, then the start-up and the run (see
// Startup::run), with Config.ini beside the executable.

#include "app/Startup.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    return Startup::run(app, QCoreApplication::applicationDirPath());
}
