#pragma once

#include <widgets/widgets_export.h>

#include <foundation/ValueTransformer.h>

#include <QString>
#include <QUrl>

/*
 * A file URL as its path. One-way; none for an absent value or a URL that names no local
 * file.
 */
class TARVEL_WIDGETS_EXPORT urlToPathTransformer final : public ValueTransformer
{
public:
    static QString name();
    // The local path of a file URL; empty for any other URL.
    static QString URLtoFilePath(const QUrl &url);
    // The file URL of a path, made absolute against the working folder; an empty URL for an
    // empty path.
    static QUrl filePathToURL(const QString &path);

    QVariant transformedValue(const QVariant &value) const override;
};
