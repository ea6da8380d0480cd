#pragma once
// Letters typed into an edit become capitals as they are typed; the cursor
// and the selection stay where they were. Text set by the program is shown
// as it is.

class QLineEdit;

void setUpperCaseInput(QLineEdit* edit);
