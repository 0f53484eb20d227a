#pragma once

#include <QLatin1String>

// The settings keys of the editor; the factory values are in the program's defaultPrefs.json.
namespace EditorSettings {

// The documents opened last, newest first, as absolute paths.
inline constexpr QLatin1String kRecentDocuments{"recentDocuments"};
// How many of them "Open Recent" lists.
inline constexpr int RecentDocumentsShown = 10;

} // namespace EditorSettings
