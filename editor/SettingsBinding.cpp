/*
 * Ties a control to a settings key in both directions: each function shows the stored value,
 * observes the key, then writes the user's changes back. Signals are blocked while a stored value
 * is shown, so it is not written again as if the user had entered it.
 */
#include "SettingsBinding.h"

#include <foundation/Settings.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>

namespace SettingsBinding {

void bind(QCheckBox *box, const QString &key)
{
    Settings &settings = Settings::shared();
    const auto show = [box](const QVariant &value) {
        const QSignalBlocker blocker(box);
        box->setChecked(value.toBool());
    };
    show(settings.value(key));
    settings.observe(key, box, show);
    QObject::connect(box, &QCheckBox::toggled, box, [key](bool on) { Settings::shared().setValue(key, on); });
}

void bindData(QComboBox *box, const QString &key)
{
    Settings &settings = Settings::shared();
    const auto show = [box](const QVariant &value) {
        const QSignalBlocker blocker(box);
        // With data 0, 1, 2 and -1, a stored 9 selects the -1 item; without such an item, nothing
        // is selected.
        const int at = box->findData(value.toInt());
        box->setCurrentIndex(at >= 0 ? at : box->findData(-1));
    };
    show(settings.value(key));
    settings.observe(key, box, show);
    // Emitted for the user's choices only, not for setCurrentIndex.
    QObject::connect(box, &QComboBox::activated, box,
                     [box, key] { Settings::shared().setValue(key, box->currentData().toInt()); });
}

void bindText(QComboBox *box, const QString &key)
{
    Settings &settings = Settings::shared();
    const auto show = [box](const QVariant &value) {
        const QSignalBlocker blocker(box);
        box->setCurrentText(value.toString());
    };
    show(settings.value(key));
    settings.observe(key, box, show);
    // Also emitted when code sets the text, so the blocker above is essential here.
    QObject::connect(box, &QComboBox::currentTextChanged, box,
                     [key](const QString &text) { Settings::shared().setValue(key, text); });
}

void bind(QLineEdit *field, const QString &key)
{
    Settings &settings = Settings::shared();
    const auto show = [field](const QVariant &value) {
        if (field->text() == value.toString())
            return; // typing: the cursor stays where it is
        const QSignalBlocker blocker(field);
        field->setText(value.toString());
    };
    show(settings.value(key));
    settings.observe(key, field, show);
    // Unlike textChanged, not emitted by setText.
    QObject::connect(field, &QLineEdit::textEdited, field, [key](const QString &text) { Settings::shared().setValue(key, text); });
}

} // namespace SettingsBinding
