#pragma once

#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantList>

#include <optional>

// How the path and URL conversions read their inputs. Absent is an invalid value or the null
// placeholder; a value of another kind counts as absent too.
class PathTransformerInput final
{
public:
    PathTransformerInput() = delete;

    // The explicit "no value" marker of bound views.
    static QVariant nullPlaceholder() { return QVariant::fromValue(nullptr); }

    static std::optional<QString> path(const QVariant &value);
    // A URL, or the text of one.
    static std::optional<QUrl> url(const QVariant &value);
    // The entries of a list (of any element type); none for a value that is not a list.
    static std::optional<QVariantList> list(const QVariant &value);
    static bool existsAt(const std::optional<QString> &path);
};
