#pragma once
// What each menu action opens. An action whose screen is not part of this
// build stays in the menu, disabled.

#include <QString>
#include <QVector>
#include <functional>
#include <memory>

class QDialog;

class TfrmPrincipal;

namespace ScreenCatalog {

struct Entry {
    const char* action;                          // object name of the menu action
    std::function<void(TfrmPrincipal&)> open;    // empty: not available yet
};

const QVector<Entry>& entries();

// The company registry, for the first-run registration at login.
std::unique_ptr<QDialog> criarCadastroEmpresa();

} // namespace ScreenCatalog
