/*
 * Runs the preferences window controller over a temporary folder filled with fake pane modules.
 * controllerWith() copies the chosen modules and builds the controller, but modules are loaded and
 * the window is made only by showPreferences(), so the tests call it before they look at the
 * toolbar, the title or the current pane. Showing a pane also stores its id as the last one shown.
 * init() and cleanup() therefore reset that setting, or one test would choose the starting pane of
 * the next.
 */
#include "GroupFixtures.h"
#include <TestRunner.h>

#include <agent/AgentSettings.h>
#include <agent/TarvelPreferencesController.h>

#include <foundation/Settings.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <memory>

using namespace GroupFixtures;

namespace {
// The fake pane modules the build made, by file name.
const QString kGeneral = QStringLiteral("FakeGeneral.tarvelPrefsPane");
const QString kGeneralTwin = QStringLiteral("FakeGeneralTwin.tarvelPrefsPane"); // same class, pane "TMX files"
const QString kGeneralTranslated = QStringLiteral("FakeGeneralTranslated.tarvelPrefsPane"); // "General", named "Allgemein"
const QString kTMX = QStringLiteral("FakeTMX.tarvelPrefsPane");                   // "TMX files" and "Extra"
const QString kTMXWithoutView = QStringLiteral("FakeTMXWithoutView.tarvelPrefsPane");
const QString kTMXWrongSuffix = QStringLiteral("FakeTMX.so");
const QString kNotAPane = QStringLiteral("FakeNotAPane.tarvelPrefsPane");
const QString kOtherInterface = QStringLiteral("FakeOtherInterface.tarvelPrefsPane");
const QString kUnloadable = QStringLiteral("Broken.tarvelPrefsPane"); // text, written by the test

// `pane` is the name shown to the user, which can differ from the pane's id.
QString windowTitleFor(const QString &pane)
{
    return QStringLiteral("%1 preferences: %2").arg(QApplication::applicationDisplayName(), pane);
}
} // namespace

class tst_TarvelPreferencesController : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<QTemporaryDir> m_folder;
    // Declared after the folder, so that it is destroyed while the folder still exists.
    std::unique_ptr<TarvelPreferencesController> m_controller;

    // A controller over a pane folder holding `files`.
    TarvelPreferencesController *controllerWith(const QStringList &files)
    {
        for (const QString &file : files) {
            const QString target = m_folder->filePath(file);
            // This module is not among those built: it has the right suffix but holds plain text,
            // so it is found and then fails to load.
            if (file == kUnloadable) {
                QFile broken(target);
                if (!broken.open(QIODevice::WriteOnly) || broken.write("not a module\n") < 0)
                    return nullptr;
            } else if (!QFile::copy(QStringLiteral(FAKE_PANES_DIR "/") + file, target)) {
                // QFile::copy() does not overwrite, so naming a file twice in one test makes this
                // return null.
                return nullptr;
            }
        }
        // The new controller is built before the old one is destroyed. In a test that called this
        // twice, the new one would not become the shared instance.
        m_controller = std::make_unique<TarvelPreferencesController>(m_folder->path());
        return m_controller.get();
    }

    // The texts in toolbar order. The window must exist, so showPreferences() has to come first.
    QStringList toolbarItems() const
    {
        QStringList names;
        for (const QAction *action : m_controller->window()->findChild<QToolBar *>()->actions())
            names.append(action->text());
        return names;
    }

    // Finds an item by the name shown, not by the pane's id, and gives null when there is none.
    QAction *toolbarItem(const QString &name) const
    {
        for (QAction *action : m_controller->window()->findChild<QToolBar *>()->actions()) {
            if (action->text() == name)
                return action;
        }
        return nullptr;
    }

private Q_SLOTS:
    void init()
    {
        m_folder = std::make_unique<QTemporaryDir>();
        QVERIFY(m_folder->isValid());
        Settings::shared().resetToFactoryValue(AgentSettings::kLastPreferencesPane);
    }

    void cleanup()
    {
        m_controller.reset();
        m_folder.reset();
        Settings::shared().resetToFactoryValue(AgentSettings::kLastPreferencesPane);
    }

    void firstControllerIsShared()
    {
        QVERIFY(controllerWith({}));
        QCOMPARE(TarvelPreferencesController::sharedInstance(), m_controller.get());
        // A second controller over the same folder must leave the first one as the shared
        // instance.
        TarvelPreferencesController second(m_folder->path());
        QCOMPARE(TarvelPreferencesController::sharedInstance(), m_controller.get());
        m_controller.reset();
        // `second` is still alive here, so null shows that a later controller does not move up
        // when the first one goes.
        QCOMPARE(TarvelPreferencesController::sharedInstance(), nullptr);
    }

    void nothingLoadsBeforeTheFirstShowing()
    {
        QVERIFY(controllerWith({kGeneral}));
        // The window is still null here, which is why the toolbar helpers cannot be used before
        // the first showing.
        QCOMPARE(m_controller->window(), nullptr);
        QVERIFY(m_controller->loadedPaneIds().isEmpty());
    }

    void discovery_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("loaded");
        QTest::addColumn<QStringList>("toolbar");
        QTest::addColumn<QString>("skipReason"); // the log line's pattern; empty: nothing skipped

        // One module can bring several panes. "Extra" is loaded but has no place in the pane
        // order, so it appears among the loaded ids and not in the toolbar.
        QTest::newRow("pane order, not file order") << QStringList{kTMX, kGeneral}
                                                    << QStringList{u"General"_qs, u"TMX files"_qs, u"Extra"_qs}
                                                    << QStringList{u"General"_qs, u"TMX files"_qs} << QString();
        // The twin is copied first and still loses, so the order of copying does not decide. It is
        // refused for its class name, although its pane "TMX files" would be a new one.
        QTest::newRow("same class twice: first found wins")
            << QStringList{kGeneralTwin, kGeneral} << QStringList{u"General"_qs} << QStringList{u"General"_qs}
            << u"FakeGeneralTwin.*principal class.*FakeGeneralPanePlugin.*already used"_qs;
        QTest::newRow("not a pane") << QStringList{kGeneral, kNotAPane} << QStringList{u"General"_qs}
                                    << QStringList{u"General"_qs} << u"FakeNotAPane.*is not a preference pane"_qs;
        QTest::newRow("another kind of plug-in") << QStringList{kGeneral, kOtherInterface} << QStringList{u"General"_qs}
                                                 << QStringList{u"General"_qs} << u"FakeOtherInterface.*names no principal class"_qs;
        QTest::newRow("not loadable") << QStringList{kGeneral, kUnloadable} << QStringList{u"General"_qs}
                                      << QStringList{u"General"_qs} << u"Broken.*not loadable"_qs;
        // Had this module been loaded, "TMX files" and "Extra" would appear next to "General". It
        // is passed over without a log line.
        QTest::newRow("wrong suffix ignored") << QStringList{kGeneral, kTMXWrongSuffix} << QStringList{u"General"_qs}
                                              << QStringList{u"General"_qs} << QString();
    }

    void discovery()
    {
        QFETCH(QStringList, files);
        QFETCH(QStringList, loaded);
        QFETCH(QStringList, toolbar);
        QFETCH(QString, skipReason);
        QVERIFY(controllerWith(files));
        // Has to be set up before the modules load. It also checks that the warning comes: QTest
        // fails a test whose expected message never arrives.
        if (!skipReason.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"Skipped preference pane.*"_qs + skipReason));
        m_controller->showPreferences();
        QCOMPARE(m_controller->loadedPaneIds(), loaded);
        QCOMPARE(toolbarItems(), toolbar);
        QCOMPARE(toolbarItem(u"General"_qs)->toolTip(), u"Tip for General"_qs);
        QVERIFY(m_controller->window()->isVisible());
    }

    void opensOnTheLastPane_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QVariant>("lastPane"); // invalid: never set
        QTest::addColumn<QString>("shown");

        // Together these two give "General" and "TMX files" in the toolbar, and "Extra" outside
        // it.
        const QStringList both{kGeneral, kTMX};
        QTest::newRow("never set") << both << QVariant() << u"General"_qs;
        QTest::newRow("a known pane") << both << QVariant(u"TMX files"_qs) << u"TMX files"_qs;
        QTest::newRow("a pane that is gone") << both << QVariant(u"Gone"_qs) << u"General"_qs;
        // "Extra" is loaded and its id is known, but a pane without a toolbar item is not taken as
        // the starting pane.
        QTest::newRow("a pane outside the order") << both << QVariant(u"Extra"_qs) << u"General"_qs;
        // The stored pane exists but has nothing to show, so the first pane that has a view is
        // taken.
        QTest::newRow("a pane without a view") << QStringList{kGeneral, kTMXWithoutView} << QVariant(u"TMX files"_qs)
                                               << u"General"_qs;
        // With "General" absent, the start falls to the next pane in the order.
        QTest::newRow("only the second pane") << QStringList{kTMX} << QVariant() << u"TMX files"_qs;
    }

    void opensOnTheLastPane()
    {
        QFETCH(QStringList, files);
        QFETCH(QVariant, lastPane);
        QFETCH(QString, shown);
        // An invalid value leaves the setting at the factory value that init() put there, which is
        // the "never set" case.
        if (lastPane.isValid())
            Settings::shared().setValue(AgentSettings::kLastPreferencesPane, lastPane);
        QVERIFY(controllerWith(files));
        m_controller->showPreferences();
        QCOMPARE(m_controller->currentPaneId(), shown);
        QCOMPARE(m_controller->window()->windowTitle(), windowTitleFor(shown));
        QVERIFY(toolbarItem(shown)->isChecked());
        // Read by the literal key instead of the constant, so that a change to the stored key,
        // which would forget every user's last pane, is noticed. For the fallback rows it also
        // shows that the unusable id is overwritten: "Gone" becomes "General".
        QCOMPARE(Settings::shared().stringValue(u"org.tarvel.Tarvel_Preferences_Last_Pane_Defaults_Key"_qs), shown);
    }

    void noPaneGivesAnAlertAndNoWindow_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::newRow("empty folder") << QStringList{};
        // One file is refused after a look inside, the other is ignored for its suffix, so no pane
        // is left.
        QTest::newRow("nothing usable") << QStringList{kNotAPane, kTMXWrongSuffix};
        // Here the module does load, but its pane cannot be shown, which counts as having no pane.
        QTest::newRow("no pane with a view") << QStringList{kTMXWithoutView};
    }

    void noPaneGivesAnAlertAndNoWindow()
    {
        QFETCH(QStringList, files);
        QVERIFY(controllerWith(files));
        AlertRecorder alerts;
        m_controller->showPreferences();
        QCOMPARE(alerts.requests.size(), 1);
        QCOMPARE(alerts.requests.first().message,
                 u"Preferences are not available for %1."_qs.arg(QApplication::applicationDisplayName()));
        // The window may have been created or not; what matters is that it is not on screen.
        QVERIFY(!m_controller->window() || !m_controller->window()->isVisible());
    }

    void missingFolderGivesTheAlert()
    {
        // This subfolder is never created, so the folder is missing, not just empty.
        m_controller = std::make_unique<TarvelPreferencesController>(m_folder->filePath(u"none"_qs));
        AlertRecorder alerts;
        m_controller->showPreferences();
        QCOMPARE(alerts.requests.size(), 1);
    }

    // The window fits each pane and cannot be resized where the pane does not allow it.
    void toolbarSwitchesPanes()
    {
        QVERIFY(controllerWith({kGeneral, kTMX}));
        m_controller->showPreferences();
        QMainWindow *window = m_controller->window();
        QVERIFY(window->minimumWidth() >= 300 && window->minimumHeight() >= 200);
        // Equal minimum and maximum sizes are what keeps the user from resizing the window.
        QCOMPARE(window->maximumSize(), window->minimumSize());

        toolbarItem(u"TMX files"_qs)->trigger();
        QCOMPARE(m_controller->currentPaneId(), u"TMX files"_qs);
        QCOMPARE(window->windowTitle(), windowTitleFor(u"TMX files"_qs));
        QCOMPARE(Settings::shared().stringValue(AgentSettings::kLastPreferencesPane), u"TMX files"_qs);
        QVERIFY(window->minimumWidth() >= 500 && window->minimumHeight() >= 400);
        QCOMPARE(window->maximumSize(), window->minimumSize());
        // Not only the limits but the actual size has to follow the pane.
        QCOMPARE(window->size(), window->minimumSize());

        toolbarItem(u"General"_qs)->trigger();
        QCOMPARE(m_controller->currentPaneId(), u"General"_qs);
        // The limits must shrink again on the way back. A window that only grew would keep a
        // minimum width of at least 500.
        QVERIFY(window->minimumWidth() < 500);
    }

    void aPaneWithoutViewCannotBeSelected()
    {
        QVERIFY(controllerWith({kGeneral, kTMXWithoutView}));
        m_controller->showPreferences();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"TMX files.*has no view"_qs));
        // Triggering a checkable action changes its check mark before the controller can refuse
        // the pane. The checks below therefore make sure that the mark goes back to "General",
        // along with the unchanged id and title.
        toolbarItem(u"TMX files"_qs)->trigger();
        QCOMPARE(m_controller->currentPaneId(), u"General"_qs);
        QCOMPARE(m_controller->window()->windowTitle(), windowTitleFor(u"General"_qs));
        QVERIFY(toolbarItem(u"General"_qs)->isChecked());
        QVERIFY(!toolbarItem(u"TMX files"_qs)->isChecked());
    }

    // The toolbar and the title show the pane's name; the pane order and the pane shown last
    // hold its id, which a change of language leaves as it is.
    void aPaneIsKnownByItsIdAndShownByItsName()
    {
        // The stored id has to find the pane although the toolbar calls it "Allgemein".
        Settings::shared().setValue(AgentSettings::kLastPreferencesPane, u"General"_qs);
        QVERIFY(controllerWith({kGeneralTranslated, kTMX}));
        m_controller->showPreferences();
        QCOMPARE(m_controller->currentPaneId(), u"General"_qs);
        QCOMPARE(toolbarItems(), (QStringList{u"Allgemein"_qs, u"TMX files"_qs}));
        QCOMPARE(m_controller->window()->windowTitle(), windowTitleFor(u"Allgemein"_qs));

        // Leaving the pane and coming back makes the controller store it anew, so the value
        // checked below comes from a click on the translated item, not from the line that set it
        // at the start.
        toolbarItem(u"TMX files"_qs)->trigger();
        toolbarItem(u"Allgemein"_qs)->trigger();
        QCOMPARE(m_controller->currentPaneId(), u"General"_qs);
        QCOMPARE(Settings::shared().stringValue(AgentSettings::kLastPreferencesPane), u"General"_qs);
        // showPane() takes an id; the translated name is not one and is refused.
        QVERIFY(!m_controller->showPane(u"Allgemein"_qs));
    }

    void toolbarCannotBeHidden()
    {
        QVERIFY(controllerWith({kGeneral}));
        m_controller->showPreferences();
        auto *toolbar = m_controller->window()->findChild<QToolBar *>();
        QVERIFY(toolbar->isVisible());
        // This is the toolbar's own action for hiding and showing it; kept invisible, it is not
        // offered in menus.
        QVERIFY(!toolbar->toggleViewAction()->isVisible());
        // By default a QMainWindow offers a context menu that can hide its toolbars, so that way
        // is closed as well.
        QCOMPARE(m_controller->window()->contextMenuPolicy(), Qt::PreventContextMenu);
    }

    // Closing hides the window and announces it; showing again reuses window and panes.
    void closingAnnouncesWillClose()
    {
        QVERIFY(controllerWith({kGeneral, kTMX}));
        QSignalSpy willClose(m_controller.get(), &TarvelPreferencesController::preferencesWindowWillClose);
        m_controller->showPreferences();
        QMainWindow *window = m_controller->window();
        // Kept for comparison after the second showing: the same pointer means that the pane's
        // view was not built again.
        QWidget *view = window->centralWidget();
        QVERIFY(window->close());
        QCOMPARE(willClose.size(), 1);
        QVERIFY(!window->isVisible());

        m_controller->showPreferences();
        QCOMPARE(m_controller->window(), window);
        QCOMPARE(window->centralWidget(), view);
        // Still three ids, not six: the second showing does not load the modules again.
        QCOMPARE(m_controller->loadedPaneIds(), (QStringList{u"General"_qs, u"TMX files"_qs, u"Extra"_qs}));
        QVERIFY(window->isVisible());
        // Showing the window again must not announce a closing; the count stays at the one from
        // close().
        QCOMPARE(willClose.size(), 1);
    }
};

TARVEL_TEST_CLASS(tst_TarvelPreferencesController)

#include "tst_TarvelPreferencesController.moc"
