#include "tests/support/GuiDriver.h"

#include "ui/DataSetTableModel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPixmap>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QtTest>

namespace gui {

void focusOut(QWidget* w)
{
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &out);
}

void retype(QLineEdit* e, const QString& text)
{
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    e->home(false);
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, e, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

void typeAndLeave(QLineEdit* e, const QString& text)
{
    retype(e, text);
    focusOut(e);
}

void enterText(QLineEdit* e, const QString& text)
{
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(e, &in);
    e->selectAll();
    QTest::keyClicks(e, text);
}

void enterTextAndLeave(QLineEdit* e, const QString& text)
{
    enterText(e, text);
    focusOut(e);
}

void click(QAbstractButton* b)
{
    QTest::mouseClick(b, Qt::LeftButton);
}

void clickTab(QWidget* form, const char* pageName)
{
    QTabWidget* tabs = child<QTabWidget>(form, "pgControl");
    const int index = tabs->indexOf(child<QWidget>(form, pageName));
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(index).center());
}

bool tabVisible(QWidget* form, const char* pageName)
{
    QTabWidget* tabs = child<QTabWidget>(form, "pgControl");
    return tabs->isTabVisible(tabs->indexOf(child<QWidget>(form, pageName)));
}

void doubleClickCell(QTableView* view, const QModelIndex& index)
{
    const QPoint at = view->visualRect(index).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
}

void doubleClickRow(QWidget* form, const char* grid, int row)
{
    QTableView* view = child<QTableView>(form, grid);
    const QModelIndex index = view->model()->index(row, 1);
    view->scrollTo(index);
    doubleClickCell(view, index);
}

DataSetTableModel* gridModel(const QWidget* form, const char* grid)
{
    return qobject_cast<DataSetTableModel*>(child<QTableView>(form, grid)->model());
}

int gridRowOf(const QWidget* form, const char* grid, const QVariant& id, const char* field)
{
    DataSetTableModel* m = gridModel(form, grid);
    const int col = m->columnOf(QString::fromLatin1(field));
    for (int r = 0; r < m->rowCount(); ++r)
        if (m->data(m->index(r, col), DataSetTableModel::ValueRole) == id)
            return r;
    return -1;
}

QList<int> gridIds(const QWidget* form, const char* grid, const char* field)
{
    DataSetTableModel* m = gridModel(form, grid);
    const int col = m->columnOf(QString::fromLatin1(field));
    QList<int> ids;
    for (int r = 0; r < m->rowCount(); ++r)
        ids << m->data(m->index(r, col), DataSetTableModel::ValueRole).toInt();
    return ids;
}

int withModal(const std::function<int()>& open, const std::function<void(QWidget*)>& action)
{
    QTimer::singleShot(0, [action] {
        QWidget* modal = QApplication::activeModalWidget();
        QVERIFY(modal);
        action(modal);
        if (modal->isVisible())
            QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection);
    });
    return open();
}

void capture(QWidget* window, const QString& name)
{
    const QString folder = qEnvironmentVariable("LUMERIO_CAPTURAS");
    if (!folder.isEmpty())
        window->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

} // namespace gui
