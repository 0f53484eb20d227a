#include <TestRunner.h>

#include <agent/PanelWindowLevel.h>
#include <agent/TMXHudWindow.h>

#include <QDialog>
#include <QMainWindow>
#include <QMenu>
#include <QTest>
#include <QWindow>

#include <memory>

// The panel floats over other programs, but not over this program's own dialogs and watched
// windows: the window system stacks an always-on-top window over every ordinary one.
class tst_PanelWindowLevel : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<TMXHudWindow> m_panel;
    std::unique_ptr<PanelWindowLevel> m_level;

    bool panelOnTop() const { return m_panel->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint); }

private Q_SLOTS:
    void init()
    {
        m_panel = std::make_unique<TMXHudWindow>();
        m_level = std::make_unique<PanelWindowLevel>(m_panel.get());
        m_panel->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_panel.get()));
    }

    void cleanup()
    {
        m_level.reset();
        m_panel.reset();
    }

    void leavesTheTopWhileADialogShows()
    {
        QVERIFY(panelOnTop());
        QDialog first;
        QDialog second;
        first.show();
        QVERIFY(!panelOnTop());
        second.show();
        first.hide();
        QVERIFY(!panelOnTop()); // the second is still there
        second.hide();
        QVERIFY(panelOnTop());
        QVERIFY(m_panel->isVisible()); // the window's flag only: the panel stays where it is
    }

    void aDialogDeletedOnScreenGivesTheTopBack()
    {
        auto dialog = std::make_unique<QDialog>();
        dialog->show();
        QVERIFY(!panelOnTop());
        dialog.reset();
        QVERIFY(panelOnTop());
    }

    // Other windows count only when watched, as the preferences; menus never.
    void watchedWindowsCountOthersDoNot()
    {
        QMainWindow preferences;
        QMainWindow other;
        other.show();
        QMenu menu;
        menu.popup(QPoint(10, 10));
        QVERIFY(panelOnTop());
        preferences.show();
        m_level->watch(&preferences); // already on screen: counts at once
        QVERIFY(!panelOnTop());
        m_level->watch(&preferences);
        preferences.hide();
        QVERIFY(panelOnTop());
        preferences.show();
        QVERIFY(!panelOnTop());
        preferences.hide();
        QVERIFY(panelOnTop());
        menu.hide();
    }

    // A panel shown for the first time while a dialog is open does not cover it either.
    void aPanelShownLaterKeepsBelow()
    {
        m_level.reset();
        m_panel = std::make_unique<TMXHudWindow>();
        m_level = std::make_unique<PanelWindowLevel>(m_panel.get());
        QDialog dialog;
        dialog.show();
        m_panel->show();
        QVERIFY(!panelOnTop());
        dialog.hide();
        QVERIFY(panelOnTop());
    }
};

TARVEL_TEST_CLASS(tst_PanelWindowLevel)

#include "tst_PanelWindowLevel.moc"
