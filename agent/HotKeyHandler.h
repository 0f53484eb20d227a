#pragma once

#include <agent/agent_export.h>

class PanelPresenter;
class SelectedTextSource;
class LookupController;

/*
 * What a released hot key does. The term hot key looks up the front program's selected text at
 * once, and with "termUpdateHotkeyDisplaysTMXPanel" shows the panel, giving it the keyboard
 * with "activateOnDisplay"; the panel hot key puts away a panel on screen and shows a hidden or
 * minimised one. Any other id does nothing. Main thread only.
 */
class TARVEL_AGENT_EXPORT HotKeyHandler final
{
public:
    HotKeyHandler(LookupController &controller, const SelectedTextSource &selectedText, PanelPresenter &presenter);

    void handleHotKey(int id);

private:
    LookupController &m_controller;
    const SelectedTextSource &m_selectedText;
    PanelPresenter &m_presenter;
};
