#pragma once
// The backup settings kept in Config.ini, section "CÓPIA DE SEGURANÇA":
// the folder the user picked ("Pasta") and the failure of the last
// automatic copy still to be told ("FalhaAutomatica").

#include <QString>

class AppConfig;

namespace ConfigCopia {

extern const QString Secao;

QString pasta(const AppConfig& config);
bool lembrarPasta(const AppConfig& config, const QString& pasta);

QString falhaAutomatica(const AppConfig& config);
void registrarFalhaAutomatica(const AppConfig& config, const QString& motivo);
void limparFalhaAutomatica(const AppConfig& config);

} // namespace ConfigCopia
