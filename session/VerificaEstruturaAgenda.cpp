#include "session/VerificaEstruturaAgenda.h"

#include "session/VerificaEstruturaBD.h"

namespace VerificaEstruturaAgenda {

namespace {

QVector<VerificaEstruturaBD::ObjetoFaltante> objetos()
{
    using namespace VerificaEstruturaBD;
    return {
        {[] { return CampoTabelaExiste(QStringLiteral("AGENDA"), QStringLiteral("ID_SERIE")); },
         QStringLiteral("ALTER TABLE AGENDA ADD ID_SERIE INTEGER")},
        {[] { return IndiceExiste(QStringLiteral("IX_AGENDA_ID_SERIE")); },
         QStringLiteral("CREATE INDEX IX_AGENDA_ID_SERIE ON AGENDA (ID_SERIE)")},
        {[] { return TabelaExiste(QStringLiteral("AGENDA_LEMBRETE")); },
         QStringLiteral("CREATE TABLE AGENDA_LEMBRETE (ID_AGENDA INTEGER NOT NULL, DATA DATE, HORA TIME, "
                        "ENVIADO_EM TIMESTAMP, MEIO VARCHAR(10), "
                        "CONSTRAINT PK_AGENDA_LEMBRETE PRIMARY KEY (ID_AGENDA), "
                        "CONSTRAINT FK_AGENDA_LEMBRETE_1 FOREIGN KEY (ID_AGENDA) REFERENCES AGENDA (ID) "
                        "ON DELETE CASCADE)")},
        {[] { return TabelaExiste(QStringLiteral("LEMBRETE_MODELO")); },
         QStringLiteral("CREATE TABLE LEMBRETE_MODELO (ID_EMP INTEGER NOT NULL, MODELO VARCHAR(2000), "
                        "CONSTRAINT PK_LEMBRETE_MODELO PRIMARY KEY (ID_EMP), "
                        "CONSTRAINT FK_LEMBRETE_MODELO_1 FOREIGN KEY (ID_EMP) REFERENCES EMPRESA (ID) "
                        "ON DELETE CASCADE)")},
    };
}

} // namespace

void LembretesERepeticoes()
{
    VerificaEstruturaBD::CriarFaltantes(objetos());
}

} // namespace VerificaEstruturaAgenda
