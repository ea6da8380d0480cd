#include "data/ClientDataSet.h"

#include "data/DbError.h"
#include "data/Provider.h"
#include "data/RowSource.h"
#include "data/SqlQuery.h"

#include <QLocale>
#include <algorithm>

namespace {

bool identical(const QVariant& a, const QVariant& b)
{
    if (isNullValue(a) || isNullValue(b))
        return isNullValue(a) == isNullValue(b);
    if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString)
        return a.toString() == b.toString();
    return sameValue(a, b);
}
} // namespace

ClientDataSet::ClientDataSet(QObject* parent) : QObject(parent) {}
ClientDataSet::~ClientDataSet() = default;

void ClientDataSet::defineField(const FieldDef& def)
{
    FieldDef d = def;
    d.name = d.name.toUpper();
    for (auto& f : m_defined)
        if (f.name == d.name) {
            f = d;
            return;
        }
    m_defined.append(d);
}

template <typename F>
static void adjust(QVector<FieldDef>& defined, QVector<FieldDef>& fields, const QString& name, F change)
{
    const QString up = name.toUpper();
    bool found = false;
    for (auto& f : defined)
        if (f.name == up) {
            change(f);
            found = true;
        }
    for (auto& f : fields)
        if (f.name == up)
            change(f);
    if (!found) {
        // Remember the setting for fields that come from the query.
        FieldDef d;
        d.name = up;
        d.local = false;
        d.type = FieldType::Blob; // marker: only the adjusted attribute counts
        change(d);
        defined.append(d);
    }
}

void ClientDataSet::setFieldSize(const QString& field, int size)
{
    adjust(m_defined, m_fields, field, [size](FieldDef& f) { f.size = size; });
}

void ClientDataSet::setDisplayLabel(const QString& field, const QString& label)
{
    adjust(m_defined, m_fields, field, [&label](FieldDef& f) { f.displayLabel = label; });
}

void ClientDataSet::setCurrency(const QString& field, bool currency)
{
    adjust(m_defined, m_fields, field, [currency](FieldDef& f) { f.currency = currency; });
}

void ClientDataSet::setRequired(const QString& field, bool required)
{
    adjust(m_defined, m_fields, field, [required](FieldDef& f) { f.required = required; });
}

void ClientDataSet::buildFields(const QVector<ColumnInfo>& columns, QVector<int>& columnOfField)
{
    m_fields.clear();
    columnOfField.clear();
    const QString table = m_provider ? m_provider->tableName() : QString();
    // Settings-only entries (marked Blob) adjust query fields; full entries are
    // persistent fields that also fix type and size.
    auto settingsFor = [this](const QString& name) -> const FieldDef* {
        for (const auto& d : m_defined)
            if (d.name == name)
                return &d;
        return nullptr;
    };
    bool persistent = false;
    for (const auto& d : m_defined)
        if (d.type != FieldType::Blob)
            persistent = true;

    auto fromColumn = [&](const ColumnInfo& c) {
        FieldDef f;
        f.name = c.name.toUpper();
        f.type = c.type;
        f.size = c.size;
        if (!c.relation.isEmpty() && !c.field.isEmpty() && c.relation.compare(table, Qt::CaseInsensitive) == 0)
            f.origin = c.field;
        f.required = false;
        return f;
    };
    auto merge = [](FieldDef& f, const FieldDef& d) {
        if (d.type != FieldType::Blob)
            f.type = d.type;
        if (d.size > 0)
            f.size = f.size > 0 ? std::min(f.size, d.size) : d.size;
        if (!d.displayLabel.isEmpty())
            f.displayLabel = d.displayLabel;
        f.currency = f.currency || d.currency;
        f.required = f.required || d.required;
    };

    if (!persistent) {
        for (int i = 0; i < columns.size(); ++i) {
            FieldDef f = fromColumn(columns[i]);
            if (const FieldDef* d = settingsFor(f.name))
                merge(f, *d);
            m_fields.append(f);
            columnOfField.append(i);
        }
        return;
    }
    for (const auto& d : m_defined) {
        if (d.type == FieldType::Blob && !d.local) {
            // a setting for a field that the persistent list does not hold
            bool listed = false;
            for (const auto& x : m_defined)
                if (x.name == d.name && x.type != FieldType::Blob)
                    listed = true;
            if (!listed)
                continue;
        }
        int col = -1;
        for (int i = 0; i < columns.size(); ++i)
            if (columns[i].name.compare(d.name, Qt::CaseInsensitive) == 0)
                col = i;
        FieldDef f;
        if (col >= 0 && !d.local) {
            f = fromColumn(columns[col]);
            // Text kept at the narrower of the cache's and the column's width.
            const int dbSize = f.size;
            f.type = d.type;
            f.size = d.size > 0 && dbSize > 0 ? std::min(d.size, dbSize) : (d.size > 0 ? d.size : dbSize);
            f.displayLabel = d.displayLabel;
            f.currency = d.currency;
            f.required = d.required;
        } else {
            f = d;
            f.origin.clear();
            f.local = true;
            col = -1;
        }
        m_fields.append(f);
        columnOfField.append(col);
    }
}

void ClientDataSet::setFieldCaption(const QString& field, const QString& caption)
{
    if (!caption.trimmed().isEmpty())
        m_captions.insert(field.toUpper(), caption.trimmed());
}

QString ClientDataSet::fieldCaption(const QString& field) const
{
    const QString caption = m_captions.value(field.toUpper());
    if (!caption.isEmpty())
        return caption;
    const int i = fieldIndex(field);
    if (i >= 0 && !m_fields[i].displayLabel.isEmpty())
        return m_fields[i].displayLabel;
    QString words = field;
    return words.replace(QLatin1Char('_'), QLatin1Char(' '));
}

int ClientDataSet::fieldIndex(const QString& name) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int ClientDataSet::requireField(const QString& name) const
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw DbError(QStringLiteral("Campo '%1' não encontrado.").arg(name));
    return i;
}

void ClientDataSet::setState(State s)
{
    if (m_state == s)
        return;
    m_state = s;
    Q_EMIT stateChanged();
}

void ClientDataSet::open()
{
    if (isActive())
        return;
    if (!m_provider)
        throw DbError(QStringLiteral("O conjunto de dados não tem provedor de dados."));
    loadRows();
    m_buffer.clear();
    m_editRow = -1;
    setState(State::Browse);
    rebuildView();
    m_current = m_view.isEmpty() ? -1 : 0;
    m_eof = false;
    Q_EMIT dataReset();
    Q_EMIT afterOpen();
    Q_EMIT afterScroll();
}

void ClientDataSet::createDataSet()
{
    close();
    m_fields.clear();
    for (const auto& d : m_defined)
        if (d.type != FieldType::Blob || d.local) {
            FieldDef f = d;
            f.origin.clear();
            m_fields.append(f);
        }
    setState(State::Browse);
    rebuildView();
    m_current = -1;
    Q_EMIT dataReset();
    Q_EMIT afterOpen();
}

void ClientDataSet::close()
{
    if (!isActive())
        return;
    releaseRows(m_rows);
    m_source.reset();
    m_view.clear();
    m_buffer.clear();
    m_editRow = -1;
    m_current = -1;
    setState(State::Inactive);
    Q_EMIT dataReset();
}

void ClientDataSet::refresh()
{
    if (!isActive()) {
        open();
        return;
    }
    if (isEditing() || hasChanges())
        throw DbError(QStringLiteral("Há alterações não gravadas; grave ou cancele antes de recarregar."));
    const int keep = m_current;
    loadRows();
    rebuildView();
    m_current = m_view.isEmpty() ? -1 : std::clamp(keep, 0, int(m_view.size()) - 1);
    m_eof = false;
    Q_EMIT dataReset();
    Q_EMIT afterScroll();
}

bool ClientDataSet::passesFilter(int rowIndex) const
{
    if (!m_filtered || !m_filter)
        return true;
    return m_filter->matches([&](const QString& name) {
        return storedAt(rowIndex, requireField(name));
    });
}

void ClientDataSet::rebuildView(int keepRowIndex)
{
    m_view.clear();
    const int n = storedRowCount();
    m_view.reserve(n);
    for (int i = 0; i < n; ++i) {
        if (!m_source && m_rows[i].status == CacheRow::Deleted)
            continue;
        if (i == keepRowIndex || passesFilter(i))
            m_view.append(i);
    }
}

void ClientDataSet::scrolled()
{
    Q_EMIT afterScroll();
}

void ClientDataSet::setRecNo(int row)
{
    if (!isActive())
        return;
    if (isEditing())
        post();
    m_eof = false;
    if (m_view.isEmpty()) {
        m_current = -1;
        return;
    }
    row = std::clamp(row, 0, int(m_view.size()) - 1);
    if (row == m_current)
        return;
    m_current = row;
    scrolled();
}

void ClientDataSet::next()
{
    if (m_current + 1 < m_view.size())
        setRecNo(m_current + 1);
    else
        m_eof = true;
}

void ClientDataSet::prior()
{
    if (m_current > 0)
        setRecNo(m_current - 1);
}

bool ClientDataSet::locate(const QString& field, const QVariant& value)
{
    const int f = requireField(field);
    for (int i = 0; i < m_view.size(); ++i) {
        const QVariant v = storedAt(m_view[i], f);
        if (sameValue(v, value) && isNullValue(v) == isNullValue(value)) {
            setRecNo(i);
            return true;
        }
    }
    return false;
}

QVariant ClientDataSet::value(int fieldIndex) const
{
    if (fieldIndex < 0 || fieldIndex >= m_fields.size())
        return {};
    if (isEditing())
        return m_buffer.value(fieldIndex);
    if (m_current < 0 || m_current >= m_view.size())
        return {};
    return storedAt(m_view[m_current], fieldIndex);
}

QVariant ClientDataSet::value(const QString& field) const
{
    return value(requireField(field));
}

QString ClientDataSet::asString(const QString& field) const
{
    return valueToText(value(field));
}

qint64 ClientDataSet::asInteger(const QString& field) const
{
    return variantToInteger(value(field));
}

Decimal ClientDataSet::asDecimal(const QString& field) const
{
    return variantToDecimal(value(field));
}

QDate ClientDataSet::asDate(const QString& field) const
{
    return variantToDate(value(field));
}

bool ClientDataSet::isNull(const QString& field) const
{
    return isNullValue(value(field));
}

QVariant ClientDataSet::oldValue(const QString& field) const
{
    const int f = requireField(field);
    const int rowIndex = isEditing() ? m_editRow : (m_current >= 0 && m_current < m_view.size() ? m_view[m_current] : -1);
    if (rowIndex < 0 || rowIndex >= storedRowCount())
        return {};
    if (m_source) // read-only rows never change
        return storedAt(rowIndex, f);
    return m_rows[rowIndex].original.value(f);
}

QVariant ClientDataSet::rowValue(int row, int fieldIndex) const
{
    if (row < 0 || row >= m_view.size() || fieldIndex < 0 || fieldIndex >= m_fields.size())
        return {};
    if (isEditing() && m_view[row] == m_editRow)
        return m_buffer.value(fieldIndex);
    return storedAt(m_view[row], fieldIndex);
}

QVariant ClientDataSet::rowValue(int row, const QString& field) const
{
    return rowValue(row, requireField(field));
}

ResultSet ClientDataSet::visibleRows() const
{
    ResultSet out;
    for (const FieldDef& f : m_fields) {
        ColumnInfo c;
        c.name = f.name;
        c.type = f.type;
        c.size = f.size;
        out.columns.append(c);
    }
    out.rows.reserve(m_view.size());
    for (int row = 0; row < m_view.size(); ++row) {
        Row r(m_fields.size());
        for (int f = 0; f < m_fields.size(); ++f)
            r[f] = rowValue(row, f);
        out.rows.append(std::move(r));
    }
    return out;
}

QVariant ClientDataSet::normalize(int fieldIndex, const QVariant& v) const
{
    if (isNullValue(v))
        return {};
    const FieldDef& f = m_fields[fieldIndex];
    const int tid = v.typeId();
    auto invalid = [&](const QString& text) {
        return DbError(QStringLiteral("'%1' não é um valor válido para o campo %2.").arg(text, fieldCaption(f.name)));
    };
    switch (f.type) {
    case FieldType::String:
    case FieldType::FixedString: {
        QString s = tid == qMetaTypeId<Decimal>() ? v.value<Decimal>().toPlainString() : v.toString();
        if (s.isEmpty())
            return {};
        if (f.size > 0 && s.size() > f.size)
            s.truncate(f.size);
        return s;
    }
    case FieldType::Integer:
    case FieldType::BigInt: {
        if (tid == qMetaTypeId<Decimal>())
            return f.type == FieldType::Integer ? QVariant(int(v.value<Decimal>().cents() / 100))
                                                : QVariant(qlonglong(v.value<Decimal>().cents() / 100));
        if (tid == QMetaType::QString) {
            const QString t = v.toString().trimmed();
            if (t.isEmpty())
                return {};
            bool ok = false;
            const qlonglong n = t.toLongLong(&ok);
            if (!ok)
                throw invalid(t);
            return f.type == FieldType::Integer ? QVariant(int(n)) : QVariant(n);
        }
        return f.type == FieldType::Integer ? QVariant(v.toInt()) : QVariant(v.toLongLong());
    }
    case FieldType::Decimal: {
        if (tid == qMetaTypeId<Decimal>())
            return v;
        if (tid == QMetaType::QString) {
            const QString t = v.toString().trimmed();
            if (t.isEmpty())
                return {};
            auto d = Decimal::parse(t, QLocale());
            if (!d)
                d = Decimal::parse(t);
            if (!d)
                throw invalid(t);
            return QVariant::fromValue(*d);
        }
        if (tid == QMetaType::Double)
            return QVariant::fromValue(Decimal::fromDouble(v.toDouble()));
        return QVariant::fromValue(Decimal::fromInt(v.toLongLong()));
    }
    case FieldType::Float:
        if (tid == qMetaTypeId<Decimal>())
            return v.value<Decimal>().toDouble();
        return v.toDouble();
    case FieldType::Date: {
        if (tid == QMetaType::QDate)
            return v;
        if (tid == QMetaType::QDateTime)
            return v.toDateTime().date();
        const QString t = v.toString().trimmed();
        if (t.isEmpty())
            return {};
        QDate d = QLocale().toDate(t, QLocale::ShortFormat);
        if (!d.isValid())
            d = QDate::fromString(t, Qt::ISODate);
        if (!d.isValid())
            throw invalid(t);
        return d;
    }
    case FieldType::Time: {
        if (tid == QMetaType::QTime)
            return v;
        if (tid == QMetaType::QDateTime)
            return v.toDateTime().time();
        const QString t = v.toString().trimmed();
        QTime tm = QTime::fromString(t, QStringLiteral("HH:mm:ss"));
        if (!tm.isValid())
            tm = QTime::fromString(t, QStringLiteral("HH:mm"));
        if (!tm.isValid())
            throw invalid(t);
        return tm;
    }
    case FieldType::DateTime:
        if (tid == QMetaType::QDate)
            return QDateTime(v.toDate(), QTime(0, 0));
        return v.toDateTime();
    case FieldType::Boolean: return v.toBool();
    case FieldType::Blob: return v.toString();
    }
    return v;
}

bool ClientDataSet::isStoredForm(int fieldIndex, const QVariant& v) const
{
    if (!v.isValid())
        return true;
    const int tid = v.typeId();
    switch (m_fields[fieldIndex].type) {
    case FieldType::String:
    case FieldType::FixedString:
    case FieldType::Blob: return tid == QMetaType::QString;
    default: break;
    }
    if (v.isNull())
        return false;
    switch (m_fields[fieldIndex].type) {
    case FieldType::Integer: return tid == QMetaType::Int;
    case FieldType::BigInt: return tid == QMetaType::LongLong;
    case FieldType::Decimal: return tid == qMetaTypeId<Decimal>();
    case FieldType::Float: return tid == QMetaType::Double;
    case FieldType::Date: return tid == QMetaType::QDate;
    case FieldType::Time: return tid == QMetaType::QTime;
    case FieldType::DateTime: return tid == QMetaType::QDateTime;
    case FieldType::Boolean: return tid == QMetaType::Bool;
    default: return false;
    }
}

QVariant ClientDataSet::storedValue(int fieldIndex, const QVariant& v) const
{
    // Text is kept exactly as stored: an empty string is no null, and a value
    // wider than the screen's field is not cut. Writing back finds the row by
    // these values, so altering them here would lose the row.
    const FieldType type = m_fields[fieldIndex].type;
    if ((type == FieldType::String || type == FieldType::FixedString || type == FieldType::Blob)
        && v.typeId() == QMetaType::QString)
        return v;
    return normalize(fieldIndex, v);
}

void ClientDataSet::setValue(int fieldIndex, const QVariant& value)
{
    if (!isEditing())
        throw DbError(QStringLiteral("O registro não está em modo de edição ou inclusão."));
    if (fieldIndex < 0 || fieldIndex >= m_fields.size())
        throw DbError(QStringLiteral("Campo inexistente."));
    const QVariant v = normalize(fieldIndex, value);
    const QVariant old = m_buffer[fieldIndex];
    if (identical(old, v))
        return;
    // An empty control over a stored empty text changes nothing.
    if (isNullValue(v) && old.typeId() == QMetaType::QString && old.toString().isEmpty())
        return;
    m_buffer[fieldIndex] = v;
    Q_EMIT rowChanged(m_current);
    Q_EMIT fieldChanged(m_fields[fieldIndex].name, old, v);
}

void ClientDataSet::setValue(const QString& field, const QVariant& value)
{
    setValue(requireField(field), value);
}

void ClientDataSet::append()
{
    if (!isActive())
        throw DbError(QStringLiteral("O conjunto de dados está fechado."));
    if (isEditing())
        post();
    materialize();
    CacheRow row;
    row.values.resize(m_fields.size());
    row.original = row.values;
    row.status = CacheRow::Inserted;
    m_rows.append(row);
    m_editRow = int(m_rows.size()) - 1;
    m_buffer = row.values;
    m_view.append(m_editRow);
    m_current = int(m_view.size()) - 1;
    m_eof = false;
    setState(State::Insert);
    Q_EMIT dataReset();
    Q_EMIT newRecord();
    Q_EMIT afterScroll();
}

void ClientDataSet::edit()
{
    if (isEditing())
        return;
    if (!isActive())
        throw DbError(QStringLiteral("O conjunto de dados está fechado."));
    if (m_current < 0 || m_current >= m_view.size())
        throw DbError(QStringLiteral("Não há registro para editar."));
    materialize();
    m_editRow = m_view[m_current];
    m_buffer = m_rows[m_editRow].values;
    setState(State::Edit);
}

void ClientDataSet::checkRequired() const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].required && isNullValue(m_buffer.value(i)))
            throw DbError(QStringLiteral("O campo '%1' precisa ser preenchido.").arg(fieldCaption(m_fields[i].name)));
}

void ClientDataSet::post()
{
    if (!isEditing())
        return;
    Q_EMIT beforePost();
    if (!isEditing())
        return;
    checkRequired();
    CacheRow& row = m_rows[m_editRow];
    row.values = m_buffer;
    if (m_state == State::Edit && row.status == CacheRow::Unchanged) {
        bool changed = false;
        for (int i = 0; i < row.values.size(); ++i)
            if (!identical(row.values[i], row.original[i]))
                changed = true;
        if (changed)
            row.status = CacheRow::Modified;
    }
    row.sequence = ++m_sequence;
    const int kept = m_editRow;
    m_buffer.clear();
    m_editRow = -1;
    setState(State::Browse);
    rebuildView();
    const int pos = m_view.indexOf(kept);
    m_current = pos >= 0 ? pos : (m_view.isEmpty() ? -1 : std::min<int>(m_current, m_view.size() - 1));
    Q_EMIT dataReset();
    Q_EMIT afterPost();
    if (pos < 0) // the posted row left the filtered view: another row is current
        scrolled();
}

void ClientDataSet::cancel()
{
    if (!isEditing())
        return;
    const bool inserting = m_state == State::Insert;
    const int rowIndex = m_editRow;
    m_buffer.clear();
    m_editRow = -1;
    setState(State::Browse);
    if (inserting) {
        m_readBack.clear();
        m_rows.remove(rowIndex);
        rebuildView();
        m_current = m_view.isEmpty() ? -1 : std::min<int>(m_current, m_view.size() - 1);
        Q_EMIT dataReset();
        Q_EMIT afterScroll();
    } else {
        Q_EMIT rowChanged(m_current);
    }
}

void ClientDataSet::deleteRecord()
{
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    if (m_state == State::Edit)
        cancel();
    if (m_current < 0 || m_current >= m_view.size())
        throw DbError(QStringLiteral("Não há registro para excluir."));
    materialize();
    const int rowIndex = m_view[m_current];
    if (m_rows[rowIndex].status == CacheRow::Inserted) {
        m_rows.remove(rowIndex);
    } else {
        m_rows[rowIndex].status = CacheRow::Deleted;
        m_rows[rowIndex].values = m_rows[rowIndex].original;
        m_rows[rowIndex].sequence = ++m_sequence;
    }
    rebuildView();
    m_current = m_view.isEmpty() ? -1 : std::min<int>(m_current, m_view.size() - 1);
    Q_EMIT dataReset();
    Q_EMIT afterScroll();
}

void ClientDataSet::emptyDataSet()
{
    cancelPending();
    m_readBack.clear();
    m_rows.clear();
    m_source.reset();
    m_view.clear();
    m_current = -1;
    Q_EMIT dataReset();
    Q_EMIT afterScroll();
}

void ClientDataSet::setFilter(const QString& expression)
{
    std::optional<FilterExpression> parsed;
    if (!expression.trimmed().isEmpty()) {
        parsed.emplace(expression);
        if (!m_fields.isEmpty())
            for (const QString& name : parsed->fieldNames())
                requireField(name);
    }
    m_filterText = expression;
    m_filter = std::move(parsed);
    if (m_filtered && isActive()) {
        cancelPending();
        rebuildView();
        m_current = m_view.isEmpty() ? -1 : 0;
        Q_EMIT dataReset();
        Q_EMIT afterScroll();
    }
}

void ClientDataSet::setFiltered(bool on)
{
    if (m_filtered == on)
        return;
    m_filtered = on;
    if (!isActive())
        return;
    cancelPending();
    rebuildView();
    m_current = m_view.isEmpty() ? -1 : 0;
    Q_EMIT dataReset();
    Q_EMIT afterScroll();
}

void ClientDataSet::addAggregate(const QString& name, const QString& expression)
{
    m_aggregates.append({name.toUpper(), expression.trimmed().toUpper()});
}

QVariant ClientDataSet::aggregateValue(const QString& name) const
{
    for (const auto& a : m_aggregates) {
        if (a.first != name.toUpper())
            continue;
        const QString& e = a.second;
        if (e == QLatin1String("COUNT(*)"))
            return int(m_view.size());
        const int open = e.indexOf(QLatin1Char('('));
        const int close = e.lastIndexOf(QLatin1Char(')'));
        if (open < 0 || close < open)
            throw DbError(QStringLiteral("Agregado inválido: %1").arg(e));
        const QString fn = e.left(open).trimmed();
        const int f = requireField(e.mid(open + 1, close - open - 1).trimmed());
        QVariant result;
        for (int row = 0; row < m_view.size(); ++row) {
            const QVariant v = rowValue(row, f);
            if (isNullValue(v))
                continue;
            const Decimal d = variantToDecimal(v);
            if (!result.isValid()) {
                result = QVariant::fromValue(d);
                continue;
            }
            const Decimal acc = result.value<Decimal>();
            if (fn == QLatin1String("SUM"))
                result = QVariant::fromValue(acc + d);
            else if (fn == QLatin1String("MAX"))
                result = QVariant::fromValue(std::max(acc, d));
            else if (fn == QLatin1String("MIN"))
                result = QVariant::fromValue(std::min(acc, d));
            else
                throw DbError(QStringLiteral("Agregado não suportado: %1").arg(e));
        }
        return result;
    }
    throw DbError(QStringLiteral("Agregado '%1' não encontrado.").arg(name));
}
