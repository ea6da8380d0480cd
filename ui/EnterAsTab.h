#pragma once
// Enter or Return in an edit moves the focus to the next control, as Tab
// does (for data-entry fields typed from the numeric keypad).

class QWidget;

void installEnterAsTab(QWidget* edit);
