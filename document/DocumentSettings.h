#pragma once

#include <QLatin1String>

// The settings the document layer reads, each named once.
namespace DocumentSettings {

// What a new document's header takes when it is made.
inline constexpr QLatin1String kCreateDocSetCreator{"createDoc_SetCreator"};
inline constexpr QLatin1String kCreateDocSetCreationTool{"createDoc_SetCreationTool"};
inline constexpr QLatin1String kCreateDocSetCreationToolVersion{"createDoc_SetCreationToolVersion"};
inline constexpr QLatin1String kCreateDocSetCreationDate{"createDoc_SetCreationDate"};

} // namespace DocumentSettings
