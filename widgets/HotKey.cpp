/*
 * Holds one key combination and converts it: from a key event, to the keysym and modifier mask X11
 * uses, to text for display, and to and from bytes for storage. An object is either empty or holds
 * a known key with its modifiers reduced to Shift, Ctrl, Alt and Meta. Key events and stored data
 * both pass through the constructor that takes a key, which applies these rules. The accessors
 * answer for an empty object with zero, an empty value or no value.
 */
#include "HotKey.h"

#include "WidgetsLogging.h"
#include "HotKeyWindow.h"

#include <QDataStream>
#include <QIODevice>
#include <QKeyCombination>
#include <QKeySequence>
#include <QKeyEvent>

#include <algorithm>
#include <array>

namespace {
// The modifiers a combination is made of; Keypad and group switch only tell where a key is.
constexpr Qt::KeyboardModifiers kCombinationModifiers =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

constexpr quint32 kArchiveMagic = 0x486B7951; // 'HkyQ'
constexpr quint8 kArchiveVersion = 1;
// Pinned so that the byte layout stays the same under a newer Qt. Changing this or the order of
// the fields calls for a new kArchiveVersion.
constexpr QDataStream::Version kStreamVersion = QDataStream::Qt_6_0;

struct SpecialKey
{
    Qt::Key key;
    quint32 keySym;
    bool function; // a combination on its own, without Ctrl or Super
};

// Keys whose keysym cannot be worked out from the key code, plus a few kept here for their flag.
// Return and the keypad's Enter are separate grabs, while Tab and Backtab share one keysym, so a
// keysym does not always lead back to one key.
constexpr std::array kSpecialKeys{
    SpecialKey{Qt::Key_F1, 0xffbe, true},
    SpecialKey{Qt::Key_F2, 0xffbf, true},
    SpecialKey{Qt::Key_F3, 0xffc0, true},
    SpecialKey{Qt::Key_F4, 0xffc1, true},
    SpecialKey{Qt::Key_F5, 0xffc2, true},
    SpecialKey{Qt::Key_F6, 0xffc3, true},
    SpecialKey{Qt::Key_F7, 0xffc4, true},
    SpecialKey{Qt::Key_F8, 0xffc5, true},
    SpecialKey{Qt::Key_F9, 0xffc6, true},
    SpecialKey{Qt::Key_F10, 0xffc7, true},
    SpecialKey{Qt::Key_F11, 0xffc8, true},
    SpecialKey{Qt::Key_F12, 0xffc9, true},
    SpecialKey{Qt::Key_F13, 0xffca, true},
    SpecialKey{Qt::Key_F14, 0xffcb, true},
    SpecialKey{Qt::Key_F15, 0xffcc, true},
    SpecialKey{Qt::Key_F16, 0xffcd, true},
    SpecialKey{Qt::Key_Return, 0xff0d, false},
    SpecialKey{Qt::Key_Enter, 0xff8d, false},
    SpecialKey{Qt::Key_Tab, 0xff09, false},
    // X11 reports Shift-Tab as Backtab; the grab is Tab with the Shift mask.
    SpecialKey{Qt::Key_Backtab, 0xff09, false},
    SpecialKey{Qt::Key_Space, 0x0020, false},
    SpecialKey{Qt::Key_Backspace, 0xff08, false},
    SpecialKey{Qt::Key_Escape, 0xff1b, false},
    SpecialKey{Qt::Key_Clear, 0xff0b, false},
    SpecialKey{Qt::Key_Help, 0xff6a, true},
    SpecialKey{Qt::Key_Home, 0xff50, true},
    SpecialKey{Qt::Key_PageUp, 0xff55, true},
    SpecialKey{Qt::Key_Delete, 0xffff, true},
    SpecialKey{Qt::Key_End, 0xff57, true},
    SpecialKey{Qt::Key_PageDown, 0xff56, true},
    SpecialKey{Qt::Key_Left, 0xff51, true},
    SpecialKey{Qt::Key_Right, 0xff53, true},
    SpecialKey{Qt::Key_Down, 0xff54, true},
    SpecialKey{Qt::Key_Up, 0xff52, true},
};

const SpecialKey *specialKey(Qt::Key key)
{
    for (const SpecialKey &special : kSpecialKeys) {
        if (special.key == key)
            return &special;
    }
    return nullptr;
}

// The desktop's own names: "Ctrl+Alt+L", "Shift+F5", translated like every Qt shortcut.
QString nativeText(Qt::KeyboardModifiers modifiers, Qt::Key key)
{
    // Shift-Tab arrives as Backtab, which Qt would show as "Shift+Backtab".
    const Qt::Key shown = key == Qt::Key_Backtab ? Qt::Key_Tab : key;
    return QKeySequence(QKeyCombination(modifiers, shown)).toString(QKeySequence::NativeText);
}

// Qt names character keys by their upper-case character; other keys lie above Unicode.
bool isCharacterKey(int key)
{
    // Key_Escape, 0x01000000, is the first code past the characters, so 0xc9 is inside the range
    // and Key_F1, 0x01000030, is not.
    return key >= Qt::Key_Space && key < Qt::Key_Escape;
}

bool isKnownKey(int key)
{
    return key != 0 && key != Qt::Key_unknown;
}

bool isPrintable(const QString &text)
{
    // Half of a surrogate pair is not printable by itself, so surrogates are let through to keep
    // characters beyond the 16-bit range.
    return !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        return c.isPrint() || c.isSurrogate();
    });
}

QString charactersIgnoringModifiers(Qt::Key key, const QString &text)
{
    // The text is made from the key because Ctrl changes what the event carries: Ctrl+A arrives
    // with the control character 1, but Key_A still gives "a".
    if (isCharacterKey(key)) {
        const char32_t character = char32_t(key);
        return QString::fromUcs4(&character, 1).toLower();
    }
    // Control characters, such as the 0x1b of Escape, are dropped here.
    return isPrintable(text) ? text : QString();
}

// Latin-1 keysyms equal their code points; letters are grabbed by their lower-case keysym.
quint32 latin1KeySym(int key)
{
    // Upper and lower case lie 0x20 apart in both ranges: 0x41 becomes 0x61 and 0xc9 becomes 0xe9.
    // The multiplication sign, 0xd7, sits among the capitals but has no lower case, so it stays as
    // it is. Anything outside the printable Latin-1 codes gives 0.
    const bool asciiUpper = key >= 'A' && key <= 'Z';
    const bool latin1Upper = key >= 0xc0 && key <= 0xde && key != 0xd7;
    if (asciiUpper || latin1Upper)
        return quint32(key) + 0x20;
    const bool ascii = key >= 0x20 && key <= 0x7e;
    const bool latin1 = key >= 0xa0 && key <= 0xff;
    return ascii || latin1 ? quint32(key) : 0;
}
} // namespace

HotKey::HotKey(const QKeyEvent &event)
{
    // Other event types, a key release among them, leave the hot key empty.
    if (event.type() == QEvent::KeyPress)
        *this = HotKey(Qt::Key(event.key()), event.modifiers(), event.text());
}

HotKey::HotKey(Qt::Key key, Qt::KeyboardModifiers modifiers, const QString &text)
{
    // A modifier key pressed alone passes this test and makes a hot key; isModifierKey tells such
    // keys apart.
    if (!isKnownKey(key))
        return;
    m_keyDown = true;
    m_key = key;
    // Dropping the keypad flag makes a digit on the keypad and the same digit in the main row one
    // combination.
    m_modifiers = modifiers & kCombinationModifiers;
    m_text = charactersIgnoringModifiers(key, text);
}

Qt::Key HotKey::keyCode() const
{
    return m_keyDown ? m_key : Qt::Key(0);
}

Qt::KeyboardModifiers HotKey::modifiers() const
{
    return m_keyDown ? m_modifiers : Qt::KeyboardModifiers();
}

QString HotKey::text() const
{
    return m_text;
}

quint32 HotKey::x11Modifiers() const
{
    // Caps Lock and Num Lock are not in the mask. X11 matches a grab's modifiers exactly, so a
    // grab with this mask alone does not fire while one of them is on.
    const Qt::KeyboardModifiers present = modifiers();
    quint32 mask = 0;
    if (present & Qt::ShiftModifier)
        mask |= kShiftMask;
    if (present & Qt::ControlModifier)
        mask |= kControlMask;
    if (present & Qt::AltModifier)
        mask |= kMod1Mask;
    if (present & Qt::MetaModifier)
        mask |= kMod4Mask;
    return mask;
}

quint32 HotKey::keySym() const
{
    if (!m_keyDown)
        return 0;
    // The table comes first because its keys mostly lie above Latin-1. A key in neither place,
    // such as F17, gives 0, the same as an empty hot key.
    if (const SpecialKey *special = specialKey(m_key))
        return special->keySym;
    return latin1KeySym(m_key);
}

std::optional<QString> HotKey::keyString() const
{
    if (!m_keyDown)
        return std::nullopt;
    return nativeText({}, m_key);
}

QString HotKey::modifierString() const
{
    return modifierText(modifiers());
}

std::optional<QString> HotKey::menuItemString() const
{
    if (!m_keyDown)
        return std::nullopt;
    return nativeText(m_modifiers, m_key);
}

void HotKey::clearHotKeyEvent()
{
    *this = HotKey();
}

bool HotKey::editKeyForActionDescriptor(const QString &prompt, QWidget *parent)
{
    const std::optional<HotKey> captured = HotKeyWindow::capture(parent, prompt);
    // Without a captured combination the present one stays as it was.
    if (!captured)
        return false;
    *this = *captured;
    return true;
}

QByteArray HotKey::encodeWithCoder() const
{
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out.setVersion(kStreamVersion);
    // The casts fix the size of each field; initWithCoder reads the same types in the same order.
    // An empty hot key is written in full too, with its flag false.
    out << kArchiveMagic << kArchiveVersion << m_keyDown << qint32(m_key)
        << quint32(m_modifiers.toInt()) << m_text;
    return data;
}

HotKey HotKey::initWithCoder(const QByteArray &data)
{
    // No data means nothing was stored, so this case passes without a warning.
    if (data.isEmpty())
        return {};
    QDataStream in(data);
    in.setVersion(kStreamVersion);
    quint32 magic = 0;
    quint8 version = 0;
    bool keyDown = false;
    qint32 key = 0;
    quint32 modifiers = 0;
    QString text;
    in >> magic >> version;
    // Checked before the rest is read, because the fields that follow are known for this version
    // only. Data too short for the header fails here as well.
    if (magic != kArchiveMagic || version != kArchiveVersion) {
        qCWarning(lcWidgets) << "stored hot key is not of this version; it is left empty";
        return {};
    }
    in >> keyDown >> key >> modifiers >> text;
    // A short record fails the status test, and one with bytes left over fails atEnd.
    const bool complete = in.status() == QDataStream::Ok && in.atEnd();
    // An empty record is accepted whatever key it carries. A filled one needs a known key and no
    // modifier bit outside the four, so even a keypad flag counts as damage.
    const bool plausible = !keyDown || (isKnownKey(key) && (modifiers & ~quint32(kCombinationModifiers.toInt())) == 0);
    if (!complete || !plausible) {
        qCWarning(lcWidgets) << "stored hot key is damaged; it is left empty";
        return {};
    }
    if (!keyDown)
        return {};
    // Going through the constructor derives a character key's text anew from the key instead of
    // trusting the stored text.
    return HotKey(Qt::Key(key), Qt::KeyboardModifiers::fromInt(int(modifiers)), text);
}

bool HotKey::isFunctionKey(Qt::Key key)
{
    const SpecialKey *special = specialKey(key);
    // Being in the table is not enough: Home and the arrows qualify, but Return, Tab and Space do
    // not.
    return special && special->function;
}

bool HotKey::isModifierKey(Qt::Key key)
{
    // Wider than the four combination modifiers: lock keys and the group switch are included,
    // although modifiers() never reports them.
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_Mode_switch:
        return true;
    default:
        return false;
    }
}

QString HotKey::modifierText(Qt::KeyboardModifiers modifiers)
{
    // Other bits, such as the keypad flag, are ignored; if nothing else is set, the result is an
    // empty string.
    if (!(modifiers & kCombinationModifiers))
        return {};
    return nativeText(modifiers & kCombinationModifiers, Qt::Key(0));
}
