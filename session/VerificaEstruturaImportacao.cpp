#include "session/VerificaEstruturaImportacao.h"

#include "db/EstruturaImportacao.h"
#include "session/Tdm.h"
#include "session/VerificaEstruturaBD.h"

namespace VerificaEstruturaImportacao {

void RegistroDeImportacoes()
{
    QVector<VerificaEstruturaBD::ObjetoFaltante> lista;
    for (const EstruturaImportacao::Objeto& o : EstruturaImportacao::objetos())
        lista.append({[&o] { return EstruturaImportacao::existe(*dm->Conexao, o); }, o.comando});
    VerificaEstruturaBD::CriarFaltantes(lista);
}

} // namespace VerificaEstruturaImportacao
