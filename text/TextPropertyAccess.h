#pragma once

#include <text/text_export.h>

#include <QList>
#include <QString>

// A text operation of the clean-up families: text in, new text out.
using TextOperation = QString (*)(const QString &);

/*
 * How the text loops read and write a named text property of objects they know nothing
 * about (records, in the store). Objects are opaque pointers; the layer that owns them
 * provides the access, and writes through whatever path announces and records its changes.
 */
class TARVEL_TEXT_EXPORT TextPropertyAccess
{
public:
    virtual ~TextPropertyAccess();

    // Whether the object has a property of that name that can be both read and written.
    virtual bool hasProperty(const void *object, const QString &key) const = 0;
    // The value, or a null string when the property holds none.
    virtual QString text(const void *object, const QString &key) const = 0;
    virtual void setText(void *object, const QString &key, const QString &text) const = 0;

    // Applies the operation to the property of each object that holds a value, in order;
    // with `onlyWithProperty`, objects without a readable and writable property are skipped.
    // A value the operation leaves as it was is not written again.
    void apply(TextOperation operation, const QList<void *> &objects, const QString &key,
               bool onlyWithProperty = false) const;
};
