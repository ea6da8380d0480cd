#pragma once
// Restore of a copy that can't be trusted, in a process of its own.
//
// A copy without a checksum may be damaged in a way the engine does not
// catch: some damage makes the restore crash inside the engine, and with the
// embedded engine that would take the whole program down. The restore of
// such a copy into its new file runs in lumerio-copia-seguranca instead; a
// crash there becomes the message that the copy is damaged.

#include "backup/FbServico.h"

#include <QString>
#include <atomic>

namespace RestauracaoIsolada {

// The helper program beside this one; empty when it isn't there.
QString programa();

// Restores `arquivo` into the new file `banco` in the helper program, with
// the user and password of the Config.ini at `config`. Each engine line
// goes to `linha`; `cancelar` stops it. Throws DbError (in Portuguese) on
// failure, a crash or cancellation, the half file removed.
void restaurar(const QString& programa, const QString& config, const QString& arquivo, const QString& banco,
               const FbServico::Linha& linha, const std::atomic_bool* cancelar = nullptr);

// The helper program's first argument for this work, followed by the copy,
// the new file and the Config.ini. It prints each engine line on its
// standard output and the reason of a failure on its error output.
QString argumento();

} // namespace RestauracaoIsolada
