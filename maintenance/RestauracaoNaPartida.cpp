#include "maintenance/RestauracaoNaPartida.h"

#include "maintenance/TfrmRestaurarCopia.h"
#include "session/AppConfig.h"
#include "session/MudancaBanco.h"
#include "session/RestauracaoBanco.h"
#include "session/Tdm.h"
#include "ui/MessageService.h"

namespace RestauracaoNaPartida {

bool faltaOBanco(const AppConfig& config)
{
    // Without a name in Config.ini there is nowhere to restore to.
    return !config.databasePath().trimmed().isEmpty() && config.localDatabaseMissing();
}

bool oferecer(Tdm& modulo, const std::function<void()>& abrirJanela)
{
    modulo.config().createIfMissing();
    // A restore over a server's database stopped halfway: the database as
    // it was before is put back before anything opens it.
    const QString retomada = RestauracaoBanco::retomarInterrompida(modulo.config());
    if (!retomada.isEmpty())
        Msg::warning(retomada);
    // A move of the data to or from a server stopped halfway: finished
    // when Config.ini already names the new database, undone otherwise.
    const QString mudanca = MudancaBanco::retomarInterrompida(modulo.config());
    if (!mudanca.isEmpty())
        Msg::warning(mudanca);
    if (!faltaOBanco(modulo.config()))
        return false;
    if (!Msg::confirm(QStringLiteral("O banco de dados não foi encontrado em:\n%1\n\n"
                                     "Se você tem uma cópia de segurança, pode restaurá-la agora. "
                                     "Deseja restaurar uma cópia de segurança?")
                          .arg(modulo.config().databasePath())))
        return false;
    if (abrirJanela) {
        abrirJanela();
    } else {
        TfrmRestaurarCopia janela;
        janela.exec();
    }
    return true;
}

} // namespace RestauracaoNaPartida
