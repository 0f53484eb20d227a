/*
 * Casts the lists' untyped entry pointers back to the QVariantMap they must point at; a key the
 * map lacks reads as an invalid QVariant.
 */
#include "FileGroupEntryAccess.h"

QVariantMap &FileGroupEntryAccess::map(void *entry)
{
    return *static_cast<QVariantMap *>(entry);
}

const QVariantMap &FileGroupEntryAccess::map(const void *entry)
{
    return *static_cast<const QVariantMap *>(entry);
}

QVariant FileGroupEntryAccess::valueForKeyPath(const void *object, QStringView keyPath) const
{
    return map(object).value(keyPath.toString());
}
