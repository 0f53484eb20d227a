#pragma once

#include <widgets/widgets_export.h>

#include <QString>

class HotKey;

/*
 * What a preference pane may reach of the running agent without linking it: the agent's two
 * hot-key values, which a pane edits in place, a notice after each such change, a pause of
 * the agent's grabs while the user presses a new combination, and what is wrong with a hot
 * key. The agent registers itself as the shared host while it lives; panes look it up when
 * they act, so a pane shown without an agent simply does nothing.
 */
class TARVEL_WIDGETS_EXPORT TarvelPreferencesHost
{
public:
    // The ids of the two hot keys; panes tell their buttons apart by the same numbers.
    static constexpr int TermHotKeyId = 666;
    static constexpr int PanelHotKeyId = 668;

    virtual ~TarvelPreferencesHost();

    virtual HotKey &termUpdateHotKey() = 0;
    virtual HotKey &tmxPanelHotKey() = 0;
    // The hot key `id` was edited or emptied in place: it is kept at once, and takes effect at
    // once or, while the grabs are suspended, when they resume.
    virtual void hotKeyChanged(int id) = 0;
    // While suspended the agent holds no grab, so that a combination it uses reaches the
    // capture window; resuming registers the hot keys again.
    virtual void setHotKeysSuspended(bool suspended) = 0;
    // Why the hot key `id` does not work, in the user's words; empty when it works, is empty
    // or is switched off.
    virtual QString hotKeyProblem(int id) const = 0;

    // The host registered last, none when no agent runs.
    static TarvelPreferencesHost *sharedHost();
    static void setSharedHost(TarvelPreferencesHost *host);
    // Unregisters `host` if it is the shared one; another registered since stays.
    static void resignSharedHost(const TarvelPreferencesHost *host);
};
