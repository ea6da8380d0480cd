/*
 * Builds the chain a screen reads through: query, provider, cache and source, each wired to the
 * one before and named by a prefix plus the stem. The stem "Conta" gives "sqlConta" through
 * "dtsConta".
 */
#include "data/DataChain.h"

#include "data/ClientDataSet.h"
#include "data/DataSource.h"
#include "data/Provider.h"
#include "data/SqlQuery.h"

DataChain DataChain::make(QObject* owner, FbConnection* connection, const QString& stem, const QString& sql,
                          const QString& table)
{
    DataChain c;
    c.sql = new SqlQuery(connection, sql, owner);
    c.sql->setObjectName(QStringLiteral("sql") + stem);
    c.dsp = new Provider(c.sql, owner);
    c.dsp->setObjectName(QStringLiteral("dsp") + stem);
    // The provider's write table is only set when one is given.
    if (!table.isEmpty())
        c.dsp->setTableName(table);
    c.cds = new ClientDataSet(owner);
    c.cds->setObjectName(QStringLiteral("cds") + stem);
    c.cds->setProvider(c.dsp);
    c.dts = new DataSource(c.cds, owner);
    c.dts->setObjectName(QStringLiteral("dts") + stem);
    return c;
}
