#pragma once
// Environment for a child process a test kills with SIGKILL: the engine's
// locks in a folder of its own (see MotorEmbarcado::comTravasProprias).

#include "data/MotorEmbarcado.h"

#include <QTemporaryDir>

inline QProcessEnvironment ambienteDeProcessoMatavel(const QTemporaryDir& travas,
                                                     QProcessEnvironment env = QProcessEnvironment::systemEnvironment())
{
    return MotorEmbarcado::comTravasProprias(travas.path(), std::move(env));
}
