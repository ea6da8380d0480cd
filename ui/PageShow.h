#pragma once
// Bringing a page of a screen's tabs to the front so that its on-show step
// always runs: switching tabs runs it (the screen connects it to the switch),
// and a page already in front is not switched to, so it is run here.

#include <functional>

class QTabWidget;
class QWidget;

void showPage(QTabWidget* tabs, QWidget* page, const std::function<void()>& onShow);
