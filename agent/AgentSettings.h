#pragma once

#include <QLatin1String>

// The settings keys of the look-up agent; the factory values are in the program's
// defaultPrefs.json. The preference panes, which edit most of them, use these names too: the
// header holds nothing but names, so a pane includes it without linking the agent.
namespace AgentSettings {

// The two hot keys: their stored form, and whether each is in use.
inline constexpr QLatin1String kTermUpdateHotKey{"termUpdateHotKey"};
inline constexpr QLatin1String kTmxPanelHotKey{"tmxPanelHotKey"};
inline constexpr QLatin1String kUseTermUpdateHotKey{"useTermUpdateHotKey"};
inline constexpr QLatin1String kUseMainPanelHotKey{"useMainPanelHotKey"};
// What the term hot key does besides the look-up.
inline constexpr QLatin1String kTermUpdateHotkeyDisplaysTMXPanel{"termUpdateHotkeyDisplaysTMXPanel"};
inline constexpr QLatin1String kActivateOnDisplay{"activateOnDisplay"};
// Where the term comes from when no selected text can be read.
inline constexpr QLatin1String kUsePasteboardOnFailure{"usePasteboardOnFailure"};
inline constexpr QLatin1String kWarnForMissingAccessibilityAPI{"warnForMissingAccessibilityAPI"};

// The panel.
inline constexpr QLatin1String kOpenTMXPanelOnLaunch{"openTMXPanelOnLaunch"};
inline constexpr QLatin1String kFocusSearchField{"focusSearchField"};
inline constexpr QLatin1String kUncollapseHiddenPanel{"uncollapseHiddenPanel"};
inline constexpr QLatin1String kHidePanelOnApplicationSwitch{"hidePanelOnApplicationSwitch"};
// 0: the close button minimises the panel; any other value: it collapses it.
inline constexpr QLatin1String kMiniaturizeCollapses{"miniaturizeCollapses"};
// The frame it had when last put away: {"x", "y", "width", "height"}.
inline constexpr QLatin1String kPanelGeometry{"panelGeometry"};

// The file group loaded at start: a position in the group list or one of TMXFileGroups' tags.
inline constexpr QLatin1String kCurrentTMXFileGroupTag{"currentTMXFileGroupTag"};
// Whether "en-US" finds "en-GB" and "en" in the loaded headers.
inline constexpr QLatin1String kFuzzyLanguageCodes{"fuzzyLanguageCodes"};

// The preference pane shown last, by its id (`PreferencePane::paneId`).
inline constexpr QLatin1String kLastPreferencesPane{"org.tarvel.Tarvel_Preferences_Last_Pane_Defaults_Key"};

} // namespace AgentSettings
