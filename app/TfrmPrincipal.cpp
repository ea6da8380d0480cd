#include "app/TfrmPrincipal.h"

TfrmPrincipal* frmPrincipal = nullptr;

TfrmPrincipal::TfrmPrincipal(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmPrincipal"));
    setWindowTitle(QStringLiteral("Lumerio | Controle de Sua Agenda"));
    resize(1024, 700);
}
