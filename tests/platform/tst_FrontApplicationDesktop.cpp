/*
 * Checks on a real X server that FrontApplication follows the active window. initTestCase() first
 * sees it unavailable without a window manager, then starts openbox, which followsActivation()
 * relies on and cleanupTestCase() ends. The windows belong to an OtherXClient and are activated
 * from outside by xdotool, so each switch reaches FrontApplication as it would from another
 * program.
 */
#include "OtherXClient.h"
#include <TestRunner.h>

#include <platform/FrontApplication.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// Needs an EWMH window manager: starts openbox on the session's display.
class tst_FrontApplicationDesktop : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home; // the window manager's caches and settings stay out of the user's
    QProcess m_windowManager;

    // With --sync xdotool returns only once the window is active. execute() gives a negative
    // number when xdotool cannot be started or crashes, so that counts as false too.
    static bool activate(xcb_window_t window)
    {
        return QProcess::execute(QStringLiteral("xdotool"),
                                 {QStringLiteral("windowactivate"), QStringLiteral("--sync"),
                                  QString::number(window)})
            == 0;
    }

private Q_SLOTS:
    void initTestCase()
    {
        {
            // Has to precede the constructor on the next line. An expected message that never
            // arrives fails the test as well.
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("until a window manager")));
            QVERIFY(!FrontApplication().isAvailable());
        }
        QVERIFY(m_home.isValid());
        // Starts from the session's own environment so that openbox inherits the display, then
        // moves just its directories.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), m_home.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), m_home.filePath(QStringLiteral("cache")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("data")));
        m_windowManager.setProcessEnvironment(environment);
        m_windowManager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        QVERIFY(m_windowManager.waitForStarted());
        // A started process is not yet a ready window manager, so a new FrontApplication is built
        // on each try until one finds it.
        QTRY_VERIFY_WITH_TIMEOUT(FrontApplication().isAvailable(), 5000);
    }
    void cleanupTestCase()
    {
        // Waiting after the kill lets the process end before m_windowManager is destroyed.
        m_windowManager.kill();
        m_windowManager.waitForFinished();
    }

    void followsActivation()
    {
        OtherXClient client;
        const xcb_window_t first = client.showWindow("WinA");
        const xcb_window_t second = client.showWindow("WinB");
        // Has the same WM_CLASS as the second window, so both count as one application.
        const xcb_window_t sibling = client.showWindow("WinB");
        FrontApplication front;
        QSignalSpy changed(&front, &FrontApplication::frontApplicationChanged);

        // The window manager may still be focusing the windows just mapped: wait until the
        // first is in front for good, then count from there.
        QTRY_VERIFY_WITH_TIMEOUT(activate(first) && front.currentIdentity() == QStringLiteral("WinA"), 5000);
        // Waits for the signal as well as the identity: one that arrived after clear() would be
        // counted as a switch below.
        QTRY_VERIFY_WITH_TIMEOUT(!changed.isEmpty() && changed.last().at(0).toString() == QStringLiteral("WinA"), 3000);
        changed.clear();

        QVERIFY(activate(second));
        QTRY_COMPARE_WITH_TIMEOUT(changed.size(), 1, 3000);
        QCOMPARE(changed.last().at(0).toString(), QStringLiteral("WinB"));

        // Another window of the same application is no switch.
        QVERIFY(activate(sibling));
        QVERIFY(activate(first));
        // The two are WinB from before and WinA now. A signal for the sibling would show up as a
        // third entry or put WinB in last place.
        QTRY_COMPARE_WITH_TIMEOUT(changed.size(), 2, 3000);
        QCOMPARE(changed.last().at(0).toString(), QStringLiteral("WinA"));
    }
};

TARVEL_TEST_CLASS(tst_FrontApplicationDesktop)

#include "tst_FrontApplicationDesktop.moc"
