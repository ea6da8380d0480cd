#pragma once
// Read-only table model over a cache's visible rows, for a QTableView that
// plays the data grid: one column per listed field (every field when no
// list is given), bold titles, money as " R$ 1.234,50", dates short,
// numbers right-aligned, and per-row or per-cell colours and fonts from a
// callback the screen sets (its "DrawColumnCell" handler).

#include "data/ClientDataSet.h"
#include "ui/RowStyle.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <functional>

// A grid column: {"ID", "#"}, {"FANTASIA"}, GridColumn("VALOR_PAGO", "PAGO").asMoney(),
// GridColumn("ID_PEDIDO").hidden().
struct GridColumn {
    QString field;
    QString title;          // empty: the field's label, else its name
    bool currency = false;  // money even when the field is not marked so
    bool visible = true;
    int width = 0;          // pixels; 0 = as wide as the view makes it

    GridColumn() = default;
    GridColumn(const QString& fieldName, const QString& columnTitle = {}) : field(fieldName), title(columnTitle) {}
    GridColumn(const char* fieldName, const char* columnTitle = nullptr)
        : field(QString::fromUtf8(fieldName)), title(QString::fromUtf8(columnTitle)) {}

    GridColumn asMoney() const { GridColumn c = *this; c.currency = true; return c; }
    GridColumn hidden() const { GridColumn c = *this; c.visible = false; return c; }
    GridColumn withWidth(int pixels) const { GridColumn c = *this; c.width = pixels; return c; }
};

class DataSetTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The raw cached value of a cell.
    static constexpr int ValueRole = Qt::UserRole + 1;

    explicit DataSetTableModel(QObject* parent = nullptr);
    DataSetTableModel(ClientDataSet* dataSet, const QVector<GridColumn>& columns, QObject* parent = nullptr);

    void setDataSet(ClientDataSet* dataSet);
    ClientDataSet* dataSet() const { return m_dataSet; }

    // Columns in display order; an empty list shows every field of the cache.
    void setColumns(const QVector<GridColumn>& columns);
    QVector<GridColumn> columns() const;
    int columnOf(const QString& field) const; // -1 when not shown
    QString fieldAt(int column) const;

    using RowStyleFn = std::function<RowStyle(int row)>;
    using CellStyleFn = std::function<RowStyle(int row, const QString& field)>;
    // Style of every cell of a row; row = the cache's row number.
    void setRowStyle(RowStyleFn fn);
    // Style of one cell (drawn over the row style when both are set).
    void setCellStyle(CellStyleFn fn);
    RowStyle styleAt(int row, int column) const;

    // Cells the user can type into: a changed cell is written to its row of
    // the cache (edit, set, post); a value the cache refuses is reported and
    // the cell keeps the stored value. Off by default.
    void setEditable(bool on) { m_editable = on; }
    bool isEditable() const { return m_editable; }
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct Column {
        GridColumn def;
        int fieldIndex = -1;
        bool numeric = false;
        bool currency = false;
        QString title;
    };

    void rebuild();
    void reset();
    void rowChanged(int row);

    QPointer<ClientDataSet> m_dataSet;
    QVector<GridColumn> m_requested;
    QVector<Column> m_columns; // as the view knows them
    int m_rows = 0;            // as the view knows them
    RowStyleFn m_rowStyle;
    CellStyleFn m_cellStyle;
    bool m_editable = false;
};
