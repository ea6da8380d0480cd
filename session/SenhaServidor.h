#pragma once
// The password of a Firebird server, kept out of Config.ini: a file of its
// own beside it ("Config.senha"), readable and writable only by the
// operating-system user who saved it (mode 0600, like ~/.pgpass), so the
// backup tool run by that user's cron finds it and no other user of the
// machine reads it. A file any other user can read is not used (the
// connection then asks for the password again). Nothing here ever logs it.

#include <QString>
#include <optional>

class AppConfig;

namespace SenhaServidor {

QString arquivo(const AppConfig& config);
// The stored password; nothing when there is none or the file is readable
// by others.
std::optional<QString> ler(const AppConfig& config);
// Whether a file is there but readable by others (the reason it is ignored).
bool permissoesAbertas(const AppConfig& config);
// Replaces the stored password in one step (the file is never seen half
// written nor with wider rights). False when it can't be written.
bool gravar(const AppConfig& config, const QString& senha);
void apagar(const AppConfig& config);

} // namespace SenhaServidor
