#pragma once
// Shared pieces of the widget-layer tests that work over a local cache: field
// definitions, and the cache, its data source and a recording message service
// made fresh for every test.

#include "data/ClientDataSet.h"
#include "data/DataSource.h"
#include "ui/MessageService.h"

namespace localds {

inline FieldDef field(const QString& name, FieldType type, int size = 0, bool currency = false)
{
    return FieldDef::make(name, type, size, currency);
}

// Owns the cache of one test. A test class derives from it, calls
// openCache() from init() and closeCache() from cleanup().
class LocalDataSet {
protected:
    // A new cache filled by `fill`, its data source and message service.
    void openCache(void (*fill)(ClientDataSet&))
    {
        m_ds = new ClientDataSet;
        fill(*m_ds);
        m_dts = new DataSource(m_ds);
        m_msg = new RecordingMessageService;
    }
    void closeCache()
    {
        delete m_msg;
        delete m_dts;
        delete m_ds;
    }

    ClientDataSet* m_ds = nullptr;
    DataSource* m_dts = nullptr;
    RecordingMessageService* m_msg = nullptr;
};

} // namespace localds
