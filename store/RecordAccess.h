#pragma once

#include <store/store_export.h>

#include <foundation/KeyValueAccess.h>

#include <memory>

/*
 * Key-path access to records for list controllers, filters and orderings. The key paths that
 * look-ups filter on (a unit's source and target text, its variants' texts and languages) are
 * read in place, without building values. A reader of one key (a table's column) finds the
 * key's property or derived value of each entity once.
 */
class TARVEL_STORE_EXPORT RecordAccess final : public KeyValueAccess
{
public:
    static std::shared_ptr<const RecordAccess> shared();

    QVariant valueForKeyPath(const void *object, QStringView keyPath) const override;
    bool anyString(const void *object, QStringView keyPath, const StringVisitor &visit) const override;
    ValueReader readerForKeyPath(const QString &keyPath) const override;
    // A property or settable derived value of the record itself, on its observed path.
    bool setValueForKeyPath(void *object, QStringView keyPath, const QVariant &value) const override;
};
