#pragma once
// One call per control to tie it to a field of a data source:
//   bindText(ui->edtFantasia, dtsCadastro, "FANTASIA", Upper);
//   bindMask(ui->edtTelefone, dtsCadastro, "TELEFONE", "!00000\\-0000;1;_");
//   bindCurrency(ui->edtValor, dtsProduto, "VALORUNIT");
//   bindLookup(ui->cbCliente, dtsConta, "ID_EMPRESA", dtsClientes, "ID", "FANTASIA");
// Binding a control again replaces its earlier binding. The binding is owned
// by the control.

#include "ui/AggregateDisplay.h"
#include "ui/BindOptions.h"
#include "ui/CheckBinding.h"
#include "ui/ComboBinding.h"
#include "ui/CurrencyBinding.h"
#include "ui/DateBinding.h"
#include "ui/LookupBinding.h"
#include "ui/MaskBinding.h"
#include "ui/MemoBinding.h"
#include "ui/TextBinding.h"

#include <QVariant>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QTextEdit;

TextBinding* bindText(QLineEdit* edit, DataSource* source, const QString& field, BindOptions options = {});
MaskBinding* bindMask(QLineEdit* edit, DataSource* source, const QString& field, const QString& mask,
                      BindOptions options = {});
CurrencyBinding* bindCurrency(QLineEdit* edit, DataSource* source, const QString& field);
MemoBinding* bindMemo(QPlainTextEdit* edit, DataSource* source, const QString& field);
MemoBinding* bindMemo(QTextEdit* edit, DataSource* source, const QString& field);
DateBinding* bindDate(QDateEdit* edit, DataSource* source, const QString& field);
ComboBinding* bindCombo(QComboBox* combo, DataSource* source, const QString& field, BindOptions options = {});
CheckBinding* bindCheck(QCheckBox* box, DataSource* source, const QString& field,
                        const QVariant& checkedValue = QStringLiteral("T"),
                        const QVariant& uncheckedValue = QStringLiteral("F"));
LookupBinding* bindLookup(QComboBox* combo, DataSource* source, const QString& field, DataSource* listSource,
                          const QString& keyField, const QString& listField);
AggregateDisplay* bindAggregate(QWidget* target, DataSource* source, const QString& aggregate,
                                bool currency = true);

// The binding of a control, or null.
FieldBinding* bindingOf(const QWidget* widget);
// Removes the binding of a control (it then keeps whatever it shows).
void unbind(QWidget* widget);
