/*
 * Chains two steps, from URL to file path and from path to display name, and checks first that the
 * URL is a local file, so other schemes never reach the path conversion.
 */
#include "URLToDisplayNameTransformer.h"

#include "PathTransformerInput_p.h"

#include <widgets/pathToDisplayNameTransformer.h>
#include <widgets/urlToPathTransformer.h>

QString URLToDisplayNameTransformer::name()
{
    return QStringLiteral("URLToDisplayNameTransformer");
}

QVariant URLToDisplayNameTransformer::transformedValue(const QVariant &value) const
{
    const std::optional<QUrl> url = PathTransformerInput::url(value);
    if (!url || !url->isLocalFile())
        return {};
    return pathToDisplayNameTransformer::displayName(urlToPathTransformer::URLtoFilePath(*url));
}
