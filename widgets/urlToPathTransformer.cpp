/*
 * Converts between file URLs and local paths both ways, though transformedValue() only goes from
 * URL to path.
 */
#include "urlToPathTransformer.h"

#include "PathTransformerInput_p.h"

#include <QFileInfo>

QString urlToPathTransformer::name()
{
    return QStringLiteral("urlToPathTransformer");
}

QString urlToPathTransformer::URLtoFilePath(const QUrl &url)
{
    return url.isLocalFile() ? url.toLocalFile() : QString();
}

QUrl urlToPathTransformer::filePathToURL(const QString &path)
{
    return path.isEmpty() ? QUrl() : QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
}

QVariant urlToPathTransformer::transformedValue(const QVariant &value) const
{
    const std::optional<QUrl> url = PathTransformerInput::url(value);
    // URLtoFilePath() would turn a non-file URL into an empty string, so it is stopped here to
    // give an invalid QVariant.
    if (!url || !url->isLocalFile())
        return {};
    return URLtoFilePath(*url);
}
