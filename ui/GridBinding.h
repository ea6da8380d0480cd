#pragma once
// Makes a QTableView behave as the data grid of a data source: the model
// over the cache, whole-row single selection, no editing, bold titles, row
// colours kept when selected, and the view's current row following the
// cache's current row both ways (a click moves the cache; a scroll of the
// cache moves the selection). Double-click and keys reach the screen as
// signals. The binding is a child of the view.
//
//   auto* grid = bindGrid(ui->dbGrid, dtsLista, {{"ID", "#"}, {"FANTASIA"}, ...});
//   grid->setRowStyle([this](int row) { return dbGridDrawColumnCell(row); });
//   connect(grid, &GridBinding::doubleClicked, this, &TfrmBasico::dbGridDblClick);

#include "data/DataSource.h"
#include "ui/DataSetTableModel.h"

#include <QObject>
#include <QPointer>
#include <QTableView>

class GridBinding : public QObject {
    Q_OBJECT
public:
    GridBinding(QTableView* view, DataSource* source, const QVector<GridColumn>& columns = {});

    QTableView* view() const { return m_view; }
    DataSetTableModel* model() const { return m_model; }
    ClientDataSet* dataSet() const;

    void setColumns(const QVector<GridColumn>& columns);
    void setRowStyle(DataSetTableModel::RowStyleFn fn) { m_model->setRowStyle(std::move(fn)); }
    void setCellStyle(DataSetTableModel::CellStyleFn fn) { m_model->setCellStyle(std::move(fn)); }
    // Lets the user type into the cells (double-click, F2 or typing starts);
    // see DataSetTableModel::setEditable.
    void setEditable(bool on);

    // Field of the view's current column (the "selected column").
    QString currentField() const;

Q_SIGNALS:
    // On a row; the cache already stands on it.
    void doubleClicked(int row, const QString& field);
    // Enter or Return on the grid (not passed on to the window).
    void enterPressed(int row);
    // Every other key pressed on the grid (Delete, Insert, ...).
    void keyPressed(int key, Qt::KeyboardModifiers modifiers);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void connectDataSet();
    void showCurrentRow();
    void viewRowChanged(const QModelIndex& current);
    void applyColumnLayout();

    QPointer<QTableView> m_view;
    QPointer<DataSource> m_source;
    QPointer<ClientDataSet> m_connected;
    DataSetTableModel* m_model;
    bool m_syncing = false;
};

GridBinding* bindGrid(QTableView* view, DataSource* source, const QVector<GridColumn>& columns = {});

// The grid behaviour alone, for a view over another model: whole-row single
// selection, no editing, no sorting, Tab leaves the grid, compact rows, row
// colours kept when selected, the last column stretched to the view's edge.
void setUpGridView(QTableView* view);

// Sizes each visible column to its heading and to the content of the first
// kGridContentRows rows (at most kGridContentWidthLimit pixels of content),
// never narrower than the width the screen gave it. The grid binding calls it
// whenever its rows are reloaded; the last column then takes what is left.
void fitColumns(QTableView* view);
inline constexpr int kGridContentRows = 200;
inline constexpr int kGridContentWidthLimit = 360;
