#pragma once

#include <store/store_export.h>

#include <QDateTime>
#include <QString>
#include <QStringView>

// The date form of TMX files, "yyyyMMdd'T'HHmmss'Z'", always in UTC, e.g. «20080115T143000Z».
namespace TMXDate {

TARVEL_STORE_EXPORT QString toString(const QDateTime &date);
// An invalid date unless the text is exactly in the TMX form and names a real instant.
TARVEL_STORE_EXPORT QDateTime fromString(QStringView text);

} // namespace TMXDate
