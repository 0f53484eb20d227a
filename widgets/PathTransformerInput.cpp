/*
 * Sorts loosely typed values into paths, URLs and lists by their stored type, and answers with an
 * empty optional where the kind does not fit.
 */
#include "PathTransformerInput_p.h"

#include <QFileInfo>

std::optional<QString> PathTransformerInput::path(const QVariant &value)
{
    // The exact type is compared because toString would also turn a number into text.
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

std::optional<QUrl> PathTransformerInput::url(const QVariant &value)
{
    if (value.typeId() == QMetaType::QUrl)
        return value.toUrl();
    // A plain path such as "/tm/a.tmx" parses to a URL without a scheme, which is not a local file
    // URL.
    if (value.typeId() == QMetaType::QString)
        return QUrl(value.toString());
    return std::nullopt;
}

std::optional<QVariantList> PathTransformerInput::list(const QVariant &value)
{
    // Text and bytes would pass as lists of characters.
    if (value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray
        || !value.canConvert<QVariantList>())
        return std::nullopt;
    return value.toList();
}

bool PathTransformerInput::existsAt(const std::optional<QString> &path)
{
    return path && !path->isEmpty() && QFileInfo::exists(*path);
}
