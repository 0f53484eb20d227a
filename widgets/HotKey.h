#pragma once

#include <widgets/widgets_export.h>

#include <QByteArray>
#include <QMetaType>
#include <QString>
#include <Qt>

#include <optional>

class QKeyEvent;
class QWidget;

// A global key combination: the key-down event the user pressed (a Qt key, the Shift, Ctrl,
// Alt and Super modifiers, and the key's characters ignoring modifiers), or nothing. It gives
// the display strings for menus and panes in the desktop's own words ("Ctrl+Alt+L"), the X11
// form a grab needs (keysym and modifier mask) and a stored form for the settings. Registration is not its business: the platform
// layer grabs what `keySym` and `x11Modifiers` give.
class TARVEL_WIDGETS_EXPORT HotKey final
{
public:
    // The X11 modifier masks of a grab.
    static constexpr quint32 kShiftMask = 1;
    static constexpr quint32 kControlMask = 4;
    static constexpr quint32 kMod1Mask = 8;  // Alt
    static constexpr quint32 kMod4Mask = 64; // Super

    // An empty value: invalid, shown as nothing, stored as empty.
    HotKey() = default;
    // Holds the event if it is a key press of a real key; anything else gives an empty value.
    explicit HotKey(const QKeyEvent &event);
    // A key press of `key`; an empty `text` is taken from the key itself.
    HotKey(Qt::Key key, Qt::KeyboardModifiers modifiers, const QString &text = {});

    bool validHotKey() const { return m_keyDown; }
    Qt::Key keyCode() const;
    Qt::KeyboardModifiers modifiers() const;
    // The key's characters ignoring modifiers ("a" for Shift-A); empty for keys without text.
    QString text() const;

    // The modifiers as an X11 grab mask; Keypad and group switch are not passed on.
    quint32 x11Modifiers() const;
    // The X11 keysym to grab, 0 for an empty value or a key that has none in the table.
    quint32 keySym() const;

    // The key as shortcuts name it: "L", "F5", "Space"; none for an empty value.
    std::optional<QString> keyString() const;
    // The modifiers with their joining signs, "Ctrl+Alt+"; empty for an empty value.
    QString modifierString() const;
    // The whole combination as menus and shortcut editors show it: "Ctrl+Alt+L".
    std::optional<QString> menuItemString() const;

    void clearHotKeyEvent();
    // Lets the user press a new combination in the capture window, which shows `prompt`; the
    // value changes only when a combination is accepted. Returns whether it changed.
    bool editKeyForActionDescriptor(const QString &prompt, QWidget *parent = nullptr);

    QByteArray encodeWithCoder() const;
    // A stored form that does not read back (damaged, empty, another version) gives an
    // empty value.
    static HotKey initWithCoder(const QByteArray &data);

    // Keys that count as a combination on their own: F-keys, arrows and the navigation keys.
    static bool isFunctionKey(Qt::Key key);
    static bool isModifierKey(Qt::Key key);
    // `modifiers` as shortcuts show them, in Qt's order: "Meta+Ctrl+Alt+Shift+".
    static QString modifierText(Qt::KeyboardModifiers modifiers);

    friend bool operator==(const HotKey &, const HotKey &) = default;

private:
    bool m_keyDown = false;
    Qt::Key m_key = Qt::Key(0);
    Qt::KeyboardModifiers m_modifiers;
    QString m_text;
};

Q_DECLARE_METATYPE(HotKey)
