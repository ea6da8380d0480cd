#pragma once
// In-memory, editable cache of a query's rows ("cds…"). Edits go into an
// edit buffer, posted rows into a change log; applying sends the log to the
// provider inside one transaction and keeps the log intact when the database
// refuses a row, so the user can correct and retry.

#include "data/Decimal.h"
#include "data/FieldType.h"
#include "data/FilterExpression.h"

#include <QDate>
#include <QHash>
#include <QObject>
#include <memory>
#include <optional>

class Provider;
class RowSource;
class FbTransaction;

struct FieldDef {
    QString name;
    FieldType type = FieldType::String;
    int size = 0;            // characters; 0 = unlimited
    bool required = false;
    QString displayLabel;    // grid title; the name when empty
    bool currency = false;   // shown as money
    QString origin;          // table column written back; empty = never written
    bool local = false;      // not read from the query

    static FieldDef make(const QString& name, FieldType type, int size = 0, bool currency = false,
                         bool required = false)
    {
        FieldDef f;
        f.name = name;
        f.type = type;
        f.size = size;
        f.currency = currency;
        f.required = required;
        return f;
    }
};

class ClientDataSet : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };

    explicit ClientDataSet(QObject* parent = nullptr);
    ~ClientDataSet() override;

    void setProvider(Provider* provider) { m_provider = provider; }
    Provider* provider() const { return m_provider; }

    // Persistent field definitions. A field defined before opening keeps its
    // type, size and labels over what the query describes; a defined field the
    // query lacks is a local field.
    void defineField(const FieldDef& def);
    void setFieldSize(const QString& field, int size);
    void setDisplayLabel(const QString& field, const QString& label);
    void setCurrency(const QString& field, bool currency = true);
    void setRequired(const QString& field, bool required = true);
    // The caption a field goes by on the screen (the control's label), for
    // the messages that name it; kept over reopening.
    void setFieldCaption(const QString& field, const QString& caption);
    // The name a message gives the field: its caption, else its display
    // label, else its name in words (never the bare column name).
    QString fieldCaption(const QString& field) const;

    // Parameters handed to the query when opening.
    SqlParams& params() { return m_params; }
    void setParam(const QString& name, const QVariant& value) { m_params.set(name, value); }

    // --- life cycle
    void open();
    void close();
    // Re-reads the rows with the same parameters, keeping the filter; refuses
    // while changes are pending.
    void refresh();
    // An empty, local cache with the defined fields (no provider).
    void createDataSet();
    bool isActive() const { return m_state != State::Inactive; }
    State state() const { return m_state; }
    bool isEditing() const { return m_state == State::Edit || m_state == State::Insert; }

    // --- fields
    int fieldCount() const { return int(m_fields.size()); }
    const FieldDef& fieldDef(int index) const { return m_fields[index]; }
    int fieldIndex(const QString& name) const;
    bool hasField(const QString& name) const { return fieldIndex(name) >= 0; }
    const QVector<FieldDef>& fields() const { return m_fields; }

    // --- navigation over the visible rows (filtered, not deleted)
    int rowCount() const { return int(m_view.size()); }
    bool isEmpty() const { return m_view.isEmpty(); }
    int recNo() const { return m_current; } // 0-based, -1 when empty
    void setRecNo(int row);
    void first() { setRecNo(0); }
    void last() { setRecNo(rowCount() - 1); }
    // Moves to the next row; eof() is true after moving past the last one.
    void next();
    void prior();
    bool eof() const { return m_eof || m_view.isEmpty(); }
    bool locate(const QString& field, const QVariant& value);

    // --- values of the current row (the edit buffer while editing)
    QVariant value(const QString& field) const;
    QVariant value(int fieldIndex) const;
    QString asString(const QString& field) const;
    qint64 asInteger(const QString& field) const;
    Decimal asDecimal(const QString& field) const;
    QDate asDate(const QString& field) const;
    bool isNull(const QString& field) const;
    // The value as it was read from the database (before any change).
    QVariant oldValue(const QString& field) const;
    // Values of any visible row, for grids.
    QVariant rowValue(int row, int fieldIndex) const;
    QVariant rowValue(int row, const QString& field) const;
    // The source that works the rows out on demand; none when the rows are
    // held (read as usual, or turned into values for an edit). Unfiltered,
    // its row i is visible row i.
    const RowSource* rowSource() const { return m_source.get(); }
    // The visible rows with their fields' values, as the grid shows them.
    ResultSet visibleRows() const;

    // Writes a field of the row being edited or inserted. Texts longer than
    // the field are cut to its size. Emits fieldChanged when the value differs.
    void setValue(const QString& field, const QVariant& value);
    void setValue(int fieldIndex, const QVariant& value);
    void clearValue(const QString& field) { setValue(field, QVariant()); }

    // --- editing
    void append();
    void edit();
    void post();
    void cancel();
    void deleteRecord();
    // Cancels an edit in progress (used when a screen closes).
    void cancelPending() { if (isEditing()) cancel(); }

    // --- change log
    bool hasChanges() const;
    int changeCount() const;
    // Posts a pending edit, then writes every change in one transaction and
    // merges the log. On failure nothing is written, the log stays and DbError
    // says which row and why.
    void applyUpdates();
    // Writes the log inside a transaction the caller owns (several caches saved
    // together); call mergeChangeLog() after the caller commits.
    void applyUpdates(FbTransaction& transaction);
    void mergeChangeLog();
    void cancelUpdates();
    // Removes every row without logging (an empty cache stays open).
    void emptyDataSet();

    // --- local filter
    void setFilter(const QString& expression);
    QString filter() const { return m_filterText; }
    void setFiltered(bool on);
    bool isFiltered() const { return m_filtered; }

    // --- aggregates: "SUM(FIELD)" or "COUNT(*)"
    void addAggregate(const QString& name, const QString& expression);
    QVariant aggregateValue(const QString& name) const;

Q_SIGNALS:
    void newRecord();
    void afterScroll();
    void afterOpen();
    // Before a post: controls still holding typed text write it now.
    void beforePost();
    void afterPost();
    void stateChanged();
    void fieldChanged(const QString& field, const QVariant& oldValue, const QVariant& newValue);
    // Rows were added, removed or re-read: views rebuild.
    void dataReset();
    // The values of one visible row changed.
    void rowChanged(int row);

private:
    struct CacheRow {
        Row values;
        Row original;
        enum Status { Unchanged, Inserted, Modified, Deleted } status = Unchanged;
        qint64 sequence = 0;
    };

    void buildFields(const QVector<ColumnInfo>& columns, QVector<int>& columnOfField);
    // Reads the query through the provider into the rows (fields rebuilt).
    void loadRows();
    // Lets go of rows read before (a large cache on a pool thread).
    static void releaseRows(QVector<CacheRow>& rows);
    void rebuildView(int keepRowIndex = -1);
    bool passesFilter(int rowIndex) const;
    int requireField(const QString& name) const;
    // The rows held, and a field's value in one of them (by row index, not
    // view position), whether held as values or worked out by a row source.
    int storedRowCount() const;
    QVariant storedAt(int rowIndex, int fieldIndex) const;
    // Turns rows worked out by a source into held values, before an edit.
    void materialize();
    void checkRequired() const;
    QVariant normalize(int fieldIndex, const QVariant& value) const;
    // A value read from the database, typed for the field but never altered.
    QVariant storedValue(int fieldIndex, const QVariant& value) const;
    // True when storedValue() would give `value` back unchanged.
    bool isStoredForm(int fieldIndex, const QVariant& value) const;
    QVector<int> pendingRows() const;
    void writeRows(FbTransaction& transaction, const QVector<int>& rows);
    void setState(State s);
    void scrolled();

    Provider* m_provider = nullptr;
    SqlParams m_params;
    QVector<FieldDef> m_defined;
    QHash<QString, QString> m_captions; // by upper-case field name
    QVector<FieldDef> m_fields;
    QVector<CacheRow> m_rows;
    // A read-only list's rows, when its provider works them out on demand
    // (m_rows is empty then), and the source column of each field.
    std::shared_ptr<const RowSource> m_source;
    QVector<int> m_sourceColumnOf;
    QVector<int> m_view;
    int m_current = -1;
    bool m_eof = false;
    State m_state = State::Inactive;
    Row m_buffer;
    int m_editRow = -1;
    qint64 m_sequence = 0;
    QString m_filterText;
    std::optional<FilterExpression> m_filter;
    bool m_filtered = false;
    QVector<QPair<QString, QString>> m_aggregates;
    // Inserted rows as the database stored them, by row index, until merged.
    QHash<int, Row> m_readBack;
};
