/*
 * Checks the mask arithmetic of X11KeyModifiers from tables, without asking an X server.
 * lockVariants() lists the masks to grab so that the locks do not matter, and significant() strips
 * the locks from a state again. maskHoldingKeycodes() finds the modifier a key is mapped to, such
 * as Num Lock, and fromQt() translates Qt's modifiers. The masks are the X core bits: Shift 1,
 * Lock 2, Control 4, and Mod1 to Mod5 from 8 to 128.
 */
#include <TestRunner.h>

#include <platform/X11KeyModifiers.h>

#include <QTest>

#include <vector>

using M = X11KeyModifiers;

class tst_X11KeyModifiers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lockVariants_data()
    {
        QTest::addColumn<quint16>("modifiers");
        QTest::addColumn<quint16>("numLock");
        QTest::addColumn<QList<quint16>>("expected");
        const quint16 ctrlAlt = M::Control | M::Mod1;
        // Ctrl+Alt is 4 + 8 = 12, so the list is 12, 14, 28, 30: plain, with Lock, with Num Lock,
        // with both. The lists are compared in order, so a change of order fails too.
        QTest::newRow("num lock on Mod2")
            << ctrlAlt << M::Mod2
            << QList<quint16>{ctrlAlt, quint16(ctrlAlt | M::Lock), quint16(ctrlAlt | M::Mod2),
                              quint16(ctrlAlt | M::Lock | M::Mod2)};
        // Which modifier Num Lock sits on depends on the keyboard mapping. With Mod4 the list
        // becomes 12, 14, 76, 78.
        QTest::newRow("num lock on Mod4")
            << ctrlAlt << M::Mod4
            << QList<quint16>{ctrlAlt, quint16(ctrlAlt | M::Lock), quint16(ctrlAlt | M::Mod4),
                              quint16(ctrlAlt | M::Lock | M::Mod4)};
        // A Num Lock mask of 0 adds nothing, so the list must shrink to 12 and 14 and not repeat
        // them.
        QTest::newRow("no num lock key: caps lock only")
            << ctrlAlt << quint16(0) << QList<quint16>{ctrlAlt, quint16(ctrlAlt | M::Lock)};
        QTest::newRow("no modifiers (F key alone)")
            << quint16(0) << M::Mod2 << QList<quint16>{0, M::Lock, M::Mod2, quint16(M::Lock | M::Mod2)};
    }
    void lockVariants()
    {
        QFETCH(quint16, modifiers);
        QFETCH(quint16, numLock);
        QFETCH(QList<quint16>, expected);
        QCOMPARE(M::lockVariants(modifiers, numLock), expected);
    }

    void significant_data()
    {
        QTest::addColumn<quint16>("state");
        QTest::addColumn<quint16>("numLock");
        QTest::addColumn<quint16>("expected");
        QTest::newRow("plain") << quint16(M::Control | M::Mod1) << M::Mod2 << quint16(M::Control | M::Mod1);
        // 4 + 2 + 16 = 22 comes down to 4.
        QTest::newRow("locks dropped")
            << quint16(M::Control | M::Lock | M::Mod2) << M::Mod2 << M::Control;
        // Only the mask passed as numLock is dropped. Here that is Mod4, so Mod2 is an ordinary
        // modifier and 20 stays 20.
        QTest::newRow("Mod2 kept when it is not num lock")
            << quint16(M::Control | M::Mod2) << M::Mod4 << quint16(M::Control | M::Mod2);
        // Modifiers take up just the low eight bits of an event's state, so 0x2101 becomes 1.
        QTest::newRow("button and group bits dropped")
            << quint16(M::Shift | 0x100 | 0x2000) << M::Mod2 << M::Shift;
    }
    void significant()
    {
        QFETCH(quint16, state);
        QFETCH(quint16, numLock);
        QFETCH(quint16, expected);
        QCOMPARE(M::significant(state, numLock), expected);
    }

    void maskHoldingKeycodes_data()
    {
        QTest::addColumn<std::vector<quint8>>("map");
        QTest::addColumn<int>("perModifier");
        QTest::addColumn<std::vector<quint8>>("keycodes");
        QTest::addColumn<quint16>("expected");
        // Rows: Shift, Lock, Control, Mod1 .. Mod5; two slots each, 0 for unused.
        const std::vector<quint8> usual{50, 62, 66, 0, 37, 105, 64, 108, 77, 0, 0, 0, 133, 134, 92, 0};
        // Keycode 77 is at index 8. With two slots per row that is row 4, and 1 << 4 is 16, Mod2.
        QTest::newRow("num lock in Mod2") << usual << 2 << std::vector<quint8>{77} << M::Mod2;
        // Here 77 is at index 12, so in row 6, and 1 << 6 is 64, Mod4.
        QTest::newRow("num lock in Mod4")
            << std::vector<quint8>{50, 0, 66, 0, 37, 0, 64, 0, 0, 0, 0, 0, 77, 0, 0, 0} << 2
            << std::vector<quint8>{77} << M::Mod4;
        QTest::newRow("num lock in no row") << usual << 2 << std::vector<quint8>{200} << quint16(0);
        QTest::newRow("no num lock keycode") << usual << 2 << std::vector<quint8>{} << quint16(0);
        // 64 is in row 3 and 133 in row 6, so the result joins both bits: 8 + 64 = 72.
        QTest::newRow("two keycodes, two rows")
            << usual << 2 << std::vector<quint8>{64, 133} << quint16(M::Mod1 | M::Mod4);
        // 0 fills the empty slots of rows 1, 4, 5 and 7. Taken as a keycode it would give 2 + 16 +
        // 32 + 128 = 178.
        QTest::newRow("unused slot does not match keycode 0")
            << usual << 2 << std::vector<quint8>{0} << quint16(0);
        QTest::newRow("one slot per modifier")
            << std::vector<quint8>{50, 66, 37, 64, 77, 0, 133, 92} << 1 << std::vector<quint8>{77}
            << M::Mod2;
        // Three entries at two per row complete only row 0. Keycode 66 opens row 1, which lacks
        // its second slot, so Lock is not reported.
        QTest::newRow("incomplete row not read") << std::vector<quint8>{50, 62, 66} << 2
                                                  << std::vector<quint8>{66} << quint16(0);
        // With no slots per modifier there are no rows to go through, and the answer is 0.
        QTest::newRow("empty reply") << std::vector<quint8>{} << 0 << std::vector<quint8>{77}
                                     << quint16(0);
    }
    void maskHoldingKeycodes()
    {
        QFETCH(std::vector<quint8>, map);
        QFETCH(int, perModifier);
        QFETCH(std::vector<quint8>, keycodes);
        QFETCH(quint16, expected);
        QCOMPARE(M::maskHoldingKeycodes(map, perModifier, keycodes), expected);
    }

    void fromQt_data()
    {
        QTest::addColumn<Qt::KeyboardModifiers>("qt");
        QTest::addColumn<quint16>("expected");
        QTest::newRow("none") << Qt::KeyboardModifiers() << quint16(0);
        QTest::newRow("ctrl alt") << (Qt::ControlModifier | Qt::AltModifier)
                                  << quint16(M::Control | M::Mod1);
        // Meta is expected on Mod4, so the mask is 1 + 64 = 65.
        QTest::newRow("shift meta") << (Qt::ShiftModifier | Qt::MetaModifier)
                                    << quint16(M::Shift | M::Mod4);
        // Qt marks keys of the number pad with this flag. X has no modifier bit for it, so a grab
        // must not ask for one.
        QTest::newRow("keypad is not a modifier") << Qt::KeyboardModifiers(Qt::KeypadModifier)
                                                  << quint16(0);
    }
    void fromQt()
    {
        QFETCH(Qt::KeyboardModifiers, qt);
        QFETCH(quint16, expected);
        QCOMPARE(M::fromQt(qt), expected);
    }
};

TARVEL_TEST_CLASS(tst_X11KeyModifiers)

#include "tst_X11KeyModifiers.moc"
