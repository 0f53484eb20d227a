#pragma once

#include <foundation/KeyValueAccess.h>

#include <QVariantMap>

/*
 * How the pane's lists read their entries: each entry is a map, a file group
 * {"name", "tmxFiles"} or a file entry {"path", "displayName"}, read by key.
 */
class FileGroupEntryAccess final : public KeyValueAccess
{
public:
    static QVariantMap &map(void *entry);
    static const QVariantMap &map(const void *entry);

    QVariant valueForKeyPath(const void *object, QStringView keyPath) const override;
};
