#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>

// Language codes shared by every variant: a variant holds a small id instead of its own string.
// Ids are never reused; reading a code takes no lock, so other threads may read while the main
// thread adds codes. Id 0 is "no code".
namespace LanguageCodes {

uint32_t intern(QStringView code);
const QString &code(uint32_t id);

} // namespace LanguageCodes
