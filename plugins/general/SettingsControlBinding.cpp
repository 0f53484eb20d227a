/*
 * Connects each kind of control to a setting in two directions. Every bind first loads the stored
 * value, then connects the control's signal to write the setting, and last registers an observer
 * that reloads the control when the setting changes. Loading before connecting, and blocking
 * signals or using signals that only the user triggers, keep a reload from turning into a write.
 */
#include "SettingsControlBinding.h"

#include <foundation/Settings.h>

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QPixmap>
#include <QPushButton>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>

// A setting reset to its factory value reports no value of its own, so the controls re-read it.
// Following a setting never writes it back: a number out of a box's range stays as it was set.
void SettingsControlBinding::bind(QCheckBox *box, const QString &key)
{
    box->setChecked(Settings::shared().boolValue(key));
    QObject::connect(box, &QCheckBox::toggled, box, [key](bool checked) { Settings::shared().setValue(key, checked); });
    Settings::shared().observe(key, box, [box, key](const QVariant &) {
        // setChecked would otherwise emit toggled and write the value just read.
        const QSignalBlocker quiet(box);
        box->setChecked(Settings::shared().boolValue(key));
    });
}

void SettingsControlBinding::bind(QLineEdit *field, const QString &key)
{
    field->setText(Settings::shared().stringValue(key));
    // textEdited is emitted for the user's typing but not for setText, so loading the field writes
    // nothing.
    QObject::connect(field, &QLineEdit::textEdited, field, [key](const QString &text) { Settings::shared().setValue(key, text); });
    Settings::shared().observe(key, field, [field, key](const QVariant &) {
        const QString text = Settings::shared().stringValue(key);
        const QSignalBlocker quiet(field);
        if (field->text() != text) // keeps the cursor where the user types
            field->setText(text);
    });
}

void SettingsControlBinding::bind(QSpinBox *box, const QString &key)
{
    // Not connected yet, so clamping stays local: a stored 60 in a box ending at 48 shows 48 and
    // remains 60.
    box->setValue(int(Settings::shared().integerValue(key)));
    QObject::connect(box, &QSpinBox::valueChanged, box, [key](int value) { Settings::shared().setValue(key, value); });
    Settings::shared().observe(key, box, [box, key](const QVariant &) {
        const QSignalBlocker quiet(box);
        box->setValue(int(Settings::shared().integerValue(key)));
    });
}

void SettingsControlBinding::bind(QComboBox *box, const QString &key)
{
    box->setCurrentIndex(Settings::shared().boolValue(key) ? 1 : 0);
    // activated comes only from a choice by the user, not from setCurrentIndex.
    QObject::connect(box, &QComboBox::activated, box, [key](int index) { Settings::shared().setValue(key, index == 1); });
    Settings::shared().observe(key, box, [box, key](const QVariant &) {
        const QSignalBlocker quiet(box);
        box->setCurrentIndex(Settings::shared().boolValue(key) ? 1 : 0);
    });
}

void SettingsControlBinding::bind(QPushButton *button, const QString &key, std::function<QColor()> current)
{
    // Captures by value, as the observer calls it long after bind has returned.
    const auto show = [button, current] {
        QPixmap swatch(32, 14);
        swatch.fill(current());
        button->setIcon(QIcon(swatch));
        button->setIconSize(swatch.size());
        button->setText(current().name());
    };
    show();
    QObject::connect(button, &QPushButton::clicked, button, [button, key, current] {
        auto *dialog = new QColorDialog(current(), button);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        // Emitted only when the dialog is accepted. The button is repainted by the observer below,
        // not from here.
        QObject::connect(dialog, &QColorDialog::colorSelected, button,
                         [key](const QColor &color) { Settings::shared().setValue(key, color.name()); });
        // open returns at once, so the dialog lives on the heap and deletes itself when closed.
        dialog->open();
    });
    Settings::shared().observe(key, button, [show](const QVariant &) { show(); });
}
