#include "maintenance/RestauracaoNaPartida.h"

#include "maintenance/TfrmRestaurarCopia.h"
#include "session/AppConfig.h"
#include "session/Tdm.h"
#include "data/FbConnection.h"
#include "ui/MessageService.h"

#include <QFileInfo>

namespace RestauracaoNaPartida {

bool faltaOBanco(const AppConfig& config)
{
    const QString banco = config.databasePath();
    return !banco.trimmed().isEmpty() && FbConnection::namesLocalFile(banco) && !QFileInfo::exists(banco);
}

bool oferecer(Tdm& modulo, const std::function<void()>& abrirJanela)
{
    modulo.config().createIfMissing();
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
