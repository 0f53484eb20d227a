/*
 * Unpacks a path and leaves building the URL to urlToPathTransformer.
 */
#include "pathToURLTransformer.h"

#include "PathTransformerInput_p.h"

#include <widgets/urlToPathTransformer.h>

QString pathToURLTransformer::name()
{
    return QStringLiteral("pathToURLTransformer");
}

QVariant pathToURLTransformer::transformedValue(const QVariant &value) const
{
    const std::optional<QString> path = PathTransformerInput::path(value);
    // Without the isEmpty() test an empty path would give a QVariant holding an empty QUrl.
    if (!path || path->isEmpty())
        return {};
    return urlToPathTransformer::filePathToURL(*path);
}
