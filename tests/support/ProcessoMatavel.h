#pragma once
// Environment for a child process a test kills with SIGKILL.
//
// The embedded engine keeps some of its locks in shared memory under
// FIREBIRD_LOCK and does not give them back when their holder is killed: a
// later attach through the same folder waits forever. A child that is going
// to be killed gets a lock folder of its own (it must never have the
// database open at the same time as the test, which the embedded engine
// refuses anyway).

#include <QProcessEnvironment>
#include <QTemporaryDir>

inline QProcessEnvironment ambienteDeProcessoMatavel(const QTemporaryDir& travas,
                                                     QProcessEnvironment env = QProcessEnvironment::systemEnvironment())
{
    env.insert(QStringLiteral("FIREBIRD_LOCK"), travas.path());
    env.insert(QStringLiteral("FIREBIRD_TMP"), travas.path());
    return env;
}
