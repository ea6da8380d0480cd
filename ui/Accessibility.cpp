#include "ui/Accessibility.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

QString cleanCaption(QString text)
{
    text.remove(QLatin1Char('&'));
    text = text.trimmed();
    if (text.endsWith(QLatin1Char(':')))
        text.chop(1);
    return text.trimmed();
}

bool isInput(const QWidget* w)
{
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w)
           || qobject_cast<const QComboBox*>(w) || qobject_cast<const QPlainTextEdit*>(w)
           || qobject_cast<const QTextEdit*>(w) || qobject_cast<const QAbstractItemView*>(w);
}

bool isControl(const QWidget* w)
{
    return isInput(w) || qobject_cast<const QAbstractButton*>(w);
}

// Parts of a composite control (the edit inside a combo, a view's scroll
// bars) are named by the control itself.
bool insideControl(const QWidget* w, const QWidget* root)
{
    for (const QWidget* p = w->parentWidget(); p && p != root; p = p->parentWidget())
        if (isControl(p))
            return true;
    return false;
}

} // namespace

void setCaption(QWidget* input, QLabel* caption)
{
    if (caption)
        caption->setBuddy(input);
}

void setAccessibleCaption(QWidget* input, const QString& name)
{
    if (input)
        input->setAccessibleName(name);
}

QString accessibleCaption(const QWidget* widget)
{
    if (!widget)
        return {};
    if (!widget->accessibleName().isEmpty())
        return widget->accessibleName();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        return cleanCaption(button->text());
    const QWidget* window = widget->window();
    const auto labels = window->findChildren<QLabel*>();
    for (const QLabel* label : labels)
        if (label->buddy() == widget)
            return cleanCaption(label->text());
    return {};
}

QStringList unnamedControls(const QWidget* root)
{
    QStringList out;
    if (!root)
        return out;
    const auto widgets = root->findChildren<QWidget*>();
    for (const QWidget* w : widgets) {
        if (!isControl(w) || insideControl(w, root))
            continue;
        if (accessibleCaption(w).isEmpty())
            out << (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName());
    }
    return out;
}
