#include "ui/UpperCaseInput.h"

#include <QLineEdit>
#include <QLocale>

void setUpperCaseInput(QLineEdit* edit)
{
    if (!edit || edit->property("lumerioUpperCase").toBool())
        return;
    edit->setProperty("lumerioUpperCase", true);
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit] {
        const QString text = edit->text();
        const QString upper = QLocale().toUpper(text);
        if (upper == text)
            return;
        const int cursor = edit->cursorPosition();
        const int selStart = edit->selectionStart();
        const int selLength = edit->selectedText().size();
        edit->setText(upper);
        if (selStart >= 0 && selLength > 0)
            edit->setSelection(selStart, selLength);
        else
            edit->setCursorPosition(cursor);
    });
}
