#include "ui/PageShow.h"

#include <QTabWidget>

void showPage(QTabWidget* tabs, QWidget* page, const std::function<void()>& onShow)
{
    if (tabs->currentWidget() == page)
        onShow();
    else
        tabs->setCurrentWidget(page);
}
