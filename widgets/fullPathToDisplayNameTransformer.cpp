/*
 * Unpacks a path from the value and leaves its spelling to pathToDisplayNameTransformer.
 */
#include "fullPathToDisplayNameTransformer.h"

#include "PathTransformerInput_p.h"

#include <widgets/pathToDisplayNameTransformer.h>

QString fullPathToDisplayNameTransformer::name()
{
    return QStringLiteral("fullPathToDisplayNameTransformer");
}

QVariant fullPathToDisplayNameTransformer::transformedValue(const QVariant &value) const
{
    const std::optional<QString> path = PathTransformerInput::path(value);
    // A path where nothing exists comes back as given, not as an invalid QVariant.
    return path ? QVariant(pathToDisplayNameTransformer::pathWithDisplayNames(*path)) : QVariant();
}
