#pragma once
// The checksum kept beside each backup: "LUMERIO-….fbk.sha256", one line in
// the form `sha256sum` writes and checks ("<64 hex digits>  <name>"), so the
// backup itself stays a plain file of the engine's format that gbak reads,
// and anyone can check a copy by hand (`sha256sum -c`). A copy that decayed
// on a pendrive, or was cut, no longer matches its line and is refused.

#include <QByteArray>
#include <QString>

namespace SomaVerificacao {

enum class Estado {
    Confere,     // the file is as it was written
    NaoConfere,  // damaged or incomplete
    SemSoma,     // no checksum beside it (a copy made by gbak or elsewhere)
};

// "….fbk.sha256" beside the backup.
QString arquivoDaSoma(const QString& copia);

// SHA-256 of a file's bytes, in lower-case hex; empty when it can't be read.
QByteArray calcular(const QString& arquivo);

// Writes the checksum of `arquivo` as the line of `nomeFinal` into
// `destino` (written under a temporary name, then renamed); false on failure.
bool gravar(const QString& arquivo, const QString& nomeFinal, const QString& destino);

// Compares a backup with the checksum beside it.
Estado conferir(const QString& copia);

} // namespace SomaVerificacao
