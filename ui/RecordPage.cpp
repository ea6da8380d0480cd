#include "ui/RecordPage.h"

#include "data/ClientDataSet.h"
#include "ui/MessageService.h"

#include <QWidget>

RecordPage::RecordPage(QWidget* screen, std::function<QList<QWidget*>()> records)
    : QObject(screen), m_screen(screen), m_records(std::move(records))
{
}

void RecordPage::setMode(Mode mode, const QList<Switch>& switches)
{
    m_modes[mode] = switches;
}

void RecordPage::enter(Mode mode)
{
    for (const Switch& s : m_modes[mode]) {
        if (s.widget)
            s.widget->setEnabled(s.on);
        else
            setControlsEnabled(s.on);
    }
}

void RecordPage::setControlsEnabled(bool on)
{
    for (QWidget* w : m_records())
        w->setEnabled(on);
}

void RecordPage::insert(ClientDataSet* cache)
{
    try {
        cache->append();
    } catch (...) {
        // No half-made row left behind (the key could not be taken).
        cache->cancelPending();
        throw;
    }
    enter(Insert);
}

void RecordPage::edit(ClientDataSet* cache)
{
    cache->edit();
    enter(Edit);
}

void RecordPage::cancel(const QList<ClientDataSet*>& caches)
{
    // Browsing first: a cache that fails to cancel still leaves "Novo" on.
    enter(Browse);
    for (ClientDataSet* cache : caches) {
        cache->cancelPending();
        if (cache->hasChanges())
            cache->cancelUpdates();
    }
}

bool RecordPage::save(const QString& errorPrefix, const std::function<void()>& steps) const
{
    try {
        steps();
    } catch (const std::exception& e) {
        Msg::plain(errorPrefix + Msg::errorText(e), m_screen);
        return false;
    }
    return true;
}

void RecordPage::resumeEditing(ClientDataSet* cache)
{
    if (!cache->isEditing() && cache->recNo() >= 0)
        cache->edit();
}

RecordPage::Deletion RecordPage::remove(ClientDataSet* cache, const QString& question,
                                        const std::function<bool()>& write) const
{
    if (!Msg::confirm(question, m_screen))
        return Deletion::Declined;
    cache->deleteRecord();
    if (write())
        return Deletion::Deleted;
    // A refused write leaves the deletion pending: undo it.
    if (cache->hasChanges())
        cache->cancelUpdates();
    return Deletion::Refused;
}
