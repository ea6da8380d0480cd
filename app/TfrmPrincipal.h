#pragma once
// The main window: title with the structure-version date, and the menu from
// which every screen opens.

#include <QMainWindow>

class TfrmPrincipal : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmPrincipal(QWidget* parent = nullptr);
};

extern TfrmPrincipal* frmPrincipal;
