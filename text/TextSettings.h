#pragma once

#include <QLatin1String>

// The settings keys that the text layer reads; the factory values are in the program's
// defaultPrefs.json. The layers above use these names too, never a literal of their own.
namespace TextSettings {

// The shortest word that counts for relevance, in UTF-16 units; 0 or less counts every word.
inline constexpr QLatin1String kMinimumRelevanceWordSize{"minimumRelevanceWordSize"};
// Whether the language lists offer the user's own list of languages instead of the system's.
inline constexpr QLatin1String kUsePreferredLanguages{"usePreferredLanguages"};
// That list: maps with the language code under "xx".
inline constexpr QLatin1String kPreferredLanguages{"preferredLanguages"};

} // namespace TextSettings
