/*
 * Checks the dialog that waits for a key combination and closes once it has a usable one. Each
 * test gets a new, active window and sends it key events. An unusable press leaves the window open
 * and reports nothing, while a usable one hides it, stores the value and emits one signal. The
 * last tests go through the blocking calls instead, where the key press has to be queued before
 * the dialog opens.
 */
#include <TestRunner.h>

#include <widgets/HotKeyWindow.h>

#include <QApplication>
#include <QLabel>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {
// Has the flags type that the modifier columns below are declared with.
constexpr Qt::KeyboardModifiers kNone;

// Presses the keys in the capture window that `capture` opens, once it runs.
void pressInModalWindow(int key, Qt::KeyboardModifiers modifiers)
{
    // Runs only when an event loop does, which is the dialog's own loop, so this must be called
    // before the blocking call. The key and modifiers are captured by value because the function
    // has returned by then.
    QTimer::singleShot(0, [key, modifiers] {
        auto *window = qobject_cast<HotKeyWindow *>(QApplication::activeModalWidget());
        QVERIFY(window);
        QTest::keyPress(window, Qt::Key(key), modifiers);
    });
}
} // namespace

class tst_HotKeyWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Opens a new window for each test and each data row, so no capture or modifier text carries
    // over.
    void init()
    {
        m_window = std::make_unique<HotKeyWindow>();
        m_window->setActionDescriptor(u"Press a key combination to show and hide the Tarvel TMX panel."_qs);
        m_window->show();
        m_window->activateWindow();
        // Waits until the window is active, so the keys are sent to a window that is ready for
        // them.
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    }

    void cleanup() { m_window.reset(); }

    void showsTitleAndPrompt()
    {
        QCOMPARE(m_window->windowTitle(), u"Enter hotkey"_qs);
        QCOMPARE(m_window->actionDescriptor(),
                 u"Press a key combination to show and hide the Tarvel TMX panel."_qs);
        const auto labels = m_window->findChildren<QLabel *>();
        // A label counts only if it has the text and is visible, so storing the prompt without
        // showing it would fail.
        QVERIFY(std::any_of(labels.cbegin(), labels.cend(), [this](QLabel *l) {
            return l->text() == m_window->actionDescriptor() && l->isVisible();
        }));
    }

    // The rows give the rule for a usable combination. Letters, Return, Space, Tab, Backspace and
    // Escape need Ctrl or Super, and Shift or Alt do not help. Function keys, arrows, Page Down,
    // Delete and Help are taken alone. Plain Escape is not listed here because it closes the
    // window.
    void keyPress_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<QString>("captured"); // empty: swallowed
        QTest::newRow("plain letter") << int(Qt::Key_A) << kNone << QString();
        QTest::newRow("Shift-A") << int(Qt::Key_A) << Qt::KeyboardModifiers(Qt::ShiftModifier) << QString();
        QTest::newRow("Alt-P") << int(Qt::Key_P) << Qt::KeyboardModifiers(Qt::AltModifier) << QString();
        QTest::newRow("Shift-Alt-P") << int(Qt::Key_P) << (Qt::ShiftModifier | Qt::AltModifier) << QString();
        QTest::newRow("Return alone") << int(Qt::Key_Return) << kNone << QString();
        QTest::newRow("Space alone") << int(Qt::Key_Space) << kNone << QString();
        QTest::newRow("Tab alone") << int(Qt::Key_Tab) << kNone << QString();
        QTest::newRow("Backspace alone") << int(Qt::Key_Backspace) << kNone << QString();
        // Neither captured nor treated as Escape: the window stays open.
        QTest::newRow("Shift-Escape") << int(Qt::Key_Escape) << Qt::KeyboardModifiers(Qt::ShiftModifier) << QString();
        // A modifier key is not a combination yet, even though the event has the Ctrl flag set.
        QTest::newRow("Ctrl key alone") << int(Qt::Key_Control) << Qt::KeyboardModifiers(Qt::ControlModifier) << QString();
        QTest::newRow("Super key alone") << int(Qt::Key_Super_L) << Qt::KeyboardModifiers(Qt::MetaModifier) << QString();
        QTest::newRow("Ctrl-Alt-P") << int(Qt::Key_P) << (Qt::ControlModifier | Qt::AltModifier) << u"Ctrl+Alt+P"_qs;
        QTest::newRow("Super-L") << int(Qt::Key_L) << Qt::KeyboardModifiers(Qt::MetaModifier) << u"Meta+L"_qs;
        QTest::newRow("Ctrl-Shift-L") << int(Qt::Key_L) << (Qt::ControlModifier | Qt::ShiftModifier) << u"Ctrl+Shift+L"_qs;
        // Must reach the capture and not be used up for moving the focus.
        QTest::newRow("Ctrl-Tab") << int(Qt::Key_Tab) << Qt::KeyboardModifiers(Qt::ControlModifier) << u"Ctrl+Tab"_qs;
        QTest::newRow("Super-Tab") << int(Qt::Key_Tab) << Qt::KeyboardModifiers(Qt::MetaModifier) << u"Meta+Tab"_qs;
        QTest::newRow("Ctrl-Escape") << int(Qt::Key_Escape) << Qt::KeyboardModifiers(Qt::ControlModifier) << u"Ctrl+Esc"_qs;
        QTest::newRow("F5 alone") << int(Qt::Key_F5) << kNone << u"F5"_qs;
        QTest::newRow("Shift-F5") << int(Qt::Key_F5) << Qt::KeyboardModifiers(Qt::ShiftModifier) << u"Shift+F5"_qs;
        QTest::newRow("Left alone") << int(Qt::Key_Left) << kNone << u"Left"_qs;
        QTest::newRow("Page Down alone") << int(Qt::Key_PageDown) << kNone << u"PgDown"_qs;
        QTest::newRow("Delete alone") << int(Qt::Key_Delete) << kNone << u"Del"_qs;
        QTest::newRow("Help alone") << int(Qt::Key_Help) << kNone << u"Help"_qs;
    }

    void keyPress()
    {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(QString, captured);
        // Connected before the press, since the signal is emitted while the key is handled.
        QSignalSpy spy(m_window.get(), &HotKeyWindow::hotKeyCaptured);
        QTest::keyPress(m_window.get(), Qt::Key(key), modifiers);
        // An empty expected string means the press must change nothing: the window stays, no
        // signal comes and no value is stored.
        if (captured.isEmpty()) {
            QVERIFY(m_window->isVisible());
            QCOMPARE(spy.count(), 0);
            QCOMPARE(m_window->capturedHotKey(), std::nullopt);
            return;
        }
        QVERIFY(!m_window->isVisible());
        QCOMPARE(m_window->result(), int(QDialog::Accepted));
        QCOMPARE(spy.count(), 1);
        // The signal's argument and the stored value are checked separately, as a receiver may use
        // either.
        QCOMPARE(spy.at(0).at(0).value<HotKey>().menuItemString(), captured);
        QCOMPARE(m_window->capturedHotKey()->menuItemString(), captured);
    }

    void unknownKeyIsSwallowed()
    {
        // What a key without a keysym in the layout delivers; QTest cannot send it.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::ControlModifier);
        // sendEvent() returns after the window has handled the event, so the result can be checked
        // at once. Ctrl is held, but a key that is not known cannot make a hot key.
        QApplication::sendEvent(m_window.get(), &press);
        QVERIFY(m_window->isVisible());
        QCOMPARE(m_window->capturedHotKey(), std::nullopt);
    }

    void swallowedPressesLeaveTheWindowWaiting()
    {
        QTest::keyPress(m_window.get(), Qt::Key_A, Qt::ShiftModifier);
        QTest::keyPress(m_window.get(), Qt::Key_B);
        QTest::keyPress(m_window.get(), Qt::Key_K, Qt::ControlModifier);
        // Shift+A and B were refused and leave nothing behind: neither Shift nor a letter gets
        // into the result.
        QCOMPARE(m_window->capturedHotKey(), HotKey(Qt::Key_K, Qt::ControlModifier));
    }

    void showsModifiersAsTheyArePressed()
    {
        // Raw events: QTest would press and release the modifier keys around each event itself.
        sendKey(QEvent::KeyPress, Qt::Key_Control, kNone);
        // The press of Ctrl came with no modifier flags, so the window has to add the key being
        // pressed to the flags of the event.
        QCOMPARE(m_window->combinationText(), u"Ctrl+"_qs);
        sendKey(QEvent::KeyPress, Qt::Key_Alt, Qt::ControlModifier);
        QCOMPARE(m_window->combinationText(), u"Ctrl+Alt+"_qs);
        // This time the flags already include the pressed key itself. Super must still show only
        // once, and it comes first whatever the order of the presses.
        sendKey(QEvent::KeyPress, Qt::Key_Super_L, Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        QCOMPARE(m_window->combinationText(), u"Meta+Ctrl+Alt+"_qs);
        sendKey(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        QVERIFY(!m_window->isVisible()); // taken on the press
        // Opened again after the capture to follow the releases too.
        m_window->show();
        sendKey(QEvent::KeyPress, Qt::Key_Shift, Qt::AltModifier);
        QCOMPARE(m_window->combinationText(), u"Alt+Shift+"_qs);
        // The release still has the Shift flag set, so the window has to take the released key
        // away to get from "Alt+Shift+" to "Alt+".
        sendKey(QEvent::KeyRelease, Qt::Key_Shift, Qt::ShiftModifier | Qt::AltModifier);
        QCOMPARE(m_window->combinationText(), u"Alt+"_qs);
        sendKey(QEvent::KeyRelease, Qt::Key_Alt, kNone);
        QCOMPARE(m_window->combinationText(), QString());
        // Pressing and releasing modifiers alone neither captures anything nor closes the window.
        QVERIFY(m_window->isVisible());
    }

    void escapeOrClosingTakesNothing_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Escape") << true;
        QTest::newRow("close") << false;
    }

    void escapeOrClosingTakesNothing()
    {
        QFETCH(bool, escape);
        QSignalSpy spy(m_window.get(), &HotKeyWindow::hotKeyCaptured);
        if (escape)
            QTest::keyPress(m_window.get(), Qt::Key_Escape);
        else
            m_window->close();
        // Both ways out must end alike: hidden, rejected, with no value and no signal.
        QVERIFY(!m_window->isVisible());
        QCOMPARE(m_window->result(), int(QDialog::Rejected));
        QCOMPARE(m_window->capturedHotKey(), std::nullopt);
        QCOMPARE(spy.count(), 0);
    }

    void reopeningForgetsTheLastCapture()
    {
        QTest::keyPress(m_window.get(), Qt::Key_F5);
        // Showing the same window again must drop the F5 and the text for it, or a later Escape
        // would seem to return the old key.
        m_window->show();
        QCOMPARE(m_window->capturedHotKey(), std::nullopt);
        QCOMPARE(m_window->combinationText(), QString());
    }

    void shortcutsOfOtherWindowsDoNotTakeTheKeys()
    {
        QWidget other;
        other.show();
        QShortcut shortcut(QKeySequence(Qt::CTRL | Qt::Key_K), &other);
        // With this context the shortcut would fire whichever window of the program is active, so
        // it competes for Ctrl+K with the capture window.
        shortcut.setContext(Qt::ApplicationShortcut);
        QSignalSpy fired(&shortcut, &QShortcut::activated);
        QTest::keyPress(m_window.get(), Qt::Key_K, Qt::ControlModifier);
        // The shortcut must not fire, and the key must still arrive as a capture. Either check
        // alone would miss a press that is lost.
        QCOMPARE(fired.count(), 0);
        QCOMPARE(m_window->capturedHotKey(), HotKey(Qt::Key_K, Qt::ControlModifier));
    }

    void captureRunsModally_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<std::optional<HotKey>>("expected");
        QTest::newRow("combination") << int(Qt::Key_L) << (Qt::ControlModifier | Qt::ShiftModifier)
                                     << std::optional(HotKey(Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier));
        // Leaving the dialog gives an empty optional, not an empty HotKey.
        QTest::newRow("Escape") << int(Qt::Key_Escape) << kNone << std::optional<HotKey>();
    }

    void captureRunsModally()
    {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(std::optional<HotKey>, expected);
        // Queued first, because capture() does not return until the dialog is closed.
        pressInModalWindow(key, modifiers);
        QCOMPARE(HotKeyWindow::capture(nullptr, u"Press a key combination."_qs), expected);
    }

    void editingReplacesTheValueOnlyWhenTaken()
    {
        const HotKey before(Qt::Key_F1, kNone);
        HotKey value = before;
        pressInModalWindow(Qt::Key_Escape, kNone);
        // Returns false when the dialog is left, and the F1 from before must still be there.
        QVERIFY(!value.editKeyForActionDescriptor(u"Press a key combination."_qs));
        QCOMPARE(value, before);
        // Each dialog needs its own queued press, since the timer fires once.
        pressInModalWindow(Qt::Key_P, Qt::ControlModifier | Qt::AltModifier);
        QVERIFY(value.editKeyForActionDescriptor(u"Press a key combination."_qs));
        QCOMPARE(value, HotKey(Qt::Key_P, Qt::ControlModifier | Qt::AltModifier));
    }

private:
    // Delivers the event directly to the window with exactly the given flags, even where they do
    // not yet match the key, as the modifier test needs.
    void sendKey(QEvent::Type type, Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        QKeyEvent event(type, key, modifiers);
        QApplication::sendEvent(m_window.get(), &event);
    }

    // Owned by the test and without a parent. It is set from init() to cleanup() and null between
    // tests.
    std::unique_ptr<HotKeyWindow> m_window;
};

TARVEL_TEST_CLASS(tst_HotKeyWindow)

#include "tst_HotKeyWindow.moc"
