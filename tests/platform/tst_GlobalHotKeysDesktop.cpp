/*
 * Registers hot keys with GlobalHotKeys on a real X server and checks which releases are reported
 * and how conflicts end. xdotool plays the keyboard, while an OtherXClient holds a combination
 * first or tries whether one is free. Each test builds its own GlobalHotKeys, and its destruction
 * frees the grabs, so ids 666 and 668 and the same keys can be used again in the next test.
 */
#include "OtherXClient.h"
#include <TestRunner.h>

#include <platform/GlobalHotKeys.h>
#include <platform/X11KeyModifiers.h>

#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <X11/keysym.h>

namespace {
// xdotool sends this as ctrl+alt, so the tests count on Alt being Mod1 on the server's keyboard.
constexpr quint16 CtrlAlt = X11KeyModifiers::Control | X11KeyModifiers::Mod1;

// Blocks until xdotool has exited. The events it caused are delivered later, when the test waits
// in its event loop.
bool xdotoolKey(const QString &keys)
{
    return QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), keys}) == 0;
}
}

class tst_GlobalHotKeysDesktop : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A failure here makes Qt Test skip the other tests of the class, which could not succeed
    // without X11.
    void initTestCase() { QVERIFY(GlobalHotKeys().isAvailable()); }

    // An X grab matches the exact modifier state, and Caps Lock and Num Lock are part of that
    // state. A grab for Ctrl+Alt alone would therefore miss the key while a lock is on.
    void releaseOfCombination_data()
    {
        QTest::addColumn<QString>("lock");
        QTest::newRow("no lock") << QString();
        QTest::newRow("caps lock on") << QStringLiteral("Caps_Lock");
        QTest::newRow("num lock on") << QStringLiteral("Num_Lock");
    }
    void releaseOfCombination()
    {
        QFETCH(QString, lock);
        GlobalHotKeys hotKeys;
        QCOMPARE(hotKeys.registerHotKey(666, XK_l, CtrlAlt), GlobalHotKeys::Status::Success);
        // A second hot key, so that the id in the signal has to be the right one and not just the
        // only one.
        QCOMPARE(hotKeys.registerHotKey(668, XK_p, CtrlAlt), GlobalHotKeys::Status::Success);
        QSignalSpy released(&hotKeys, &GlobalHotKeys::hotKeyReleased);
        if (!lock.isEmpty())
            QVERIFY(xdotoolKey(lock));
        // Kept in a variable and checked later: a QVERIFY that fails returns at once and would
        // leave the lock on for the following rows.
        const bool sent = xdotoolKey(QStringLiteral("ctrl+alt+l"));
        if (!lock.isEmpty())
            QVERIFY(xdotoolKey(lock)); // back off for the next case
        QVERIFY(sent);
        QTRY_COMPARE_WITH_TIMEOUT(released.size(), 1, 3000);
        QCOMPARE(released.at(0).at(0).toInt(), 666);
    }

    void otherModifiersDoNotFire()
    {
        GlobalHotKeys hotKeys;
        QCOMPARE(hotKeys.registerHotKey(666, XK_l, CtrlAlt), GlobalHotKeys::Status::Success);
        QCOMPARE(hotKeys.registerHotKey(668, XK_m, X11KeyModifiers::Control),
                 GlobalHotKeys::Status::Success);
        QSignalSpy released(&hotKeys, &GlobalHotKeys::hotKeyReleased);
        // Sent before Ctrl+M, so if it fired wrongly, 666 would be the first entry and the
        // comparison below would fail.
        QVERIFY(xdotoolKey(QStringLiteral("ctrl+l")));
        QVERIFY(xdotoolKey(QStringLiteral("ctrl+m")));
        QTRY_COMPARE_WITH_TIMEOUT(released.size(), 1, 3000);
        QCOMPARE(released.at(0).at(0).toInt(), 668);
    }

    void combinationHeldByAnotherClient()
    {
        OtherXClient other;
        QCOMPARE(other.grabKey(XK_k, CtrlAlt), 0);
        GlobalHotKeys hotKeys;
        QCOMPARE(hotKeys.registerHotKey(666, XK_k, CtrlAlt), GlobalHotKeys::Status::AlreadyInUse);
        QVERIFY(!hotKeys.isRegistered(666));
        // The refused attempt leaves id 666 usable for another combination.
        QCOMPARE(hotKeys.registerHotKey(666, XK_j, CtrlAlt), GlobalHotKeys::Status::Success);
    }

    void sameCombinationUnderTwoIds()
    {
        GlobalHotKeys hotKeys;
        QCOMPARE(hotKeys.registerHotKey(666, XK_l, CtrlAlt), GlobalHotKeys::Status::Success);
        // The X server lets one client repeat its own grab without an error, so a clash between
        // two ids of the same client has to be noticed on the client's side.
        QCOMPARE(hotKeys.registerHotKey(668, XK_l, CtrlAlt), GlobalHotKeys::Status::AlreadyInUse);
        QVERIFY(hotKeys.isRegistered(666));
        // Registering an id anew replaces its own combination rather than colliding with it.
        QCOMPARE(hotKeys.registerHotKey(666, XK_l, CtrlAlt), GlobalHotKeys::Status::Success);
    }

    void unregisterAndDestructionReleaseTheGrab()
    {
        {
            // The inner block ends the life of hotKeys, so that the grab after it tests
            // destruction and the ones inside it test unregisterHotKey().
            GlobalHotKeys hotKeys;
            QCOMPARE(hotKeys.registerHotKey(666, XK_u, CtrlAlt), GlobalHotKeys::Status::Success);
            QCOMPARE(hotKeys.registerHotKey(668, XK_d, CtrlAlt), GlobalHotKeys::Status::Success);
            hotKeys.unregisterHotKey(666);
            QVERIFY(!hotKeys.isRegistered(666));
            OtherXClient other;
            QCOMPARE(other.grabKey(XK_u, CtrlAlt), 0);
            // 10 is BadAccess: 668 is still registered, and its grab covers the combination with
            // Caps Lock too.
            QCOMPARE(other.grabKey(XK_d, CtrlAlt | X11KeyModifiers::Lock), 10);
        }
        OtherXClient other;
        QCOMPARE(other.grabKey(XK_d, CtrlAlt | X11KeyModifiers::Lock), 0);
    }

    void unknownKey()
    {
        GlobalHotKeys hotKeys;
        // A keysym that no key of the server's keyboard produces.
        QCOMPARE(hotKeys.registerHotKey(666, 0x10fffff, CtrlAlt), GlobalHotKeys::Status::UnknownKey);
    }
};

TARVEL_TEST_CLASS(tst_GlobalHotKeysDesktop)

#include "tst_GlobalHotKeysDesktop.moc"
