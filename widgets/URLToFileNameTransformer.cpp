/*
 * Reads the URL from the value and leaves cutting out the file name to
 * NSStringToFileNameTransformer; unlike the display name transformer it accepts URLs that are not
 * local files.
 */
#include "URLToFileNameTransformer.h"

#include "PathTransformerInput_p.h"

#include <widgets/NSStringToFileNameTransformer.h>

QString URLToFileNameTransformer::name()
{
    return QStringLiteral("URLToFileNameTransformer");
}

QVariant URLToFileNameTransformer::transformedValue(const QVariant &value) const
{
    const std::optional<QUrl> url = PathTransformerInput::url(value);
    if (!url)
        return PathTransformerInput::nullPlaceholder();
    return NSStringToFileNameTransformer::fileName(url->toString(QUrl::FullyEncoded));
}
