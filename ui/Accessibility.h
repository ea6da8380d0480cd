#pragma once
// Names that assistive technology reads for the inputs of a screen. An input
// is named by its caption label (QLabel::setBuddy, or "buddy" in Designer):
// Qt then reads the label's current text, so a caption changed at run time
// ("CPF" / "CNPJ") is read as changed. An input without a caption label
// gets an accessible name; a button is named by its caption.

#include <QStringList>

class QLabel;
class QWidget;

// Ties an input to its caption label.
void setCaption(QWidget* input, QLabel* caption);
// Names an input that has no caption label (a search box, a grid).
void setAccessibleCaption(QWidget* input, const QString& name);

// The name an input or button is read by: its accessible name, else the
// text of its caption label, else a button's caption (without '&' and a
// trailing ':'). Empty when it has none.
QString accessibleCaption(const QWidget* widget);

// Object names of the inputs and buttons below `root` that have no name by
// the rules above: a screen's test expects an empty list.
QStringList unnamedControls(const QWidget* root);
