#pragma once

#include <widgets/widgets_export.h>

class hotKey;

/*
 * What a preference pane may reach of the running agent without linking it: the agent's two
 * hot-key values, which a pane edits in place, and a notice after each such change. The agent
 * registers itself as the shared host while it lives; panes look it up when they act, so a
 * pane shown without an agent simply does nothing.
 */
class TARVEL_WIDGETS_EXPORT TarvelPreferencesHost
{
public:
    // The ids of the two hot keys; panes tell their buttons apart by the same numbers.
    static constexpr int TermHotKeyId = 666;
    static constexpr int PanelHotKeyId = 668;

    virtual ~TarvelPreferencesHost();

    virtual hotKey &termUpdateHotKey() = 0;
    virtual hotKey &tmxPanelHotKey() = 0;
    // The hot key `id` was edited or emptied in place. An emptied key must stop firing now; an
    // edited one may wait until the preferences window closes.
    virtual void hotKeyChanged(int id) = 0;

    // The host registered last, none when no agent runs.
    static TarvelPreferencesHost *sharedHost();
    static void setSharedHost(TarvelPreferencesHost *host);
    // Unregisters `host` if it is the shared one; another registered since stays.
    static void resignSharedHost(const TarvelPreferencesHost *host);
};
