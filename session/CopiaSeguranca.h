#pragma once
// Making a backup of the session's database into a folder: the same steps
// for the menu, the automatic copy at closing and the command-line tool.
// The file is written under a temporary name and renamed only when the
// engine has finished, so a file with a final name is always whole; its
// checksum goes beside it (backup/SomaVerificacao.h).

#include "backup/FbServico.h"
#include "backup/NomesCopia.h"

#include <QDateTime>
#include <QString>

class AppConfig;

namespace CopiaSeguranca {

struct Resultado {
    QString arquivo;
    qint64 tamanho = -1;  // -1 when the file is on a server this machine can't see
};

// The engine credentials and database named by Config.ini.
FbServico::Credenciais credenciais(const AppConfig& config);

// Whether the database is a file this process's own engine opens (no server
// named in it): only then are the files the engine writes this user's
// files, which can be renamed, listed, measured and checked here. A server,
// even one on this machine ("localhost:…"), writes its files as its own
// user into its own folders.
bool motorEmbarcado(const QString& banco);

// Checks the folder (exists, is a folder, can be written, when it is on
// this machine); throws DbError with the reason in Portuguese.
void verificarPasta(const QString& banco, const QString& pasta);

// Writes a new backup into `pasta`; throws DbError with the reason (the
// folder and the database are then as they were).
Resultado fazer(const AppConfig& config, const QString& pasta, NomesCopia::Tipo tipo, const QDateTime& agora,
                const FbServico::Linha& linha = {}, const std::atomic_bool* cancelar = nullptr);

} // namespace CopiaSeguranca
