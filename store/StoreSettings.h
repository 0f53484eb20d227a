#pragma once

#include <QLatin1String>

// The settings keys that the store reads; the factory values are in the program's
// defaultPrefs.json. The layers above use these names too, never a literal of their own.
namespace StoreSettings {

// The user's name in the units and headers made or changed here.
inline constexpr QLatin1String kCreationId{"creationid"};
// The language of a new unit's variant where the document names none.
inline constexpr QLatin1String kDefaultSourceLanguage{"defaultSourceLanguage"};
inline constexpr QLatin1String kDefaultTargetLanguage{"defaultTargetLanguage"};

// What a new unit gets, and what the header learns of the change.
inline constexpr QLatin1String kCreateTUSetCreator{"createTU_SetCreator"};
inline constexpr QLatin1String kCreateTUSetCreationDate{"createTU_SetCreationDate"};
inline constexpr QLatin1String kCreateTUSetCreationTool{"createTU_SetCreationTool"};
inline constexpr QLatin1String kCreateTUSetCreationToolVersion{"createTU_SetCreationToolVersion"};
inline constexpr QLatin1String kCreateTUCreateSourceAndTargetTUVs{"createTU_CreateSourceAndTargetTUVs"};
inline constexpr QLatin1String kCreateTUUpdateDocChanger{"createTU_UpdateDocChanger"};
inline constexpr QLatin1String kCreateTUUpdateDocChangeDate{"createTU_UpdateDocChangeDate"};

} // namespace StoreSettings
