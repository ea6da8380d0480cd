#pragma once
// A QDateEdit on a date field, in the locale's short date format. An empty
// date shows a blank box; Delete empties the date.

#include "ui/FieldBinding.h"

#include <QDate>

class QDateEdit;

class DateBinding : public FieldBinding {
    Q_OBJECT
public:
    DateBinding(QDateEdit* edit, DataSource* source, const QString& field);
    QDateEdit* edit() const;

    // The date that stands for "no date" in the edit.
    static QDate blankDate() { return QDate(1900, 1, 1); }

protected:
    void showValue(const QVariant& value, const FieldDef* def) override;
    QVariant typedValue() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};
