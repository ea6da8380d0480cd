#include "ui/DataSetTableModel.h"

#include "data/ClientDataSet.h"
#include "ui/DisplayFormat.h"
#include "ui/MessageService.h"

#include <QBrush>
#include <QFont>

DataSetTableModel::DataSetTableModel(QObject* parent) : QAbstractTableModel(parent) {}

DataSetTableModel::DataSetTableModel(ClientDataSet* dataSet, const QVector<GridColumn>& columns, QObject* parent)
    : QAbstractTableModel(parent)
{
    m_requested = columns;
    setDataSet(dataSet);
}

void DataSetTableModel::setDataSet(ClientDataSet* dataSet)
{
    if (m_dataSet)
        disconnect(m_dataSet, nullptr, this, nullptr);
    m_dataSet = dataSet;
    if (m_dataSet) {
        connect(m_dataSet, &ClientDataSet::dataReset, this, &DataSetTableModel::reset);
        connect(m_dataSet, &ClientDataSet::rowChanged, this, &DataSetTableModel::rowChanged);
        // Entering or leaving edit mode shows the edit buffer or the row.
        connect(m_dataSet, &ClientDataSet::stateChanged, this, [this] {
            if (m_dataSet)
                rowChanged(m_dataSet->recNo());
        });
        connect(m_dataSet, &QObject::destroyed, this, &DataSetTableModel::reset);
    }
    reset();
}

void DataSetTableModel::setColumns(const QVector<GridColumn>& columns)
{
    m_requested = columns;
    reset();
}

QVector<GridColumn> DataSetTableModel::columns() const
{
    QVector<GridColumn> out;
    for (const Column& c : m_columns)
        out.append(c.def);
    return out;
}

int DataSetTableModel::columnOf(const QString& field) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].def.field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString DataSetTableModel::fieldAt(int column) const
{
    return column >= 0 && column < m_columns.size() ? m_columns[column].def.field : QString();
}

void DataSetTableModel::setRowStyle(RowStyleFn fn)
{
    m_rowStyle = std::move(fn);
    if (m_rows > 0 && !m_columns.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(m_rows - 1, int(m_columns.size()) - 1));
}

void DataSetTableModel::setCellStyle(CellStyleFn fn)
{
    m_cellStyle = std::move(fn);
    if (m_rows > 0 && !m_columns.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(m_rows - 1, int(m_columns.size()) - 1));
}

void DataSetTableModel::rebuild()
{
    m_columns.clear();
    m_rows = 0;
    const ClientDataSet* ds = m_dataSet;
    QVector<GridColumn> wanted = m_requested;
    if (wanted.isEmpty() && ds)
        for (const FieldDef& f : ds->fields())
            wanted.append(GridColumn(f.name));
    for (const GridColumn& g : wanted) {
        Column c;
        c.def = g;
        c.def.field = g.field.toUpper();
        c.fieldIndex = ds ? ds->fieldIndex(g.field) : -1;
        const FieldDef* f = c.fieldIndex >= 0 ? &ds->fieldDef(c.fieldIndex) : nullptr;
        c.numeric = f
                    && (f->type == FieldType::Integer || f->type == FieldType::BigInt || f->type == FieldType::Decimal
                        || f->type == FieldType::Float);
        c.currency = g.currency || (f && f->currency);
        c.title = !g.title.isEmpty() ? g.title : (f && !f->displayLabel.isEmpty() ? f->displayLabel : c.def.field);
        m_columns.append(c);
    }
    if (ds && ds->isActive())
        m_rows = ds->rowCount();
}

void DataSetTableModel::reset()
{
    beginResetModel();
    rebuild();
    endResetModel();
}

void DataSetTableModel::rowChanged(int row)
{
    if (row < 0 || row >= m_rows || m_columns.isEmpty())
        return;
    Q_EMIT dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1));
}

int DataSetTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int DataSetTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

RowStyle DataSetTableModel::styleAt(int row, int column) const
{
    RowStyle s;
    if (m_rowStyle)
        s = m_rowStyle(row);
    if (m_cellStyle && column >= 0 && column < m_columns.size())
        s = s.overlaid(m_cellStyle(row, m_columns[column].def.field));
    return s;
}

QVariant DataSetTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.model() != this || index.row() >= m_rows || index.column() >= m_columns.size()
        || !m_dataSet)
        return {};
    const Column& c = m_columns[index.column()];
    switch (role) {
    case Qt::DisplayRole:
        return valueDisplayText(m_dataSet->rowValue(index.row(), c.fieldIndex), c.currency);
    case Qt::EditRole: return valueDisplayText(m_dataSet->rowValue(index.row(), c.fieldIndex), false);
    case ValueRole: return m_dataSet->rowValue(index.row(), c.fieldIndex);
    case Qt::TextAlignmentRole:
        return int((c.numeric ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    case Qt::BackgroundRole: {
        const RowStyle s = styleAt(index.row(), index.column());
        return s.background ? QVariant(QBrush(*s.background)) : QVariant();
    }
    case Qt::ForegroundRole: {
        const RowStyle s = styleAt(index.row(), index.column());
        return s.foreground ? QVariant(QBrush(*s.foreground)) : QVariant();
    }
    case Qt::FontRole: {
        const RowStyle s = styleAt(index.row(), index.column());
        if (!s.bold && !s.strikeOut)
            return {};
        QFont f;
        // Only the attributes set here override the view's font.
        if (s.bold)
            f.setBold(true);
        if (s.strikeOut)
            f.setStrikeOut(true);
        return f;
    }
    default: return {};
    }
}

QVariant DataSetTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return {};
    switch (role) {
    case Qt::DisplayRole: return m_columns[section].title;
    case Qt::FontRole: {
        QFont f;
        f.setBold(true);
        return f;
    }
    case Qt::TextAlignmentRole: return int(Qt::AlignLeft | Qt::AlignVCenter);
    default: return {};
    }
}

Qt::ItemFlags DataSetTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    return m_editable ? flags | Qt::ItemIsEditable : flags;
}

bool DataSetTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!m_editable || role != Qt::EditRole || !index.isValid() || index.row() >= m_rows
        || index.column() >= m_columns.size() || !m_dataSet)
        return false;
    const int field = m_columns[index.column()].fieldIndex;
    const QVariant before = m_dataSet->rowValue(index.row(), field);
    try {
        m_dataSet->setRecNo(index.row());
        const bool editing = m_dataSet->isEditing();
        m_dataSet->edit();
        m_dataSet->setValue(field, value);
        const QVariant after = m_dataSet->value(field);
        if (before.isNull() == after.isNull() && (before.isNull() || sameValue(before, after))) {
            // Left as it was.
            if (!editing)
                m_dataSet->cancel();
            return false;
        }
        m_dataSet->post();
    } catch (const std::exception& e) {
        m_dataSet->cancelPending();
        Msg::reportError(e);
        return false;
    }
    return true;
}
