/*
 * Shares colorForPath() with existingFilePathColorTransformer, so both give one path the same
 * colour, and a missing path gets red.
 */
#include "pathToDisplayNameColorTransformer.h"

#include "PathTransformerInput_p.h"

#include <widgets/existingFilePathColorTransformer.h>

QString pathToDisplayNameColorTransformer::name()
{
    return QStringLiteral("pathToDisplayNameColorTransformer");
}

QVariant pathToDisplayNameColorTransformer::transformedValue(const QVariant &value) const
{
    return existingFilePathColorTransformer::colorForPath(PathTransformerInput::path(value));
}
