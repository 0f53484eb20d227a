/*
 * Uses GlobalHotKeys, SelectedText and FrontApplication where there is no X11 and checks that they
 * answer with a status, an outcome or an empty identity. The warnings are checked too: Qt Test
 * fails a test whose expected message does not come.
 */
#include <TestRunner.h>

#include <platform/FrontApplication.h>
#include <platform/GlobalHotKeys.h>
#include <platform/SelectedText.h>
#include <platform/X11KeyModifiers.h>

#include <QSignalSpy>
#include <QTest>

#include <X11/keysym.h>

// Off X11 (the offscreen platform here) every service says so once and stays harmless.
class tst_Unavailable : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void hotKeysReportUnavailableOnce()
    {
        GlobalHotKeys hotKeys;
        QVERIFY(!hotKeys.isAvailable());
        // Announced only after the constructor and isAvailable() have run, so the warning has to
        // come from the registration.
        QTest::ignoreMessage(QtWarningMsg,
                             "global hot keys unavailable: the application does not run on X11");
        QCOMPARE(hotKeys.registerHotKey(666, XK_l, X11KeyModifiers::Control),
                 GlobalHotKeys::Status::Unavailable);
        // From here to the end of this test function a second such warning is a failure, also one
        // from unregisterHotKey() below.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("unavailable")));
        QCOMPARE(hotKeys.registerHotKey(668, XK_p, X11KeyModifiers::Control),
                 GlobalHotKeys::Status::Unavailable);
        QVERIFY(!hotKeys.isRegistered(666));
        // The id was never registered, so this has to pass as a call without effect.
        hotKeys.unregisterHotKey(666);
        QVERIFY(!hotKeys.isRegistered(668));
    }

    void selectionWithoutDisplay()
    {
        // Not a display name at all, so no server is tried.
        const SelectedText selection("not a display");
        QVERIFY(!selection.isAvailable());
        const SelectedText::Result result = selection.primary();
        QCOMPARE(result.outcome, SelectedText::Outcome::NoDisplay);
        QVERIFY(result.text.isEmpty());
    }

    void frontApplicationUnknown()
    {
        // Announced before the object is built, so a warning from the constructor is caught as
        // well.
        QTest::ignoreMessage(QtWarningMsg,
                             "front application unknown: the application does not run on X11");
        FrontApplication front;
        QSignalSpy changed(&front, &FrontApplication::frontApplicationChanged);
        QVERIFY(!front.isAvailable());
        QVERIFY(front.currentIdentity().isEmpty());
        QVERIFY(changed.isEmpty());
    }
};

TARVEL_TEST_CLASS(tst_Unavailable)

#include "tst_Unavailable.moc"
