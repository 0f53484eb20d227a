/*
 * Drives the General preference pane through its real widgets and checks both directions: a
 * control writes its setting, and a setting changed elsewhere updates the control. init() shares a
 * new TestHost and then builds the pane. cleanup() takes both down and resets settings, because
 * Settings::shared() lives on from one test to the next. The hot key tests click the edit and
 * clear buttons, then compare the values and notices that the TestHost holds. Two tests also load
 * the built plugin module.
 */
#include <plugins/general/GeneralPreferencePane.h>
#include <TestRunner.h>

#include <foundation/Settings.h>
#include <widgets/TarvelPreferencesHost.h>
#include <widgets/HotKey.h>
#include <widgets/HotKeyWindow.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPluginLoader>
#include <QPushButton>
#include <QSpinBox>
#include <QColorDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>
#include <utility>

namespace {
using KeyPress = std::pair<int, Qt::KeyboardModifiers>;

// Stands in for the agent: two hot keys, the notices the pane sends in order ("changed 666",
// "suspended", "resumed"), and the problems it reports.
class TestHost final : public TarvelPreferencesHost
{
public:
    // Hands out a reference, so what the pane assigns lands in the host's own member, where the
    // tests look for it.
    HotKey &termUpdateHotKey() override { return term; }
    HotKey &tmxPanelHotKey() override { return panel; }
    // Recorded twice: changed answers which ids were told, notices in what order relative to
    // suspending and resuming.
    void hotKeyChanged(int id) override
    {
        changed.append(id);
        notices.append(u"changed %1"_qs.arg(id));
    }
    void setHotKeysSuspended(bool on) override
    {
        suspended = on;
        notices.append(on ? u"suspended"_qs : u"resumed"_qs);
    }
    // An id without an entry gives an empty string, which the pane takes as no problem.
    QString hotKeyProblem(int id) const override { return problems.value(id); }

    // The two start out different, so a test notices when the pane reads or writes the wrong one.
    HotKey term{Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier};
    HotKey panel{Qt::Key_T, Qt::ControlModifier};
    QList<int> changed;
    QStringList notices;
    bool suspended = false;
    QHash<int, QString> problems;
};

// Presses `keys` in the capture window once it runs modally, and keeps its prompt and whether
// the host's grabs were suspended meanwhile.
void pressInCaptureWindow(const QList<KeyPress> &keys, QString *prompt, const TestHost *host = nullptr,
                          bool *suspended = nullptr)
{
    // Has to be called before the click that opens the capture window, because that click returns
    // only when the window has closed. The zero timer fires inside the window's own event loop.
    // The keys are copied into the lambda, but prompt, host and suspended are plain pointers and
    // must stay valid until then.
    QTimer::singleShot(0, [keys, prompt, host, suspended] {
        // The cast gives null when no window or another kind is open. A failing QVERIFY in here
        // marks the test as failed but leaves only the lambda.
        auto *window = qobject_cast<HotKeyWindow *>(QApplication::activeModalWidget());
        QVERIFY(window);
        *prompt = window->actionDescriptor();
        // Read before the first key is pressed, since an accepted key ends the capture and the
        // grabs are resumed.
        if (suspended)
            *suspended = host->suspended;
        // A combination the window does not take leaves it open for the next one in the list.
        for (const auto &[key, modifiers] : keys)
            QTest::keyPress(window, Qt::Key(key), modifiers);
    });
}

// Each string is both the setting's key and the object name of its check box, so one list serves
// the data rows, the lookup and the reset in cleanup().
QStringList checkBoxKeys()
{
    return {u"searchWhileTyping"_qs, u"selectFirstSearchHit"_qs, u"termUpdateHotkeyDisplaysTMXPanel"_qs,
            u"hidePanelOnApplicationSwitch"_qs, u"usePasteboardOnFailure"_qs, u"fuzzyLanguageCodes"_qs,
            u"useTermUpdateHotKey"_qs, u"useMainPanelHotKey"_qs, u"warnForMissingAccessibilityAPI"_qs,
            u"attemptToSetSourceAndTargetLanguages"_qs, u"boldSearchTerms"_qs, u"activateOnDisplay"_qs,
            u"openTMXPanelOnLaunch"_qs, u"uncollapseHiddenPanel"_qs, u"focusSearchField"_qs};
}

// Settings behind the other kinds of control, listed for cleanup(). A setting in neither list has
// to be reset by the test that changes it.
QStringList otherKeys()
{
    return {u"defaultSourceLanguage"_qs, u"defaultTargetLanguage"_qs, u"tmxFontSize"_qs, u"minimumRelevanceWordSize"_qs,
            u"miniaturizeCollapses"_qs};
}
} // namespace

// Lets a list of key presses be a column of test data. It stands outside the unnamed namespace
// because it specialises a Qt template, and the KeyPress alias keeps the comma of std::pair out of
// the macro's argument.
Q_DECLARE_METATYPE(QList<KeyPress>)

class tst_GeneralPreferencePane : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<TestHost> m_host;
    std::unique_ptr<GeneralPreferencePane> m_pane;
    // Belongs to m_pane and is valid only between init() and cleanup().
    QWidget *m_view = nullptr;

    template<typename Control>
    Control *control(const QString &name) const
    {
        // Both type and name must match. The warning names the control that is missing, which a
        // failed QVERIFY on the pointer would not.
        auto *found = m_view->findChild<Control *>(name);
        if (!found)
            qWarning("no control %s", qPrintable(name));
        return found;
    }

private Q_SLOTS:
    void init()
    {
        m_host = std::make_unique<TestHost>();
        // Shared before the pane is built: the labels are expected to show this host's hot keys
        // without any further call.
        TarvelPreferencesHost::setSharedHost(m_host.get());
        m_pane = std::make_unique<GeneralPreferencePane>();
        m_view = m_pane->paneView();
        QVERIFY(m_view);
    }

    void cleanup()
    {
        // The pane goes before the host, so it never outlives the object it takes its hot keys
        // from.
        m_pane.reset();
        m_host.reset();
        // Brings back the factory values so that no test starts with what an earlier one set.
        for (const QString &key : checkBoxKeys() + otherKeys())
            Settings::shared().resetToFactoryValue(key);
    }

    void theBuiltModuleIsThePaneGeneral()
    {
        QPluginLoader loader(QStringLiteral(GENERAL_PANE_MODULE));
        QVERIFY(loader.fileName().endsWith(u"/TarvelPrefs_General.tarvelPrefsPane"_qs));
        // metaData() can be read without loading the library, so the class name and IID are
        // checked before instance() runs any code of the module.
        QCOMPARE(loader.metaData().value(QLatin1String("className")).toString(), u"TarvelPreferencePane_General"_qs);
        QCOMPARE(loader.metaData().value(QLatin1String("IID")).toString(), QLatin1String(PreferencePanePlugin_iid));
        // Null when the module could not be loaded or does not offer the interface; errorString()
        // then says why.
        auto *plugin = qobject_cast<PreferencePanePlugin *>(loader.instance());
        QVERIFY2(plugin, qPrintable(loader.errorString()));
        const std::vector<std::unique_ptr<PreferencePane>> panes = plugin->preferencePanes();
        QCOMPARE(panes.size(), 1u);
        QCOMPARE(panes.front()->paneId(), u"General"_qs);
        QCOMPARE(panes.front()->paneName(), u"General"_qs);
    }

    void describesItself()
    {
        QCOMPARE(m_pane->paneId(), u"General"_qs);
        QCOMPARE(m_pane->paneName(), u"General"_qs);
        QCOMPARE(m_pane->paneToolTip(), u"General settings for Tarvel."_qs);
        QVERIFY(!m_pane->allowsHorizontalResizing());
        QVERIFY(!m_pane->allowsVerticalResizing());
        // A second call has to return the view that exists, not build another one.
        QCOMPARE(m_pane->paneView(), m_view);
        QPluginLoader loader(QStringLiteral(GENERAL_PANE_MODULE));
        auto *plugin = qobject_cast<PreferencePanePlugin *>(loader.instance());
        QVERIFY2(plugin, qPrintable(loader.errorString()));
        // Both lists are kept alive while they are compared. If the first were gone already, the
        // second pane might get the same address and look like the same object.
        const auto first = plugin->preferencePanes();
        const auto second = plugin->preferencePanes();
        QCOMPARE(first.size(), 1u);
        QVERIFY(first.front().get() != second.front().get());
        QVERIFY(first.front().get() != m_pane.get());
    }

    void checkBoxWritesAndFollowsItsSetting_data()
    {
        QTest::addColumn<QString>("key");
        for (const QString &key : checkBoxKeys())
            QTest::newRow(qPrintable(key)) << key;
    }

    void checkBoxWritesAndFollowsItsSetting()
    {
        QFETCH(QString, key);
        auto *box = control<QCheckBox>(key);
        QVERIFY(box);
        // Without this the box is disabled, and click() on a disabled box does nothing.
        if (key == u"activateOnDisplay")
            Settings::shared().setValue(u"termUpdateHotkeyDisplaysTMXPanel"_qs, true); // it applies only then
        const bool before = Settings::shared().boolValue(key);
        QCOMPARE(box->isChecked(), before);
        box->click();
        QCOMPARE(Settings::shared().boolValue(key), !before);
        Settings::shared().setValue(key, before);
        QCOMPARE(box->isChecked(), before);
        // Moves the setting away from its starting value first, so that the reset below has
        // something to change and the box something to follow.
        Settings::shared().setValue(key, !before);
        Settings::shared().resetToFactoryValue(key);
        QCOMPARE(box->isChecked(), Settings::shared().boolValue(key));
    }

    // Switching to the panel is part of showing it: offered only while the term hot key shows it.
    void switchingToThePanelNeedsShowingIt()
    {
        auto *show = control<QCheckBox>(u"termUpdateHotkeyDisplaysTMXPanel"_qs);
        auto *activate = control<QCheckBox>(u"activateOnDisplay"_qs);
        Settings::shared().setValue(u"termUpdateHotkeyDisplaysTMXPanel"_qs, true);
        QVERIFY(activate->isEnabled());
        show->click();
        QVERIFY(!activate->isEnabled());
        show->click();
        QVERIFY(activate->isEnabled());
    }

    // The close button's two roles: the first entry minimises (0), the second collapses (any
    // other number, as the panel reads it).
    void closeButtonChoiceWritesAndFollowsItsSetting()
    {
        const QString key = u"miniaturizeCollapses"_qs;
        auto *choice = control<QComboBox>(key);
        QVERIFY(choice);
        Settings::shared().setValue(key, 0);
        QCOMPARE(choice->currentIndex(), 0);
        // Any number but 0 selects the second entry, so 5 gives index 1.
        Settings::shared().setValue(key, 5);
        QCOMPARE(choice->currentIndex(), 1);
        // A boolean stored under the key is read as a number, so false is 0 and selects the first
        // entry.
        Settings::shared().setValue(key, false);
        QCOMPARE(choice->currentIndex(), 0);
        choice->setCurrentIndex(1);
        // setCurrentIndex() alone does not emit activated(), which Qt reserves for choices made by
        // the user.
        Q_EMIT choice->activated(1); // as a choice the user makes
        // Asks only for a number other than 0, because which one is written makes no difference to
        // the reader.
        QVERIFY(Settings::shared().integerValue(key) != 0);
        choice->setCurrentIndex(0);
        Q_EMIT choice->activated(0);
        QCOMPARE(Settings::shared().integerValue(key), 0);
    }

    void languageFieldWritesAndFollowsItsSetting_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("source") << u"defaultSourceLanguage"_qs;
        QTest::newRow("target") << u"defaultTargetLanguage"_qs;
    }

    void languageFieldWritesAndFollowsItsSetting()
    {
        QFETCH(QString, key);
        auto *field = control<QLineEdit>(key);
        QVERIFY(field);
        QCOMPARE(field->text(), Settings::shared().stringValue(key));
        // Emptied first, because the typed characters would otherwise be added to the text already
        // there.
        field->clear();
        QTest::keyClicks(field, u"de-CH"_qs);
        QCOMPARE(Settings::shared().stringValue(key), u"de-CH"_qs);
        Settings::shared().setValue(key, u"fr"_qs);
        QCOMPARE(field->text(), u"fr"_qs);
    }

    void numberWritesAndFollowsItsSetting_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("font size") << u"tmxFontSize"_qs;
        QTest::newRow("relevance word size") << u"minimumRelevanceWordSize"_qs;
    }

    void numberWritesAndFollowsItsSetting()
    {
        QFETCH(QString, key);
        auto *box = control<QSpinBox>(key);
        QVERIFY(box);
        // A fixed start makes the step below end at 11, whatever the factory value is.
        Settings::shared().setValue(key, 10);
        QCOMPARE(box->value(), 10);
        box->stepBy(1);
        QCOMPARE(Settings::shared().integerValue(key), 11);
        Settings::shared().setValue(key, 1000); // beyond the box: shown as its most, kept as set
        QCOMPARE(box->value(), box->maximum());
        // The box cut the value down to its maximum for display. That must not count as an edit,
        // or merely showing the pane would overwrite the setting.
        QCOMPARE(Settings::shared().integerValue(key), 1000);
    }

    // A colour button shows the colour in use (the default while none is set), follows the
    // setting, and a colour chosen in its dialog is written.
    void colorButtonWritesAndFollowsItsSetting_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("defaultName");
        QTest::newRow("matches") << u"searchTermColor"_qs << u"#ffc83c"_qs;
        QTest::newRow("whole term") << u"exactSearchTermColor"_qs << u"#ff7a5c"_qs;
    }

    void colorButtonWritesAndFollowsItsSetting()
    {
        QFETCH(QString, key);
        QFETCH(QString, defaultName);
        auto *button = control<QPushButton>(key);
        QVERIFY(button);
        // Nothing is set at this point, so the text is the default colour.
        QCOMPARE(button->text(), defaultName);
        Settings::shared().setValue(key, u"#112233"_qs);
        QCOMPARE(button->text(), u"#112233"_qs);
        button->click();
        // The click returns while the dialog is still open, so no timer is needed here, unlike
        // with the capture window. The dialog is found as a child of its button.
        auto *dialog = button->findChild<QColorDialog *>();
        QVERIFY(dialog);
        QCOMPARE(dialog->currentColor(), QColor(0x11, 0x22, 0x33));
        // The parts 0x40, 0x80 and 0xc0 are written to the setting as "#4080c0".
        dialog->setCurrentColor(QColor(0x40, 0x80, 0xc0));
        dialog->accept();
        QCOMPARE(Settings::shared().stringValue(key), u"#4080c0"_qs);
        QCOMPARE(button->text(), u"#4080c0"_qs);
        // The colour keys are in neither of the lists that cleanup() goes through.
        Settings::shared().resetToFactoryValue(key);
    }

    // The capture window shows the hot key's prompt, with the host's grabs suspended so that a
    // combination the agent holds reaches it, resumed afterwards also when nothing was taken;
    // only a combination it accepts replaces the host's own value, and only then is the host told.
    void editHotKeyInPlace_data()
    {
        QTest::addColumn<int>("tag");
        QTest::addColumn<QList<KeyPress>>("presses");
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<bool>("captured");

        const Qt::KeyboardModifiers ctrlAlt = Qt::ControlModifier | Qt::AltModifier;
        const QString termPrompt = u"Press a key combination to update the %1 search term."_qs;
        const QString panelPrompt = u"Press a key combination to show and hide the %1 TMX panel."_qs;
        QTest::newRow("panel: Alt-P is not taken, Ctrl-Alt-P is")
            << 668 << QList<KeyPress>{{Qt::Key_P, Qt::AltModifier}, {Qt::Key_P, ctrlAlt}} << panelPrompt << true;
        QTest::newRow("term: Ctrl-Alt-P") << 666 << QList<KeyPress>{{Qt::Key_P, ctrlAlt}} << termPrompt << true;
        QTest::newRow("term: Escape keeps the key") << 666 << QList<KeyPress>{{Qt::Key_Escape, Qt::NoModifier}}
                                                     << termPrompt << false;
        // Ctrl+T is what the panel's hot key already uses. The capture window takes it all the
        // same, so a clash is not refused at this stage.
        QTest::newRow("term: the panel's own combination") << 666 << QList<KeyPress>{{Qt::Key_T, Qt::ControlModifier}}
                                                            << termPrompt << true;
    }

    void editHotKeyInPlace()
    {
        QFETCH(int, tag);
        QFETCH(QList<KeyPress>, presses);
        QFETCH(QString, prompt);
        QFETCH(bool, captured);
        const bool term = tag == TarvelPreferencesHost::TermHotKeyId;
        HotKey &edited = term ? m_host->term : m_host->panel;
        // Copies, taken before the click, while edited refers to the host's live value that the
        // click may change.
        const HotKey before = edited;
        const HotKey other = term ? m_host->panel : m_host->term;

        QString shownPrompt;
        bool suspendedWhileCapturing = false;
        // Queued before the click below, which does not return until the capture window is closed.
        pressInCaptureWindow(presses, &shownPrompt, m_host.get(), &suspendedWhileCapturing);
        control<QPushButton>(u"editHotKey%1"_qs.arg(tag))->click();

        // The prompt contains the application's display name, so the term prompt reads "Press a
        // key combination to update the Tarvel search term."
        QCOMPARE(shownPrompt, prompt.arg(QApplication::applicationDisplayName()));
        QVERIFY(suspendedWhileCapturing);
        QVERIFY(!m_host->suspended);
        // The last press is the one that counts: after Alt-P and Ctrl-Alt-P the hot key is
        // Ctrl-Alt-P. After Escape it is still the old one.
        const HotKey expected = captured ? HotKey(Qt::Key(presses.last().first), presses.last().second) : before;
        QCOMPARE(edited.menuItemString(), expected.menuItemString());
        // Editing one hot key must leave the other alone.
        QCOMPARE(term ? m_host->panel : m_host->term, other);
        QCOMPARE(m_host->changed, captured ? QList<int>{tag} : QList<int>{});
        // The change is told while the grabs are lifted: resuming registers the new value.
        const QStringList notices = captured ? QStringList{u"suspended"_qs, u"changed %1"_qs.arg(tag), u"resumed"_qs}
                                             : QStringList{u"suspended"_qs, u"resumed"_qs};
        QCOMPARE(m_host->notices, notices);
        const QString display = term ? u"termUpdateHotKeyDisplay"_qs : u"tmxPanelHotKeyDisplay"_qs;
        // The label has to show the new combination as soon as the click returns.
        QCOMPARE(control<QLabel>(display)->text(), *expected.menuItemString());
    }

    void clearHotKeyEmptiesTheHostsValue_data()
    {
        QTest::addColumn<int>("tag");
        QTest::newRow("term") << 666;
        QTest::newRow("panel") << 668;
    }

    void clearHotKeyEmptiesTheHostsValue()
    {
        QFETCH(int, tag);
        const bool term = tag == TarvelPreferencesHost::TermHotKeyId;
        const HotKey other = term ? m_host->panel : m_host->term;
        control<QPushButton>(u"clearHotKey%1"_qs.arg(tag))->click();
        // Clearing leaves a HotKey that is not valid, and its label then reads "None".
        QVERIFY(!(term ? m_host->term : m_host->panel).validHotKey());
        QCOMPARE(term ? m_host->panel : m_host->term, other);
        QCOMPARE(m_host->changed, QList<int>{tag});
        QCOMPARE(control<QLabel>(term ? u"termUpdateHotKeyDisplay"_qs : u"tmxPanelHotKeyDisplay"_qs)->text(), u"None"_qs);
    }

    void showsTheHostsHotKeys()
    {
        QCOMPARE(control<QLabel>(u"termUpdateHotKeyDisplay"_qs)->text(), u"Ctrl+Shift+L"_qs);
        QCOMPARE(control<QLabel>(u"tmxPanelHotKeyDisplay"_qs)->text(), u"Ctrl+T"_qs);
    }

    // What the host reports is wrong with a hot key shows under its row, read anew whenever the
    // pane shows, a "use" box changes, or the key is edited or cleared; nothing wrong, no line.
    void showsWhatIsWrongWithAHotKey()
    {
        // isVisible() is true only when the parents are shown too, so the view has to be on screen
        // for these checks.
        m_view->show();
        auto *termProblem = control<QLabel>(u"termUpdateHotKeyProblem"_qs);
        auto *panelProblem = control<QLabel>(u"tmxPanelHotKeyProblem"_qs);
        QVERIFY(!termProblem->isVisible());
        QVERIFY(!panelProblem->isVisible());

        m_host->problems[666] = u"Ctrl+Shift+L is taken by another program."_qs;
        // Setting the problem in the host tells the pane nothing. It asks again when it is shown
        // anew.
        m_view->hide();
        m_view->show();
        QCOMPARE(termProblem->text(), m_host->problems[666]);
        QVERIFY(termProblem->isVisible());
        QVERIFY(!panelProblem->isVisible());

        m_host->problems[668] = u"Ctrl+T is already used to look up the selected text."_qs;
        // The view stays open this time, so the new text can only come from the click on the box.
        control<QCheckBox>(u"useMainPanelHotKey"_qs)->click();
        QCOMPARE(panelProblem->text(), m_host->problems[668]);
        QVERIFY(panelProblem->isVisible());

        m_host->problems.clear();
        control<QPushButton>(u"clearHotKey666"_qs)->click();
        QVERIFY(!termProblem->isVisible());
        // The button clears the term hot key, yet the panel's line goes as well: the pane asks
        // again about both.
        QVERIFY(!panelProblem->isVisible());
        m_view->hide();
    }

    // Another tag, or no agent to ask: no capture window, no change, no notice.
    void nothingHappens_data()
    {
        QTest::addColumn<int>("tag");
        QTest::addColumn<bool>("withHost");
        // 667 lies between the two ids but belongs to neither hot key.
        QTest::newRow("another tag") << 667 << true;
        QTest::newRow("no host") << 666 << false;
    }

    void nothingHappens()
    {
        QFETCH(int, tag);
        QFETCH(bool, withHost);
        // The host is only no longer shared. The object lives on, so the checks below can still
        // read it.
        if (!withHost)
            TarvelPreferencesHost::resignSharedHost(m_host.get());
        // A new host has the same starting hot keys as m_host, which makes it the reference for
        // "unchanged".
        const TestHost before;
        bool windowOpened = false;
        // If a capture window did open, editHotKey() would block in it. The timer closes the
        // window, so the test fails and does not hang.
        QTimer::singleShot(0, [&windowOpened] {
            if (QWidget *window = QApplication::activeModalWidget()) {
                windowOpened = true;
                window->close();
            }
        });
        m_pane->editHotKey(tag);
        m_pane->clearHotKey(tag);
        // Lets the timer fire now if no modal loop has run it. Its lambda refers to windowOpened,
        // which is gone once this function returns.
        QCoreApplication::processEvents();
        QVERIFY(!windowOpened);
        QCOMPARE(m_host->term, before.term);
        QCOMPARE(m_host->panel, before.panel);
        QVERIFY(m_host->changed.isEmpty());
        QVERIFY(m_host->notices.isEmpty());
    }
};

TARVEL_TEST_CLASS(tst_GeneralPreferencePane)

#include "tst_GeneralPreferencePane.moc"
