#pragma once
// The engine's services manager: backup and restore in the engine's own
// backup format (what gbak writes), with its verbose lines for progress.
// A plain database path runs the service in this process (the embedded
// engine, which also copies a file this process holds open); any server
// name ("host:path", "localhost/3051:path", "inet://host/path") runs it on
// that server, whose own folders the file names then refer to.
// Failures come as DbError with the reason in Portuguese.

#include <QString>
#include <atomic>
#include <functional>

namespace FbServico {

struct Credenciais {
    QString usuario = QStringLiteral("SYSDBA");
    QString senha;
};

// Each verbose line of the engine, as it comes.
using Linha = std::function<void(const QString& linha)>;

// Where the service runs and the database name it is given: the server part
// of "host:path" (empty for this machine) and the path on that machine.
struct Destino {
    QString servidor;
    QString caminho;
};
Destino destinoDe(const QString& banco);

// Writes a backup of `banco` into `arquivo` (a path where the engine that
// runs the service writes). Stops when `cancelar` turns true; throws
// DbError on failure or cancellation (the engine removes its half file).
void copiar(const QString& banco, const QString& arquivo, const Credenciais& credenciais, const Linha& linha,
            const std::atomic_bool* cancelar = nullptr);

// Restores `arquivo` into the new database `banco` (refused when a file
// exists there), or over it when `substituir`.
void restaurar(const QString& arquivo, const QString& banco, bool substituir, const Credenciais& credenciais,
               const Linha& linha, const std::atomic_bool* cancelar = nullptr);

// Bytes moved so far and the total (-1 when not known beforehand).
using Bytes = std::function<void(qint64 feitos, qint64 total)>;

// Restores, as the new database `banco` on a server, a backup file of this
// machine: its bytes go through the service connection, since the server
// can't see this machine's files. Refused when a database exists there.
void enviarERestaurar(const QString& arquivoLocal, const QString& banco, const Credenciais& credenciais,
                      const Bytes& progresso, const std::atomic_bool* cancelar = nullptr);

// Writes into a file of this machine a backup of the server's database
// `banco`, its bytes received through the service connection. The file is
// whole when this returns; on failure it is removed.
void receberCopia(const QString& banco, const QString& arquivoLocal, const Credenciais& credenciais,
                  const Bytes& progresso, const std::atomic_bool* cancelar = nullptr);

// Thrown when the user cancelled.
QString textoCancelado();
// The reason given for a backup whose content is damaged.
QString textoDanificada();

} // namespace FbServico
