#include "finance/FluxoCaixaProvider.h"

#include "data/RowSource.h"
#include "data/SqlQuery.h"
#include "finance/FluxoCaixaRazao.h"

FluxoCaixaProvider::FluxoCaixaProvider(SqlQuery* query, QObject* parent) : Provider(query, parent) {}

ResultSet FluxoCaixaProvider::read(const SqlParams&)
{
    return FluxoCaixaRazao::ler(*query()->connection(), m_tipo);
}

std::shared_ptr<const RowSource> FluxoCaixaProvider::readSource(const SqlParams&)
{
    return FluxoCaixaRazao::lerLinhas(*query()->connection(), m_tipo);
}
