#pragma once

#include <foundation/foundation_export.h>

#include <QStringView>
#include <QVariant>

#include <functional>

/*
 * How generic code (list controllers, filters, orderings, table models) reads values of
 * objects it knows nothing about: by key path, such as "tuid", "sourceLanguageText" or
 * "tuvs.segValue". Through a to-many step a key path gives a list of the members' values.
 * Objects are opaque pointers; the layer that owns them provides the access.
 */
class TARVEL_FOUNDATION_EXPORT KeyValueAccess
{
public:
    using StringVisitor = std::function<bool(QStringView)>; // true: stop, found
    using ValueReader = std::function<QVariant(const void *object)>;

    virtual ~KeyValueAccess();

    virtual QVariant valueForKeyPath(const void *object, QStringView keyPath) const = 0;
    // Calls `visit` with each string at the key path (each member's, through to-many steps)
    // until it answers true; the answer is whether it did. The default reads valueForKeyPath;
    // an implementation may visit its strings without copying them.
    virtual bool anyString(const void *object, QStringView keyPath, const StringVisitor &visit) const;
    // Reads the value at `keyPath` of any object, as valueForKeyPath does, for a reader of one
    // key path in many objects (a table's column): an implementation may resolve the names of
    // the path once, here. The default asks valueForKeyPath. A reader is used while the access lives.
    virtual ValueReader readerForKeyPath(const QString &keyPath) const;
    // Changes the value at `keyPath` the way the objects' own setters do (with their
    // announcements and undo); false where the key cannot be set. None can by default.
    virtual bool setValueForKeyPath(void *object, QStringView keyPath, const QVariant &value) const;
};
