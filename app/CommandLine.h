#pragma once
// The options the program answers without opening a window or a database:
// --version and --help. Every other argument goes on to Qt (-platform, ...).

#include <QString>
#include <QStringList>

namespace AppPaths {
struct Layout;
}

namespace CommandLine {

enum class Action { Run, Version, Help };

// From the arguments after the program's name; the first of the two options
// found wins.
Action action(const QStringList& arguments);

QString versionText();
// The usage, with where this copy keeps its files.
QString helpText(const AppPaths::Layout& layout);

// Answers --version and --help on standard output and returns true; false
// when the program should start. Needs no display.
bool answer(int argc, char** argv);

} // namespace CommandLine
