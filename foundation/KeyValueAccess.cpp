/*
 * Provides the defaults of key path access: strings and readers both go through valueForKeyPath,
 * and setting is refused.
 */
#include "KeyValueAccess.h"

#include <QVariantList>

namespace {
bool anyStringIn(const QVariant &value, const KeyValueAccess::StringVisitor &visit)
{
    // Lists may nest, so each member is searched in turn and the first true answer ends every
    // level.
    if (value.metaType() == QMetaType::fromType<QVariantList>()) {
        for (const QVariant &member : value.toList()) {
            if (anyStringIn(member, visit))
                return true;
        }
        return false;
    }
    if (value.metaType() == QMetaType::fromType<QStringList>()) {
        for (const QString &member : value.toStringList()) {
            if (visit(member))
                return true;
        }
        return false;
    }
    // An invalid value visits nothing; a number such as 12 is visited as "12".
    return value.isValid() && visit(value.toString());
}
} // namespace

KeyValueAccess::~KeyValueAccess() = default;

bool KeyValueAccess::anyString(const void *object, QStringView keyPath, const StringVisitor &visit) const
{
    return anyStringIn(valueForKeyPath(object, keyPath), visit);
}

KeyValueAccess::ValueReader KeyValueAccess::readerForKeyPath(const QString &keyPath) const
{
    // The path is copied into the reader, but the access is held only by pointer.
    return [this, keyPath](const void *object) { return valueForKeyPath(object, keyPath); };
}

bool KeyValueAccess::setValueForKeyPath(void *, QStringView, const QVariant &) const
{
    return false;
}
