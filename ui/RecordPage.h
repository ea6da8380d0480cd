#pragma once
// The record page of a screen with Novo / Editar / Gravar / Deletar: which
// buttons and record controls are on in each mode, and the steps around
// starting, saving and deleting the record that every such screen takes
// alike. What a screen says on failure stays its own (the prefixes).

#include <QList>
#include <QObject>

#include <functional>

class ClientDataSet;
class QWidget;

class RecordPage : public QObject {
public:
    enum Mode { Browse, Insert, Edit };
    // A widget switched on or off when a mode is entered; a null widget
    // stands for every record control.
    struct Switch {
        QWidget* widget;
        bool on;
    };
    static Switch controls(bool on) { return {nullptr, on}; }

    // `records` lists the record controls; it is asked on each switch, so
    // that a screen deriving from another may list others.
    RecordPage(QWidget* screen, std::function<QList<QWidget*>()> records);

    // The switches of a mode, applied in this order (a disabled button that
    // had the focus hands it on to the next one that is still on).
    void setMode(Mode mode, const QList<Switch>& switches);
    void enter(Mode mode);
    void setControlsEnabled(bool on);

    // Novo: a new row in the cache, then the Insert mode. A row that could
    // not be started (its key not taken) is dropped before the error goes on.
    void insert(ClientDataSet* cache);
    // Editar: the current row into editing, then the Edit mode.
    void edit(ClientDataSet* cache);

    // Cancelar, and closing the screen: what was typed and not stored goes
    // from each cache (a row being typed, changes not sent), and the page
    // goes back to browsing, so the screen opens again as it first did.
    void cancel(const QList<ClientDataSet*>& caches);

    // Runs the steps of a save; an error in them follows the prefix in a
    // plain box, and false comes back.
    bool save(const QString& errorPrefix, const std::function<void()>& steps) const;
    // A record the database refused is put back into editing, to be
    // corrected or cancelled.
    static void resumeEditing(ClientDataSet* cache);

    enum class Deletion { Declined, Deleted, Refused };
    // Deletar: after a yes to `question` the current row is deleted and
    // `write` sends it (false: refused, already reported). A refused delete
    // shows the row the database kept again.
    Deletion remove(ClientDataSet* cache, const QString& question, const std::function<bool()>& write) const;

private:
    QWidget* m_screen;
    std::function<QList<QWidget*>()> m_records;
    QList<Switch> m_modes[3];
};
