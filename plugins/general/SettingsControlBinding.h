#pragma once

#include <functional>

class QCheckBox;
class QColor;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QString;

/*
 * Ties a control to one of the user's settings: the control shows the setting, writes it at
 * once when the user changes it, and follows it when something else changes it. The tie lasts
 * as long as the control.
 */
class SettingsControlBinding final
{
public:
    SettingsControlBinding() = delete;

    static void bind(QCheckBox *box, const QString &key);
    static void bind(QLineEdit *field, const QString &key);
    static void bind(QSpinBox *box, const QString &key);
    // A choice of two entries for a setting read as true or false: the first is false, the
    // second true (any number but 0).
    static void bind(QComboBox *box, const QString &key);
    // A button that shows a colour and offers a colour dialog; `current` reads the colour the
    // program uses now (the setting, or its default).
    static void bind(QPushButton *button, const QString &key, std::function<QColor()> current);
};
