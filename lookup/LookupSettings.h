#pragma once

#include <QLatin1String>

// The settings keys of the look-up; the factory values are in the program's defaultPrefs.json.
// The layers above use these names too, never a literal of their own.
namespace LookupSettings {

inline constexpr QLatin1String kSearchWhileTyping{"searchWhileTyping"};
inline constexpr QLatin1String kSelectFirstSearchHit{"selectFirstSearchHit"};

// The languages a loaded group starts with.
inline constexpr QLatin1String kAttemptToSetSourceAndTargetLanguages{"attemptToSetSourceAndTargetLanguages"};
// The last choice, as positions in the language lists and, per group, as language codes.
inline constexpr QLatin1String kSourceLangSelectionIndex{"sourceLangSelectionIndex"};
inline constexpr QLatin1String kTargetLangSelectionIndex{"targetLangSelectionIndex"};
inline constexpr QLatin1String kLastLanguageSelection{"lastLanguageSelection"};

// How the results show the matches.
inline constexpr QLatin1String kSearchTermColor{"searchTermColor"};
inline constexpr QLatin1String kExactSearchTermColor{"exactSearchTermColor"};
inline constexpr QLatin1String kBoldSearchTerms{"boldSearchTerms"};
inline constexpr QLatin1String kTmxFontSize{"tmxFontSize"};

// The groups of memories to look up in: maps {"name", "tmxFiles"}, a file {"path",
// "displayName"}. Here rather than with the agent, so that the command line reads them too.
inline constexpr QLatin1String kTmxFileGroups{"tmxFileGroups"};
inline constexpr QLatin1String kGroupName{"name"};
inline constexpr QLatin1String kGroupFiles{"tmxFiles"};
inline constexpr QLatin1String kFilePath{"path"};
inline constexpr QLatin1String kFileDisplayName{"displayName"};

} // namespace LookupSettings
