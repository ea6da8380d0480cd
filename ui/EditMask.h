#pragma once
// Edit masks in the application's notation, turned into what a QLineEdit
// understands. The notation has three parts separated by ';':
//   mask       0 required digit, 9 optional digit, L/l letter, A/a letter or
//              digit, C/c any character (upper = required), # digit or sign,
//              > upper case, < lower case, <> no case change, _ a blank,
//              \x the literal x, any other character a literal, and a
//              leading ! keeping unfilled optional positions at the start
//   1 | 0      1 = literals are stored with the value, 0 = only typed characters
//   blank      the character shown in unfilled positions (default '_')
// Qt's inputMask uses other letters (9 required digit, 0 optional, ...), so
// masks are translated, never copied.

#include <QString>
#include <QVector>

struct EditMask {
    struct Position {
        QChar literal;       // the literal shown and, if stored, saved
        bool editable = false;
        bool required = false;
    };

    QString inputMask;          // for QLineEdit::setInputMask, blank included; empty = no mask
    bool storeLiterals = true;
    QChar blank = QLatin1Char('_');
    bool leadingBlanks = false; // a leading ! : a short value is aligned to the right
    QVector<Position> positions;

    bool isEmpty() const { return inputMask.isEmpty(); }
};

// Pure translation; an empty text gives an empty mask.
EditMask translateEditMask(const QString& mask);

// The text to show for a stored value: every position filled, unfilled ones
// with the blank character. Trailing blanks of a CHAR value are ignored.
QString maskDisplayText(const EditMask& mask, const QString& stored);

// The value to store from what the edit shows: typed characters, plus the
// literals when the mask stores them. Nothing typed gives an empty text.
QString maskStoredValue(const EditMask& mask, const QString& displayText);

// True when every required position of the shown text is filled.
bool maskIsComplete(const EditMask& mask, const QString& displayText);
