#include "ui/MemoBinding.h"

#include "data/ClientDataSet.h"

#include <QEvent>
#include <QFocusEvent>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextEdit>

MemoBinding::MemoBinding(QPlainTextEdit* edit, DataSource* source, const QString& field)
    : FieldBinding(edit, source, field), m_plain(edit)
{
    connect(edit, &QPlainTextEdit::textChanged, this, &MemoBinding::textChanged);
    setUp();
}

MemoBinding::MemoBinding(QTextEdit* edit, DataSource* source, const QString& field)
    : FieldBinding(edit, source, field), m_rich(edit)
{
    edit->setAcceptRichText(false);
    connect(edit, &QTextEdit::textChanged, this, &MemoBinding::textChanged);
    setUp();
}

void MemoBinding::setUp()
{
    // Enter makes a new line here: only leaving the memo commits.
    widget()->installEventFilter(this);
    refresh();
}

QString MemoBinding::plainText() const
{
    return m_plain ? m_plain->toPlainText() : m_rich->toPlainText();
}

void MemoBinding::setPlainText(const QString& text)
{
    if (m_plain)
        m_plain->setPlainText(text);
    else
        m_rich->setPlainText(text);
}

void MemoBinding::textChanged()
{
    if (isShowing())
        return;
    if (m_maxLength > 0) {
        const int excess = int(plainText().size()) - m_maxLength;
        if (excess > 0) {
            // Drop what was just typed or pasted beyond the field's size.
            QTextCursor c = m_plain ? m_plain->textCursor() : m_rich->textCursor();
            const int end = c.position();
            const int start = std::max(0, end - excess);
            c.setPosition(start);
            c.setPosition(end, QTextCursor::KeepAnchor);
            c.removeSelectedText();
            if (int(plainText().size()) > m_maxLength) {
                c.movePosition(QTextCursor::End);
                c.setPosition(m_maxLength, QTextCursor::KeepAnchor);
                c.removeSelectedText();
            }
            return; // the removal signals again
        }
    }
    userChanged();
}

void MemoBinding::showValue(const QVariant& value, const FieldDef* def)
{
    m_maxLength = def && (def->type == FieldType::String || def->type == FieldType::FixedString) ? def->size : 0;
    setPlainText(value.isValid() ? value.toString() : QString());
}

bool MemoBinding::eventFilter(QObject*, QEvent* event)
{
    if (event->type() == QEvent::FocusOut && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
        commit();
    return false;
}

QVariant MemoBinding::typedValue() const
{
    return plainText();
}
