/*
 * Turns a list of URLs into a list of display names of the same length and order. An entry without
 * a display name becomes a null string and is not left out.
 */
#include "URLToDisplayNameArrayTransformer.h"

#include "PathTransformerInput_p.h"

#include <widgets/URLToDisplayNameTransformer.h>

#include <QStringList>

QString URLToDisplayNameArrayTransformer::name()
{
    return QStringLiteral("URLToDisplayNameArrayTransformer");
}

QVariant URLToDisplayNameArrayTransformer::transformedValue(const QVariant &value) const
{
    // A value that gives no list yields an invalid QVariant, which differs from the empty list
    // that an empty input gives.
    const std::optional<QVariantList> urls = PathTransformerInput::list(value);
    if (!urls)
        return {};
    const URLToDisplayNameTransformer entry;
    QStringList names;
    names.reserve(urls->size());
    for (const QVariant &url : *urls)
        names.append(entry.transformedValue(url).toString());
    return names;
}
