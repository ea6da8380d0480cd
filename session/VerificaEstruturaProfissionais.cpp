#include "session/VerificaEstruturaProfissionais.h"

#include "session/VerificaEstruturaBD.h"

namespace VerificaEstruturaProfissionais {

namespace {

VerificaEstruturaBD::ObjetoFaltante campo(const char* tabela, const char* nome, const char* tipo)
{
    const QString t = QString::fromLatin1(tabela);
    const QString c = QString::fromLatin1(nome);
    return {[t, c] { return VerificaEstruturaBD::CampoTabelaExiste(t, c); },
            QStringLiteral("ALTER TABLE %1 ADD %2 %3").arg(t, c, QString::fromLatin1(tipo))};
}

QVector<VerificaEstruturaBD::ObjetoFaltante> objetos()
{
    using namespace VerificaEstruturaBD;
    return {
        campo("USUARIO", "COMISSAO", "NUMERIC(5,2)"),
        campo("USUARIO", "ATENDE_AGENDA", "CHAR(1) DEFAULT 'F'"),
        campo("PRODUTO", "DURACAO", "INTEGER"),
        campo("PRODUTO", "COMISSAO", "NUMERIC(5,2)"),
        campo("ITENS_PEDIDO", "ID_PROFISSIONAL", "INTEGER"),
        campo("ITENS_PEDIDO", "COMISSAO", "NUMERIC(5,2)"),
        {[] { return ChaveEstrangeiraExiste(QStringLiteral("ITENS_PEDIDO"), QStringLiteral("FK_ITENS_PEDIDO_3")); },
         QStringLiteral("ALTER TABLE ITENS_PEDIDO ADD CONSTRAINT FK_ITENS_PEDIDO_3 FOREIGN KEY (ID_PROFISSIONAL) "
                        "REFERENCES USUARIO (ID)")},
        campo("AGENDA", "ID_PRODUTO", "INTEGER"),
        {[] { return ChaveEstrangeiraExiste(QStringLiteral("AGENDA"), QStringLiteral("FK_AGENDA_6")); },
         QStringLiteral("ALTER TABLE AGENDA ADD CONSTRAINT FK_AGENDA_6 FOREIGN KEY (ID_PRODUTO) REFERENCES PRODUTO (ID) "
                        "ON DELETE SET NULL")},
        {[] { return TabelaExiste(QStringLiteral("AGENDA_TRAVA")); },
         QStringLiteral("CREATE TABLE AGENDA_TRAVA (ID_USUARIO INTEGER NOT NULL, DATA DATE NOT NULL, VEZES INTEGER, "
                        "CONSTRAINT PK_AGENDA_TRAVA PRIMARY KEY (ID_USUARIO, DATA))")},
    };
}

} // namespace

void ProfissionaisEComissoes()
{
    VerificaEstruturaBD::CriarFaltantes(objetos());
}

} // namespace VerificaEstruturaProfissionais
