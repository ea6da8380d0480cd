#pragma once
// A multi-line text (QPlainTextEdit or QTextEdit, as plain text) on a text
// field; the field's size limits what can be typed or pasted.

#include "ui/FieldBinding.h"

class QPlainTextEdit;
class QTextEdit;
class QTextDocument;

class MemoBinding : public FieldBinding {
    Q_OBJECT
public:
    MemoBinding(QPlainTextEdit* edit, DataSource* source, const QString& field);
    MemoBinding(QTextEdit* edit, DataSource* source, const QString& field);

protected:
    void showValue(const QVariant& value, const FieldDef* def) override;
    QVariant typedValue() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setUp();
    void textChanged();
    QString plainText() const;
    void setPlainText(const QString& text);

    QPlainTextEdit* m_plain = nullptr;
    QTextEdit* m_rich = nullptr;
    int m_maxLength = 0;
};
