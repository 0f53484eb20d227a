#include "PathValueTransformers.h"

#include "PathConversions.h"

#include <foundation/ValueTransformer.h>

#include <QUrl>
#include <QVariantList>

#include <memory>
#include <optional>

namespace {

// How the conversions read their inputs: absent is an invalid value or the null placeholder,
// and a value of another kind counts as absent too.

std::optional<QString> pathIn(const QVariant &value)
{
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

// A URL, or the text of one.
std::optional<QUrl> urlIn(const QVariant &value)
{
    if (value.typeId() == QMetaType::QUrl)
        return value.toUrl();
    if (value.typeId() == QMetaType::QString)
        return QUrl(value.toString());
    return std::nullopt;
}

// The entries of a list (of any element type).
std::optional<QVariantList> listIn(const QVariant &value)
{
    // Text and bytes would pass as lists of characters.
    if (value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray
        || !value.canConvert<QVariantList>())
        return std::nullopt;
    return value.toList();
}

// The explicit "no value" marker of bound views.
QVariant nullPlaceholder()
{
    return QVariant::fromValue(nullptr);
}

// Each entry converted and read as text, so that an entry that converts to none keeps its
// position as an empty name; none for a value that is not a list.
QVariant eachEntry(const QVariant &value, QVariant (*convert)(const QVariant &))
{
    const std::optional<QVariantList> entries = listIn(value);
    if (!entries)
        return {};
    QStringList names;
    names.reserve(entries->size());
    for (const QVariant &entry : *entries)
        names.append(convert(entry).toString());
    return names;
}

// None for an absent path.
QVariant displayName(const QVariant &value)
{
    const std::optional<QString> path = pathIn(value);
    return path ? QVariant(PathConversions::displayName(*path)) : QVariant();
}

QVariant pathWithDisplayNames(const QVariant &value)
{
    const std::optional<QString> path = pathIn(value);
    return path ? QVariant(PathConversions::pathWithDisplayNames(*path)) : QVariant();
}

QVariant displayNames(const QVariant &value)
{
    return eachEntry(value, displayName);
}

// The missing-file colour for an absent path too.
QVariant color(const QVariant &value)
{
    return PathConversions::colorForPath(pathIn(value).value_or(QString()));
}

// Slanted, and bold, when nothing exists at the path.
QVariant isMissing(const QVariant &value)
{
    return !PathConversions::existsAt(pathIn(value).value_or(QString()));
}

// The null placeholder for an absent value.
QVariant fileName(const QVariant &value)
{
    const std::optional<QString> text = pathIn(value);
    return text ? QVariant(PathConversions::fileName(*text)) : nullPlaceholder();
}

// From the URL's full, escaped text («file:///tm/My%20File.tmx» gives «My File.tmx»).
QVariant fileNameOfURL(const QVariant &value)
{
    const std::optional<QUrl> url = urlIn(value);
    if (!url)
        return nullPlaceholder();
    return PathConversions::fileName(url->toString(QUrl::FullyEncoded));
}

// None for an absent value or a URL that names no local file.
QVariant filePath(const QVariant &value)
{
    const std::optional<QUrl> url = urlIn(value);
    if (!url || !url->isLocalFile())
        return {};
    return PathConversions::URLtoFilePath(*url);
}

QVariant displayNameOfURL(const QVariant &value)
{
    const QVariant path = filePath(value);
    return path.isValid() ? QVariant(PathConversions::displayName(path.toString())) : QVariant();
}

QVariant displayNamesOfURLs(const QVariant &value)
{
    return eachEntry(value, displayNameOfURL);
}

// None for an absent or empty path.
QVariant fileURL(const QVariant &value)
{
    const std::optional<QString> path = pathIn(value);
    if (!path || path->isEmpty())
        return {};
    return PathConversions::filePathToURL(*path);
}

struct NamedConversion
{
    QLatin1String name;
    QVariant (*convert)(const QVariant &);
};

const NamedConversion kConversions[] = {
    {QLatin1String("pathToDisplayNameTransformer"), displayName},
    {QLatin1String("fullPathToDisplayNameTransformer"), pathWithDisplayNames},
    {QLatin1String("pathToDisplayNameArrayTransformer"), displayNames},
    {QLatin1String("pathToDisplayNameColorTransformer"), color},
    {QLatin1String("pathToDisplayNameItalicTransformer"), isMissing},
    {QLatin1String("pathToDisplayNameBoldTransformer"), isMissing},
    {QLatin1String("existingFilePathColorTransformer"), color},
    {QLatin1String("NSStringToFileNameTransformer"), fileName},
    {QLatin1String("URLToFileNameTransformer"), fileNameOfURL},
    {QLatin1String("URLToDisplayNameTransformer"), displayNameOfURL},
    {QLatin1String("URLToDisplayNameArrayTransformer"), displayNamesOfURLs},
    {QLatin1String("urlToPathTransformer"), filePath},
    {QLatin1String("pathToURLTransformer"), fileURL},
};

} // namespace

void PathValueTransformers::registerAll()
{
    for (const NamedConversion &conversion : kConversions)
        ValueTransformer::setValueTransformer(std::make_shared<FunctionValueTransformer>(conversion.convert),
                                              conversion.name);
}

QStringList PathValueTransformers::names()
{
    QStringList names;
    for (const NamedConversion &conversion : kConversions)
        names.append(conversion.name);
    return names;
}
