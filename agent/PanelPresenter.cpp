/*
 * Brings the lookup panel on screen and puts it away, announcing each change by a signal before
 * the window is touched. Both ways of showing run through presentPanel, which uncollapses,
 * restores the saved geometry, raises with the chosen focus and places the panel last.
 */
#include "PanelPresenter.h"

#include "AgentSettings.h"
#include "TMXHudWindow.h"

#include <foundation/Settings.h>

#include <QScreen>

PanelPresenter::PanelPresenter(TMXHudWindow &panel, QObject *parent)
    : QObject(parent)
    , m_panel(panel)
{
}

PanelPresenter::~PanelPresenter() = default;

void PanelPresenter::showPanel()
{
    presentPanel(false);
}

void PanelPresenter::presentPanel(bool activate)
{
    Q_EMIT panelWillShow();
    if (Settings::shared().boolValue(AgentSettings::kUncollapseHiddenPanel) && m_panel.isCollapsed())
        m_panel.uncollapse();
    // Tried only until the first showing has placed the panel; later showings leave it where the
    // user moved it.
    if (!m_placed)
        m_placed = m_panel.restoreSavedGeometry();
    using Focus = TMXHudWindow::Focus;
    const bool focusSearchField = Settings::shared().boolValue(AgentSettings::kFocusSearchField);
    // The search-field setting wins over `activate`.
    m_panel.bringToFront(focusSearchField ? Focus::SearchField : activate ? Focus::Panel : Focus::Keep);
    if (!m_placed) { // window managers may put a tool window anywhere: near the top right at first
        m_placed = true;
        if (const QScreen *screen = m_panel.screen()) {
            const QRect room = screen->availableGeometry();
            // With a right edge of 1919 and a width of 400, x is 1479.
            m_panel.move(room.right() - m_panel.width() - 40, room.top() + 60);
        }
    }
}

void PanelPresenter::hidePanel()
{
    Q_EMIT panelWillHide();
    m_panel.hide();
}

bool PanelPresenter::isPanelOnScreen() const
{
    return m_panel.isVisible() && !m_panel.isMinimized();
}
