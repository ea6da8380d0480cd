#pragma once
// The provider of the cash-flow list: hands the cache the ledger built by
// the rows of SELECT * FROM CAIXA, or of CAIXA_TIPO_RECEBIMENTO for one
// means of payment, read a page at a time as the grid shows them
// (RazaoPorPaginas), or read whole by FluxoCaixaRazao on a database not yet
// counted by day. The list is read-only, so nothing
// is ever written back through it.

#include "data/Provider.h"

#include <optional>

class FluxoCaixaProvider : public Provider {
    Q_OBJECT
public:
    explicit FluxoCaixaProvider(SqlQuery* query, QObject* parent = nullptr);

    // The means of payment the next reads keep; none = the whole ledger.
    void setTipoRecebimento(const std::optional<QString>& tipo) { m_tipo = tipo; }
    const std::optional<QString>& tipoRecebimento() const { return m_tipo; }

    // Every row built; the cache takes readSource() instead, whose rows are
    // worked out as the list shows them.
    ResultSet read(const SqlParams& params) override;
    std::shared_ptr<const RowSource> readSource(const SqlParams& params) override;

private:
    std::optional<QString> m_tipo;
};
