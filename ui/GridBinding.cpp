#include "ui/GridBinding.h"

#include "data/ClientDataSet.h"
#include "data/DataSource.h"
#include "ui/MessageService.h"
#include "ui/StyledRowDelegate.h"

#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QTableView>

#include <algorithm>

void setUpGridView(QTableView* view)
{
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSortingEnabled(false);
    view->setTabKeyNavigation(false);
    view->setWordWrap(false);
    view->verticalHeader()->hide();
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    view->horizontalHeader()->setHighlightSections(false);
    view->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    view->setItemDelegate(new StyledRowDelegate(view));
    // The last column takes whatever width the others leave; the content
    // widths are read from a bounded number of rows, however long the list.
    view->horizontalHeader()->setStretchLastSection(true);
    view->verticalHeader()->setResizeContentsPrecision(kGridContentRows);
}

GridBinding* bindGrid(QTableView* view, DataSource* source, const QVector<GridColumn>& columns)
{
    if (!view)
        return nullptr;
    delete view->findChild<GridBinding*>(QString(), Qt::FindDirectChildrenOnly);
    return new GridBinding(view, source, columns);
}

GridBinding::GridBinding(QTableView* view, DataSource* source, const QVector<GridColumn>& columns)
    : QObject(view), m_view(view), m_source(source), m_model(new DataSetTableModel(this))
{
    setUpGridView(view);
    m_model->setColumns(columns);
    view->setModel(m_model);
    connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { viewRowChanged(current); });
    // After the view has taken in the reset (it connected first).
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        applyColumnLayout();
        showCurrentRow();
    });
    connect(view, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            Q_EMIT doubleClicked(index.row(), m_model->fieldAt(index.column()));
    });
    view->installEventFilter(this);
    // A window maximized after its rows were loaded: the columns fit again.
    view->viewport()->installEventFilter(this);
    if (m_source)
        connect(m_source, &DataSource::dataSetChanged, this, &GridBinding::connectDataSet);
    connectDataSet();
}

ClientDataSet* GridBinding::dataSet() const
{
    return m_source ? m_source->dataSet() : nullptr;
}

void GridBinding::connectDataSet()
{
    if (m_connected)
        disconnect(m_connected, nullptr, this, nullptr);
    m_connected = dataSet();
    if (m_connected)
        connect(m_connected, &ClientDataSet::afterScroll, this, &GridBinding::showCurrentRow);
    m_model->setDataSet(m_connected);
}

void GridBinding::setColumns(const QVector<GridColumn>& columns)
{
    m_model->setColumns(columns);
}

void GridBinding::setEditable(bool on)
{
    m_model->setEditable(on);
    if (m_view)
        m_view->setEditTriggers(on ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                         | QAbstractItemView::AnyKeyPressed
                                   : QAbstractItemView::NoEditTriggers);
}

QString GridBinding::currentField() const
{
    return m_view ? m_model->fieldAt(m_view->currentIndex().column()) : QString();
}

void GridBinding::applyColumnLayout()
{
    if (!m_view)
        return;
    const QVector<GridColumn> cols = m_model->columns();
    for (int i = 0; i < cols.size(); ++i)
        m_view->setColumnHidden(i, !cols[i].visible);
    fitColumns(m_view);
}

void fitColumns(QTableView* view)
{
    QHeaderView* header = view->horizontalHeader();
    const QAbstractItemModel* model = view->model();
    if (!model)
        return;
    const auto* dataSetModel = qobject_cast<const DataSetTableModel*>(model);
    QVector<int> full(model->columnCount(), 0);
    int total = 0;
    for (int i = 0; i < model->columnCount(); ++i) {
        if (view->isColumnHidden(i))
            continue;
        const int designed = dataSetModel && i < dataSetModel->columns().size() ? dataSetModel->columns()[i].width : 0;
        // The heading always fits; the content of the first rows too, up to
        // a limit that keeps one long text from pushing the rest away.
        const int content = static_cast<const QAbstractItemView*>(view)->sizeHintForColumn(i);
        const int width = std::max({designed, header->sectionSizeHint(i), std::min(content, kGridContentWidthLimit)});
        full[i] = std::max(width, content);
        view->setColumnWidth(i, width);
        total += width;
    }
    // Too wide for the view: the columns wider than their heading (and than
    // the screen's width) give up their excess in proportion, when that
    // brings the last columns in sight; long texts are cut rather than whole
    // columns. Otherwise the grid scrolls sideways.
    const int available = view->viewport()->width();
    if (total > available && available > 0) {
        QVector<int> slack(full.size(), 0);
        int totalSlack = 0;
        for (int i = 0; i < full.size(); ++i) {
            if (view->isColumnHidden(i))
                continue;
            const int designed = dataSetModel && i < dataSetModel->columns().size() ? dataSetModel->columns()[i].width : 0;
            slack[i] = std::max(0, view->columnWidth(i) - std::max(designed, header->sectionSizeHint(i)));
            totalSlack += slack[i];
        }
        // Cut only where that brings every column in sight.
        const int excess = total - available;
        if (excess > totalSlack)
            return;
        for (int i = 0; i < full.size() && totalSlack > 0; ++i)
            if (slack[i] > 0)
                view->setColumnWidth(i, view->columnWidth(i) - int((qint64(slack[i]) * excess + totalSlack - 1) / totalSlack));
        return;
    }
    // Room left over goes first to the texts the limit cut, in column order.
    int room = available - total;
    for (int i = 0; i < full.size() && room > 0; ++i) {
        const int more = std::min(room, full[i] - view->columnWidth(i));
        if (more > 0 && !view->isColumnHidden(i)) {
            view->setColumnWidth(i, view->columnWidth(i) + more);
            room -= more;
        }
    }
}

void GridBinding::showCurrentRow()
{
    if (!m_view)
        return;
    QScopedValueRollback<bool> syncing(m_syncing, true);
    QItemSelectionModel* sel = m_view->selectionModel();
    const ClientDataSet* ds = m_connected;
    const int row = ds && ds->isActive() ? ds->recNo() : -1;
    if (row < 0 || row >= m_model->rowCount()) {
        sel->clear();
        return;
    }
    int column = m_view->currentIndex().isValid() ? m_view->currentIndex().column() : 0;
    while (column < m_model->columnCount() - 1 && m_view->isColumnHidden(column))
        ++column;
    const QModelIndex index = m_model->index(row, column);
    if (!index.isValid())
        return;
    sel->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_view->scrollTo(index);
}

void GridBinding::viewRowChanged(const QModelIndex& current)
{
    ClientDataSet* ds = m_connected;
    if (m_syncing || !current.isValid() || !ds || !ds->isActive() || current.row() == ds->recNo())
        return;
    try {
        ds->setRecNo(current.row());
    } catch (const std::exception& e) {
        // Leaving a row whose edit cannot be posted: stay on it.
        Msg::reportError(e, m_view ? m_view->window() : nullptr);
    }
    showCurrentRow();
}

bool GridBinding::eventFilter(QObject* watched, QEvent* event)
{
    if (m_view && watched == m_view->viewport()) {
        if (event->type() == QEvent::Resize
            && static_cast<QResizeEvent*>(event)->oldSize().width() != static_cast<QResizeEvent*>(event)->size().width())
            fitColumns(m_view);
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        const ClientDataSet* ds = m_connected;
        Q_EMIT enterPressed(ds && ds->isActive() ? ds->recNo() : -1);
        return true;
    }
    Q_EMIT keyPressed(key->key(), key->modifiers());
    return false;
}
