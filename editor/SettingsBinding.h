#pragma once

#include <QString>

class QCheckBox;
class QComboBox;
class QLineEdit;

/*
 * Dialog controls bound to one settings key each: a control shows the key's value, writes it
 * when the user changes it, and follows it when something else sets it (a reset), so that
 * what the dialog shows is always what a run reads.
 */
namespace SettingsBinding {

void bind(QCheckBox *box, const QString &key);
// The item whose data is the key's integer value; an item of data -1 stands for any other value.
void bindData(QComboBox *box, const QString &key);
// The text, chosen or typed.
void bindText(QComboBox *box, const QString &key);
void bind(QLineEdit *field, const QString &key);

} // namespace SettingsBinding
