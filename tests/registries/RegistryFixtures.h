#pragma once
// Shared pieces of the registry screen tests: a registry over CLIENTE with
// nothing of its own (the base is never shown alone), and ways to drive the
// widgets as a person would.

#include "registries/TfrmBasico.h"
#include "ui/DataSetTableModel.h"
#include "ui/GridBinding.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

// The customer registry as far as the base goes, with the row states open
// to the tests.
class TfrmClienteTeste : public TfrmBasico {
public:
    explicit TfrmClienteTeste(QWidget* parent = nullptr) : TfrmBasico(parent, Adiado{})
    {
        setWindowTitle(QStringLiteral("Cadastro de Clientes"));
        geradorID = QStringLiteral("GEN_CLIENTE_ID");
        inicializar();
    }
    using TfrmBasico::dbClienteDrawColumnCell;
    using TfrmBasico::dbGridDrawColumnCell;
    using TfrmBasico::dbGridHistoricoDrawColumnCell;
};

namespace reg {

// The record page's web lookups go to a local port where nothing listens:
// no test reaches the network, and a lookup ends at once without an answer.
inline void keepLookupsLocal()
{
    qputenv("LUMERIO_CEP_URL", "http://127.0.0.1:9");
    qputenv("LUMERIO_CNPJ_URL", "http://127.0.0.1:9");
}

template <typename W>
W* child(const QWidget* form, const char* name)
{
    W* w = form->findChild<W*>(QString::fromLatin1(name));
    if (!w)
        qFatal("no control %s", name);
    return w;
}

inline QLineEdit* edit(const QWidget* form, const char* name) { return child<QLineEdit>(form, name); }
inline QAbstractButton* button(const QWidget* form, const char* name) { return child<QAbstractButton>(form, name); }
inline QTabWidget* pages(const QWidget* form) { return child<QTabWidget>(form, "pgControl"); }
inline QWidget* currentPage(const QWidget* form) { return pages(form)->currentWidget(); }

inline void focusOut(QWidget* w)
{
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &out);
}

// Replaces the text as typed (key presses, so upper-casing and masks apply).
inline void retype(QLineEdit* e, const QString& text)
{
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    e->home(false);
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, e, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Types into a box and leaves it.
inline void typeAndLeave(QLineEdit* e, const QString& text)
{
    retype(e, text);
    focusOut(e);
}

inline void click(QAbstractButton* b)
{
    QTest::mouseClick(b, Qt::LeftButton);
}

inline void clickTab(QWidget* form, const char* pageName)
{
    QTabWidget* tabs = pages(form);
    const int index = tabs->indexOf(child<QWidget>(form, pageName));
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(index).center());
}

inline bool tabVisible(QWidget* form, const char* pageName)
{
    QTabWidget* tabs = pages(form);
    return tabs->isTabVisible(tabs->indexOf(child<QWidget>(form, pageName)));
}

inline DataSetTableModel* gridModel(const QWidget* form, const char* grid)
{
    return qobject_cast<DataSetTableModel*>(child<QTableView>(form, grid)->model());
}

// Row of the grid that shows the given ID, or -1.
inline int gridRowOf(const QWidget* form, const char* grid, const QVariant& id, const char* field = "ID")
{
    DataSetTableModel* m = gridModel(form, grid);
    const int col = m->columnOf(QString::fromLatin1(field));
    for (int r = 0; r < m->rowCount(); ++r)
        if (m->data(m->index(r, col), DataSetTableModel::ValueRole) == id)
            return r;
    return -1;
}

// IDs the grid shows, in order.
inline QList<int> gridIds(const QWidget* form, const char* grid = "dbGrid", const char* field = "ID")
{
    DataSetTableModel* m = gridModel(form, grid);
    const int col = m->columnOf(QString::fromLatin1(field));
    QList<int> ids;
    for (int r = 0; r < m->rowCount(); ++r)
        ids << m->data(m->index(r, col), DataSetTableModel::ValueRole).toInt();
    return ids;
}

// Double-clicks a row of a grid with the mouse (the screen must be shown).
inline void doubleClickRow(QWidget* form, const char* grid, int row)
{
    QTableView* view = child<QTableView>(form, grid);
    const QModelIndex index = view->model()->index(row, 1);
    view->scrollTo(index);
    const QPoint at = view->visualRect(index).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
}

// Opens the record of the list row showing `id`, as a double-click does.
inline void openRecord(QWidget* form, int id)
{
    const int row = gridRowOf(form, "dbGrid", id);
    if (row < 0)
        qFatal("row %d not listed", id);
    doubleClickRow(form, "dbGrid", row);
}

} // namespace reg
