/*
 * Lets code that holds records as untyped pointers read and write their string attributes by name.
 */
#include "TMXRecordTextAccess.h"

#include "EntityDescription.h"
#include "TMXModelObject.h"

namespace {
const TMXModelObject *record(const void *object)
{
    // The cast checks nothing: the pointer must have come from a TMXModelObject pointer.
    return static_cast<const TMXModelObject *>(object);
}
} // namespace

bool TMXRecordTextAccess::hasProperty(const void *object, const QString &key) const
{
    const PropertyDescription *attribute = record(object)->entity().attribute(key);
    return attribute && attribute->type == PropertyDescription::Type::String;
}

QString TMXRecordTextAccess::text(const void *object, const QString &key) const
{
    const QVariant value = record(object)->value(key);
    // Other types are not converted: a number 12 reads as empty, as does an unset value.
    return value.metaType() == QMetaType::fromType<QString>() ? value.toString() : QString();
}

void TMXRecordTextAccess::setText(void *object, const QString &key, const QString &text) const
{
    static_cast<TMXModelObject *>(object)->setValue(key, text);
}
