#pragma once
// The backup settings kept in Config.ini, section "CÓPIA DE SEGURANÇA":
// the folder the user picked ("Pasta"), the failure of the last
// automatic copy still to be told ("FalhaAutomatica"), and the backup of
// the previous database kept on the server while a restore over it runs
// ("RestauracaoPendente").

#include <QString>

class AppConfig;

namespace ConfigCopia {

extern const QString Secao;

QString pasta(const AppConfig& config);
bool lembrarPasta(const AppConfig& config, const QString& pasta);

QString falhaAutomatica(const AppConfig& config);
void registrarFalhaAutomatica(const AppConfig& config, const QString& motivo);
void limparFalhaAutomatica(const AppConfig& config);

QString restauracaoPendente(const AppConfig& config);
// Throws DbError when the note can't be written (the restore then doesn't start).
void registrarRestauracaoPendente(const AppConfig& config, const QString& guardado);
void limparRestauracaoPendente(const AppConfig& config);

} // namespace ConfigCopia
