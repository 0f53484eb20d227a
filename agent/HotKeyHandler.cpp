/*
 * Turns the id of a released hot key into calls on the look-up controller and the panel presenter.
 * For the term key the search is fired before the panel is asked for, and it runs even if the
 * panel stays hidden.
 */
#include "HotKeyHandler.h"

#include "AgentSettings.h"
#include "PanelPresenter.h"
#include "SelectedTextSource.h"

#include <widgets/TarvelPreferencesHost.h>

#include <lookup/LookupController.h>

#include <foundation/Settings.h>

HotKeyHandler::HotKeyHandler(LookupController &controller, const SelectedTextSource &selectedText,
                             PanelPresenter &presenter)
    : m_controller(controller)
    , m_selectedText(selectedText)
    , m_presenter(presenter)
{
}

void HotKeyHandler::handleHotKey(int id)
{
    if (id == TarvelPreferencesHost::TermHotKeyId) {
        // Without a readable selection the term becomes empty, which replaces the previous one.
        m_controller.setTermToLookup(m_selectedText.selectedText().value_or(QString()));
        m_controller.searchTimerFired(); // as a press of the search field
        if (Settings::shared().boolValue(AgentSettings::kTermUpdateHotkeyDisplaysTMXPanel))
            m_presenter.presentPanel(Settings::shared().boolValue(AgentSettings::kActivateOnDisplay));
    } else if (id == TarvelPreferencesHost::PanelHotKeyId) {
        if (m_presenter.isPanelOnScreen())
            m_presenter.hidePanel();
        else
            m_presenter.showPanel();
    }
}
