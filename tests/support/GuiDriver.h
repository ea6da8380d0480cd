#pragma once
// Driving the screens' widgets as a person would, for the screen tests:
// finding a control by object name, clicking buttons, tabs and grid rows,
// typing into boxes and leaving them.

#include <QList>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <functional>

class QAbstractButton;
class QLineEdit;
class QModelIndex;
class QTableView;
class DataSetTableModel;

namespace gui {

// The child of `in` with that object name; a missing control ends the test
// program at once.
template <typename W>
W* child(const QWidget* in, const char* name)
{
    W* w = in->findChild<W*>(QString::fromLatin1(name));
    if (!w)
        qFatal("no control %s", name);
    return w;
}

void focusOut(QWidget* w);

// Replaces the text as typed (key presses carrying any character, so
// upper-casing and masks apply), without leaving the box.
void retype(QLineEdit* e, const QString& text);
// retype(), then leaves the box.
void typeAndLeave(QLineEdit* e, const QString& text);

// Enters the box, selects its text and types over it with QTest::keyClicks.
void enterText(QLineEdit* e, const QString& text);
// enterText(), then leaves the box.
void enterTextAndLeave(QLineEdit* e, const QString& text);

void click(QAbstractButton* b);

// Clicks the tab of the page named `pageName` in the form's "pgControl".
void clickTab(QWidget* form, const char* pageName);
bool tabVisible(QWidget* form, const char* pageName);

// Clicks a cell of a grid, then double-clicks it (the cell must be in view).
void doubleClickCell(QTableView* view, const QModelIndex& index);
// Scrolls to a row of a grid and double-clicks its second column.
void doubleClickRow(QWidget* form, const char* grid, int row);

DataSetTableModel* gridModel(const QWidget* form, const char* grid);
// Row of the grid that shows the given ID, or -1.
int gridRowOf(const QWidget* form, const char* grid, const QVariant& id, const char* field = "ID");
// IDs the grid shows, in order.
QList<int> gridIds(const QWidget* form, const char* grid = "dbGrid", const char* field = "ID");

// Runs `action` on the modal screen that `open` shows (a picking call), then
// lets `open` return: a screen still open afterwards is closed as
// "Cancelar" would close it. Gives what `open` returned.
int withModal(const std::function<int()>& open, const std::function<void(QWidget*)>& action);

// Saves a picture of the window as <name>.png in the folder named by the
// environment variable LUMERIO_CAPTURAS, when it is set (to look at a
// screen after a test drove it); does nothing otherwise.
void capture(QWidget* window, const QString& name);

} // namespace gui
