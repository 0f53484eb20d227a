/*
 * Runs a text operation over a named property of each object, through the virtual read and write
 * functions that a subclass supplies.
 */
#include "TextPropertyAccess.h"

TextPropertyAccess::~TextPropertyAccess() = default;

void TextPropertyAccess::apply(TextOperation operation, const QList<void *> &objects, const QString &key,
                               bool onlyWithProperty) const
{
    for (void *object : objects) {
        if (onlyWithProperty && !hasProperty(object, key))
            continue;
        const QString value = text(object, key);
        // An empty value that is not null still goes to the operation.
        if (value.isNull())
            continue;
        QString result = operation(value);
        if (result != value)
            setText(object, key, result);
    }
}
