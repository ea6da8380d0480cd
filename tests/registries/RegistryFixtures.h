#pragma once
// Shared pieces of the registry screen tests: a registry over CLIENTE with
// nothing of its own (the base is never shown alone), and ways to drive the
// widgets as a person would.

#include "registries/TfrmBasico.h"
#include "tests/support/GuiDriver.h"
#include "ui/DataSetTableModel.h"
#include "ui/GridBinding.h"

#include <QAbstractButton>
#include <QApplication>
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

using gui::child;
using gui::click;
using gui::withModal;
using gui::clickTab;
using gui::doubleClickRow;
using gui::focusOut;
using gui::gridIds;
using gui::gridModel;
using gui::gridRowOf;
using gui::retype;
using gui::tabVisible;
using gui::typeAndLeave;

inline QLineEdit* edit(const QWidget* form, const char* name) { return child<QLineEdit>(form, name); }
inline QAbstractButton* button(const QWidget* form, const char* name) { return child<QAbstractButton>(form, name); }
inline QTabWidget* pages(const QWidget* form) { return child<QTabWidget>(form, "pgControl"); }
inline QWidget* currentPage(const QWidget* form) { return pages(form)->currentWidget(); }

// Types into the two search boxes of the list page ("Fantasia" and the
// document), leaving each.
inline void search(QWidget* form, const QString& nome, const QString& documento)
{
    typeAndLeave(edit(form, "edtBuscaFantasia"), nome);
    typeAndLeave(edit(form, "edtBuscaCnpj"), documento);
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
