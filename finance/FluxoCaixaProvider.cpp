#include "finance/FluxoCaixaProvider.h"

#include "data/RowSource.h"
#include "data/SqlQuery.h"
#include "finance/FluxoCaixaPaginas.h"
#include "finance/FluxoCaixaRazao.h"

FluxoCaixaProvider::FluxoCaixaProvider(SqlQuery* query, QObject* parent) : Provider(query, parent) {}

ResultSet FluxoCaixaProvider::read(const SqlParams&)
{
    return FluxoCaixaRazao::ler(*query()->connection(), m_tipo);
}

std::shared_ptr<const RowSource> FluxoCaixaProvider::readSource(const SqlParams&)
{
    // The pages the list shows, from the ledger counted by day; the whole
    // ledger while the database has no such count.
    if (std::shared_ptr<const RowSource> paginas = RazaoPorPaginas::abrir(*query()->connection(), m_tipo))
        return paginas;
    return FluxoCaixaRazao::lerLinhas(*query()->connection(), m_tipo);
}
