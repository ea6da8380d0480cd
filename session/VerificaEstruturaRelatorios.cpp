#include "session/VerificaEstruturaRelatorios.h"

#include "session/AppExit.h"
#include "session/Tdm.h"
#include "ui/MessageService.h"

#include <QPair>
#include <QVector>

namespace VerificaEstruturaRelatorios {

namespace {

// Index name and the statement that creates it.
const QVector<QPair<QString, QString>>& definicoes()
{
    static const QVector<QPair<QString, QString>> lista = {
        {QStringLiteral("IX_PARCELA_DATA_PAGTO"), QStringLiteral("CREATE INDEX IX_PARCELA_DATA_PAGTO ON PARCELA (DATA_PAGTO)")},
        {QStringLiteral("IX_PEDIDO_DATA_EMISS"), QStringLiteral("CREATE INDEX IX_PEDIDO_DATA_EMISS ON PEDIDO (DATA_EMISS)")},
        {QStringLiteral("IX_ITENS_PEDIDO_DATA_EMISS"),
         QStringLiteral("CREATE INDEX IX_ITENS_PEDIDO_DATA_EMISS ON ITENS_PEDIDO (DATA_EMISS)")},
    };
    return lista;
}

} // namespace

QStringList indices()
{
    QStringList nomes;
    for (const auto& d : definicoes())
        nomes << d.first;
    return nomes;
}

bool IndiceExiste(const QString& nomeIndice)
{
    SqlQuery* q = dm->sqlBusca;
    q->close();
    q->setSql(QStringLiteral("SELECT 1 FROM RDB$INDICES WHERE TRIM(UPPER(RDB$INDEX_NAME)) = :NOME"));
    q->params().clear();
    q->setParam(QStringLiteral("NOME"), nomeIndice.toUpper());
    q->open();
    const bool existe = !q->isEmpty();
    q->close();
    q->params().clear();
    return existe;
}

void IndicesRelatorios()
{
    for (const auto& [nome, comando] : definicoes()) {
        try {
            if (IndiceExiste(nome))
                continue;
            dm->Reconectar();
            dm->Conexao->executeDirect(comando);
            dm->Reconectar();
        } catch (const std::exception& e) {
            Msg::error(QStringLiteral("Erro ao Criar Recurso no Banco de Dados:\n") + Msg::errorText(e));
            AppExit::request();
        }
    }
}

} // namespace VerificaEstruturaRelatorios
