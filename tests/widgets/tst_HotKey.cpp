/*
 * Checks a global shortcut value from each way of making it: a key with modifiers, a key event, or
 * stored bytes. The results are compared through its display strings, its X11 modifier mask and
 * keysym, and equality. Input that gives no usable key has to end in the same empty value as a
 * default-constructed one, whatever else it carried. For stored bytes, a helper writes the archive
 * field by field, so a row can spoil one field and leave the others well formed.
 */
#include <TestRunner.h>

#include <widgets/HotKey.h>

#include <QDataStream>
#include <QIODevice>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QTest>

namespace {
// Typed as the flags and not as the single enum value, because a data row's values must have
// exactly the type of their column.
constexpr Qt::KeyboardModifiers kNone;
constexpr Qt::KeyboardModifiers kAll =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

// The fields of a stored hot key in the order they are written. The defaults make a well-formed
// archive of Ctrl+L, so a row names only the field it wants wrong.
struct ArchiveFields
{
    quint32 magic = 0x486B7951;
    quint8 version = 1;
    // When false, the archive stands for the empty value, and the key and modifiers after it do
    // not count.
    bool keyDown = true;
    qint32 key = Qt::Key_L;
    // Holds Qt's modifier bits, not the X11 mask: Ctrl is 0x04000000 here and 4 there.
    quint32 modifiers = Qt::ControlModifier;
    QString text = QStringLiteral("l");
};

// Writes the raw bytes without going through HotKey. The field types fix the layout: 4 + 1 + 1 + 4
// + 4 bytes, then the string as a 4-byte length and 2 bytes per UTF-16 unit. With the defaults
// that makes 20 bytes.
QByteArray archiveOf(const ArchiveFields &f)
{
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    // Pins the stream format, so the bytes stay the same when the tests are built with a later Qt.
    // It must be set before anything is written.
    out.setVersion(QDataStream::Qt_6_0);
    out << f.magic << f.version << f.keyDown << f.key << f.modifiers << f.text;
    return data;
}
} // namespace

class tst_HotKey : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void emptyValueShowsAndGrabsNothing_data()
    {
        QTest::addColumn<HotKey>("value");
        QTest::newRow("default") << HotKey();
        // Only a press makes a hot key. A release of F5 gives the empty value, although a press of
        // F5 alone is valid.
        QTest::newRow("key release") << HotKey(QKeyEvent(QEvent::KeyRelease, Qt::Key_F5, kNone));
        QTest::newRow("unknown key") << HotKey(QKeyEvent(QEvent::KeyPress, Qt::Key_unknown, Qt::ControlModifier));
        // Ctrl without a key is not kept as half a hot key: the modifiers are dropped too.
        QTest::newRow("no key") << HotKey(Qt::Key(0), Qt::ControlModifier);
        // Starts as a valid Super+L, so the row shows that clearing removes both the key and the
        // modifier.
        HotKey cleared(Qt::Key_L, Qt::MetaModifier);
        cleared.clearHotKeyEvent();
        QTest::newRow("cleared") << cleared;
    }

    // Each row must be indistinguishable from HotKey(). The key and menu strings are then absent,
    // while the modifier string is present but empty, and both X11 values are 0.
    void emptyValueShowsAndGrabsNothing()
    {
        QFETCH(HotKey, value);
        QVERIFY(!value.validHotKey());
        QCOMPARE(value.keyCode(), Qt::Key(0));
        QCOMPARE(value.modifiers(), kNone);
        QCOMPARE(value.keyString(), std::nullopt);
        QCOMPARE(value.modifierString(), QString());
        QCOMPARE(value.menuItemString(), std::nullopt);
        QCOMPARE(value.x11Modifiers(), 0u);
        QCOMPARE(value.keySym(), 0u);
        QCOMPARE(value, HotKey());
    }

    void displayStrings_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<QString>("keyString");
        QTest::addColumn<QString>("modifierString");
        QTest::addColumn<QString>("menuItemString");
        // As Qt names shortcuts on Linux desktops, in its order: Meta (Super), Ctrl, Alt, Shift.
        auto row = [](const char *name, int key, Qt::KeyboardModifiers mods, const QString &k,
                      const QString &m) {
            // The menu string is expected to be the modifiers directly followed by the key, for
            // example "Ctrl+Alt+" and "L" as "Ctrl+Alt+L".
            QTest::newRow(name) << key << mods << k << m << m + k;
        };
        row("Ctrl-Alt-L", Qt::Key_L, Qt::ControlModifier | Qt::AltModifier, u"L"_qs, u"Ctrl+Alt+"_qs);
        row("Super-Shift-L", Qt::Key_L, Qt::MetaModifier | Qt::ShiftModifier, u"L"_qs, u"Meta+Shift+"_qs);
        row("Super-Alt-Space", Qt::Key_Space, Qt::MetaModifier | Qt::AltModifier, u"Space"_qs, u"Meta+Alt+"_qs);
        // The flags are combined in another order in kAll, so the order of the names comes from
        // the display code and not from the input.
        row("all modifiers in order", Qt::Key_F5, kAll, u"F5"_qs, u"Meta+Ctrl+Alt+Shift+"_qs);
        row("F1", Qt::Key_F1, kNone, u"F1"_qs, QString());
        row("F10", Qt::Key_F10, kNone, u"F10"_qs, QString());
        row("F16", Qt::Key_F16, kNone, u"F16"_qs, QString());
        row("Return", Qt::Key_Return, Qt::ControlModifier, u"Return"_qs, u"Ctrl+"_qs);
        // The keypad flag shows nowhere in the strings. The key itself still differs from Return
        // by its name.
        row("keypad Enter", Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier, u"Enter"_qs, u"Ctrl+"_qs);
        row("Tab", Qt::Key_Tab, Qt::ControlModifier, u"Tab"_qs, u"Ctrl+"_qs);
        // Qt reports Shift+Tab as a key of its own, Backtab. It is shown as Tab, with Shift among
        // the modifiers, so the user sees the keys that were pressed.
        row("Shift-Tab as Backtab", Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, u"Tab"_qs, u"Ctrl+Shift+"_qs);
        row("Backspace", Qt::Key_Backspace, Qt::MetaModifier, u"Backspace"_qs, u"Meta+"_qs);
        row("Escape", Qt::Key_Escape, Qt::ControlModifier, u"Esc"_qs, u"Ctrl+"_qs);
        row("Clear", Qt::Key_Clear, Qt::ControlModifier, u"Clear"_qs, u"Ctrl+"_qs);
        row("Help", Qt::Key_Help, kNone, u"Help"_qs, QString());
        row("Home", Qt::Key_Home, kNone, u"Home"_qs, QString());
        row("End", Qt::Key_End, kNone, u"End"_qs, QString());
        row("Page Up", Qt::Key_PageUp, kNone, u"PgUp"_qs, QString());
        row("Page Down", Qt::Key_PageDown, kNone, u"PgDown"_qs, QString());
        row("Delete", Qt::Key_Delete, kNone, u"Del"_qs, QString());
        row("Left", Qt::Key_Left, kNone, u"Left"_qs, QString());
        row("Right", Qt::Key_Right, kNone, u"Right"_qs, QString());
        row("Down", Qt::Key_Down, kNone, u"Down"_qs, QString());
        row("Up", Qt::Key_Up, kNone, u"Up"_qs, QString());
        row("digit", Qt::Key_1, Qt::ControlModifier, u"1"_qs, u"Ctrl+"_qs);
        // The symbol already comes from Shift, yet Shift stays in the string: "Ctrl+Shift+!".
        row("shifted symbol", Qt::Key_Exclam, Qt::ControlModifier | Qt::ShiftModifier, u"!"_qs, u"Ctrl+Shift+"_qs);
        row("Latin-1 letter", Qt::Key_Adiaeresis, Qt::MetaModifier, u"Ä"_qs, u"Meta+"_qs);
        // For printable characters Qt's key code is the Unicode code point, here U+0424, so a
        // letter outside Latin-1 still has a name to show.
        row("Cyrillic letter", 0x0424, Qt::ControlModifier, u"Ф"_qs, u"Ctrl+"_qs);
        row("keypad flag dropped", Qt::Key_1, Qt::ControlModifier | Qt::KeypadModifier, u"1"_qs, u"Ctrl+"_qs);
        row("key without text: its name", Qt::Key_Insert, Qt::ControlModifier, u"Ins"_qs, u"Ctrl+"_qs);
    }

    void displayStrings()
    {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(QString, keyString);
        QFETCH(QString, modifierString);
        QFETCH(QString, menuItemString);
        const HotKey value(Qt::Key(key), modifiers);
        QVERIFY(value.validHotKey());
        QCOMPARE(value.keyString(), keyString);
        QCOMPARE(value.modifierString(), modifierString);
        QCOMPARE(value.menuItemString(), menuItemString);
    }

    // The text a key event carries depends on the modifiers held. These rows give such texts and
    // expect the character the key has without them.
    void keyEventGivesCharactersIgnoringModifiers_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<QString>("eventText");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("menuItemString");
        // Ctrl+A arrives as the control character 0x01. The value must hold "a", in lower case
        // although Shift is down too.
        QTest::newRow("Ctrl gives a control character") << int(Qt::Key_A) << (Qt::ControlModifier | Qt::ShiftModifier)
                                                        << u"\x01"_qs << u"a"_qs << u"Ctrl+Shift+A"_qs;
        QTest::newRow("Shift gives upper case") << int(Qt::Key_L) << (Qt::MetaModifier | Qt::ShiftModifier)
                                                << u"L"_qs << u"l"_qs << u"Meta+Shift+L"_qs;
        // A function key has no character, so the text the event brings is discarded and the key
        // is known by its name alone.
        QTest::newRow("F-key text dropped") << int(Qt::Key_F5) << kNone << u"\x10"_qs << QString() << u"F5"_qs;
    }

    void keyEventGivesCharactersIgnoringModifiers()
    {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(QString, eventText);
        QFETCH(QString, text);
        QFETCH(QString, menuItemString);
        const HotKey value(QKeyEvent(QEvent::KeyPress, key, modifiers, eventText));
        QCOMPARE(value.keyCode(), Qt::Key(key));
        QCOMPARE(value.modifiers(), modifiers);
        QCOMPARE(value.text(), text);
        QCOMPARE(value.menuItemString(), menuItemString);
    }

    // The expected numbers are the X11 mask bits: Shift 1, Control 4, Mod1 (Alt) 8 and Mod4
    // (Super) 64.
    void x11ModifierMask_data()
    {
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<quint32>("mask");
        QTest::newRow("none") << kNone << 0u;
        QTest::newRow("Shift") << Qt::KeyboardModifiers(Qt::ShiftModifier) << 1u;
        QTest::newRow("Ctrl") << Qt::KeyboardModifiers(Qt::ControlModifier) << 4u;
        QTest::newRow("Alt") << Qt::KeyboardModifiers(Qt::AltModifier) << 8u;
        QTest::newRow("Super") << Qt::KeyboardModifiers(Qt::MetaModifier) << 64u;
        // 64 for Super plus 8 for Alt.
        QTest::newRow("Super-Alt") << (Qt::MetaModifier | Qt::AltModifier) << 72u;
        // 64 + 8 + 4 + 1. Bit 2, which X11 uses for Caps Lock, is not part of it.
        QTest::newRow("all") << kAll << 77u;
        // Only Ctrl is left, since neither of the other two flags has a bit in the mask.
        QTest::newRow("keypad and group not passed on")
            << (Qt::ControlModifier | Qt::KeypadModifier | Qt::GroupSwitchModifier) << 4u;
    }

    void x11ModifierMask()
    {
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(quint32, mask);
        QCOMPARE(HotKey(Qt::Key_K, modifiers).x11Modifiers(), mask);
    }

    void keySym_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<quint32>("keySym");
        // Qt's letter keys have upper-case codes, but the keysym is that of the lower-case letter:
        // 0x41 becomes 0x61.
        QTest::newRow("A") << int(Qt::Key_A) << 0x61u;
        QTest::newRow("Z") << int(Qt::Key_Z) << 0x7au;
        QTest::newRow("0") << int(Qt::Key_0) << 0x30u;
        QTest::newRow("9") << int(Qt::Key_9) << 0x39u;
        QTest::newRow("comma") << int(Qt::Key_Comma) << 0x2cu;
        // The same step of 0x20 applies to accented Latin-1 letters: 0xc4 becomes 0xe4.
        QTest::newRow("a-diaeresis") << int(Qt::Key_Adiaeresis) << 0xe4u;
        // 0xd7 lies between the upper-case Latin-1 letters but has no lower case. Adding 0x20
        // would turn it into the division sign, 0xf7.
        QTest::newRow("multiply is no letter") << int(Qt::Key_multiply) << 0xd7u;
        // 0xdf comes right after the upper-case letters and is lower case already, so it stays as
        // it is.
        QTest::newRow("sharp s") << int(Qt::Key_ssharp) << 0xdfu;
        QTest::newRow("F1") << int(Qt::Key_F1) << 0xffbeu;
        // Function keys have consecutive keysyms: F12 is 0xffbe + 11, and F16 below is 0xffbe +
        // 15.
        QTest::newRow("F12") << int(Qt::Key_F12) << 0xffc9u;
        QTest::newRow("F16") << int(Qt::Key_F16) << 0xffcdu;
        QTest::newRow("Return") << int(Qt::Key_Return) << 0xff0du;
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << 0xff8du;
        QTest::newRow("Tab") << int(Qt::Key_Tab) << 0xff09u;
        // Gives the keysym of Tab. That Shift was held is told by the modifier mask, not by the
        // keysym.
        QTest::newRow("Backtab") << int(Qt::Key_Backtab) << 0xff09u;
        QTest::newRow("space") << int(Qt::Key_Space) << 0x20u;
        QTest::newRow("BackSpace") << int(Qt::Key_Backspace) << 0xff08u;
        QTest::newRow("Escape") << int(Qt::Key_Escape) << 0xff1bu;
        QTest::newRow("Delete") << int(Qt::Key_Delete) << 0xffffu;
        QTest::newRow("Home") << int(Qt::Key_Home) << 0xff50u;
        QTest::newRow("End") << int(Qt::Key_End) << 0xff57u;
        QTest::newRow("Prior") << int(Qt::Key_PageUp) << 0xff55u;
        QTest::newRow("Next") << int(Qt::Key_PageDown) << 0xff56u;
        QTest::newRow("Left") << int(Qt::Key_Left) << 0xff51u;
        QTest::newRow("Up") << int(Qt::Key_Up) << 0xff52u;
        QTest::newRow("Right") << int(Qt::Key_Right) << 0xff53u;
        QTest::newRow("Down") << int(Qt::Key_Down) << 0xff54u;
        QTest::newRow("Help") << int(Qt::Key_Help) << 0xff6au;
        // 0 means there is no keysym to grab. The value is still valid and has a menu string, as
        // "Ctrl+Ins" above shows, so a caller cannot take validity as proof of a keysym.
        QTest::newRow("outside the table") << int(Qt::Key_Insert) << 0u;
        QTest::newRow("beyond Latin-1") << 0x0424 << 0u;
    }

    void keySym()
    {
        QFETCH(int, key);
        QFETCH(quint32, keySym);
        QCOMPARE(HotKey(Qt::Key(key), Qt::ControlModifier).keySym(), keySym);
    }

    void equality_data()
    {
        QTest::addColumn<HotKey>("a");
        QTest::addColumn<HotKey>("b");
        QTest::addColumn<bool>("equal");
        const HotKey ctrlK(Qt::Key_K, Qt::ControlModifier);
        QTest::newRow("same") << ctrlK << HotKey(Qt::Key_K, Qt::ControlModifier) << true;
        // The event brings a control character as its text, which must not make it differ from the
        // value built from the key alone.
        QTest::newRow("from an event") << ctrlK << HotKey(QKeyEvent(QEvent::KeyPress, Qt::Key_K, Qt::ControlModifier, u"\x0b"_qs)) << true;
        QTest::newRow("keypad flag ignored") << ctrlK << HotKey(Qt::Key_K, Qt::ControlModifier | Qt::KeypadModifier) << true;
        QTest::newRow("other modifiers") << ctrlK << HotKey(Qt::Key_K, Qt::MetaModifier) << false;
        QTest::newRow("other key") << ctrlK << HotKey(Qt::Key_J, Qt::ControlModifier) << false;
        QTest::newRow("empty and valid") << HotKey() << ctrlK << false;
        // The release of Ctrl+K leaves no trace of its key or modifiers, so it equals the default
        // value.
        QTest::newRow("two empty") << HotKey() << HotKey(QKeyEvent(QEvent::KeyRelease, Qt::Key_K, Qt::ControlModifier)) << true;
    }

    void equality()
    {
        QFETCH(HotKey, a);
        QFETCH(HotKey, b);
        QFETCH(bool, equal);
        QCOMPARE(a == b, equal);
        // Checked separately so that the two operators cannot drift apart.
        QCOMPARE(a != b, !equal);
    }

    void storedFormReadsBack_data()
    {
        QTest::addColumn<HotKey>("value");
        QTest::newRow("empty") << HotKey();
        QTest::newRow("Super-Alt-Space") << HotKey(Qt::Key_Space, Qt::MetaModifier | Qt::AltModifier);
        QTest::newRow("all modifiers") << HotKey(Qt::Key_F12, kAll);
        QTest::newRow("non-Latin letter") << HotKey(Qt::Key(0x0424), Qt::ControlModifier);
        // The text "x" cannot be worked out from the Insert key, so it reads back only if it was
        // really stored.
        QTest::newRow("text kept") << HotKey(QKeyEvent(QEvent::KeyPress, Qt::Key_Insert, Qt::ControlModifier, u"x"_qs));
    }

    void storedFormReadsBack()
    {
        QFETCH(HotKey, value);
        const HotKey read = HotKey::initWithCoder(value.encodeWithCoder());
        // Goes through the real writer and reader, unlike the rows below, which use bytes made by
        // archiveOf().
        QCOMPARE(read, value);
        QCOMPARE(read.validHotKey(), value.validHotKey());
        QCOMPARE(read.text(), value.text());
        QCOMPARE(read.menuItemString(), value.menuItemString());
    }

    // Every row must read as the empty value. The second column tells whether a warning is
    // expected: damaged data warns, while data that is absent or stands for an empty hot key does
    // not.
    void storedFormThatDoesNotReadBackIsEmpty_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("warns");
        const QByteArray good = archiveOf({});
        QTest::newRow("nothing stored") << QByteArray() << false;
        QTest::newRow("garbage") << QByteArray("not a hot key") << true;
        // The first byte of the magic number, as QDataStream writes the high byte first. The start
        // is right, but the read ends inside the field.
        QTest::newRow("one byte") << QByteArray(1, '\x48') << true;
        QTest::newRow("other magic") << archiveOf({.magic = 0x12345678}) << true;
        QTest::newRow("other version") << archiveOf({.version = 2}) << true;
        // Takes away the last byte of the text, so the fields before it are still complete and
        // correct.
        QTest::newRow("truncated") << good.left(good.size() - 1) << true;
        // All fields read well here. The archive is refused only for what follows them.
        QTest::newRow("trailing bytes") << good + QByteArray("xx") << true;
        // The fields contradict each other: the archive claims a pressed key but names none.
        QTest::newRow("key-down without a key") << archiveOf({.key = 0}) << true;
        QTest::newRow("unknown key") << archiveOf({.key = Qt::Key_unknown}) << true;
        // This bit is above the highest modifier Qt names, GroupSwitchModifier at 0x40000000.
        QTest::newRow("foreign modifier bits") << archiveOf({.modifiers = 0x80000000u}) << true;
        // Key and modifiers still hold Ctrl+L, but with the key not down they are ignored and the
        // result is empty.
        QTest::newRow("stored empty") << archiveOf({.keyDown = false}) << false;
    }

    void storedFormThatDoesNotReadBackIsEmpty()
    {
        QFETCH(QByteArray, data);
        QFETCH(bool, warns);
        // Has to be set before the read. The test also fails if the announced warning does not
        // come.
        if (warns)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"stored hot key"_qs));
        const HotKey read = HotKey::initWithCoder(data);
        QVERIFY(!read.validHotKey());
        QCOMPARE(read, HotKey());
    }

    // If archiveOf() no longer matched the real format, the damaged rows above would still read as
    // empty, but for the wrong reason. This test would then fail.
    void craftedArchiveMatchesTheStoredForm()
    {
        // Keeps the helper above honest: a well-formed archive reads as its fields.
        QCOMPARE(HotKey::initWithCoder(archiveOf({})), HotKey(Qt::Key_L, Qt::ControlModifier));
    }
};

TARVEL_TEST_CLASS(tst_HotKey)

#include "tst_HotKey.moc"
