#pragma once

#include <store/store_export.h>

#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>

// Language codes shared by every variant: a variant holds a small id instead of its own string.
// Ids are never reused; reading a code takes no lock, so other threads may read while the main
// thread adds codes. Id 0 is "no code".
namespace LanguageCodes {

// The id of `code` (0 for an empty one); none when the process already holds as many distinct
// codes as it can, which only a file made to exhaust them reaches.
std::optional<uint32_t> intern(QStringView code);
const QString &code(uint32_t id);

// The most distinct codes the process keeps: about a million, or fewer when lowered (tests
// reach the limit that way without a million codes). Codes already kept stay.
TARVEL_STORE_EXPORT uint32_t capacity();
TARVEL_STORE_EXPORT void setCapacity(uint32_t codes);

} // namespace LanguageCodes
