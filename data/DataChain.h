#pragma once
// The four objects a screen reads a query through, named after one stem
// ("sqlConta", "dspConta", "cdsConta", "dtsConta") so that tests and the
// screen's own code find them by name. All are owned by `owner`.

#include <QString>

class ClientDataSet;
class DataSource;
class FbConnection;
class Provider;
class QObject;
class SqlQuery;

struct DataChain {
    SqlQuery* sql = nullptr;
    Provider* dsp = nullptr;
    ClientDataSet* cds = nullptr;
    DataSource* dts = nullptr;

    // `table`: where the provider writes changes; empty keeps the table of
    // the query's first column.
    static DataChain make(QObject* owner, FbConnection* connection, const QString& stem, const QString& sql,
                          const QString& table = {});
    // Hands the four objects to a screen's own members.
    void assignTo(SqlQuery*& query, Provider*& provider, ClientDataSet*& cache, DataSource*& source) const
    {
        query = sql;
        provider = dsp;
        cache = cds;
        source = dts;
    }
};
