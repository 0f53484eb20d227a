/*
 * Reads the highlight colours, the weight and the font size from the shared settings, with nothing
 * cached here. Both colours pass through one decoder, which takes a colour, a name or an archive
 * and gives an invalid colour for anything else; the reader then puts the default in its place.
 */
#include "SearchTermHighlightStyle.h"

#include "LookupSettings.h"

#include <foundation/Settings.h>

#include <QDataStream>
#include <QIODevice>
#include <QString>

#include <algorithm>

namespace {

// Writer and reader both set this version. A stream otherwise uses the newest format of the Qt it
// runs with, and stored colours could stop decoding after an update.
constexpr QDataStream::Version kArchiveVersion = QDataStream::Qt_6_0;

QColor colorSetting(const QString &key, const QColor &fallback)
{
    const QColor color = SearchTermHighlightStyle::colorFromArchive(Settings::shared().value(key));
    return color.isValid() ? color : fallback;
}

} // namespace

QColor SearchTermHighlightStyle::searchTermColor()
{
    return colorSetting(LookupSettings::kSearchTermColor, defaultSearchTermColor());
}

QColor SearchTermHighlightStyle::exactSearchTermColor()
{
    return colorSetting(LookupSettings::kExactSearchTermColor, defaultExactSearchTermColor());
}

bool SearchTermHighlightStyle::boldSearchTerms()
{
    // A stored false is a choice too, so the default depends on the value being absent, not on it
    // being false.
    const QVariant value = Settings::shared().value(LookupSettings::kBoldSearchTerms);
    return value.isValid() ? value.toBool() : DefaultBoldSearchTerms;
}

double SearchTermHighlightStyle::tmxFontSize()
{
    const QVariant value = Settings::shared().value(LookupSettings::kTmxFontSize);
    bool ok = false;
    const double size = value.toDouble(&ok);
    // The minimum applies to stored sizes as well: 4 gives 6, while a missing value gives 13.
    return std::max(ok ? size : DefaultTmxFontSize, MinimumTmxFontSize);
}

QByteArray SearchTermHighlightStyle::archivedColor(const QColor &color)
{
    QByteArray data;
    QDataStream stream(&data, QIODevice::WriteOnly);
    stream.setVersion(kArchiveVersion);
    stream << color;
    return data;
}

QColor SearchTermHighlightStyle::colorFromArchive(const QVariant &value)
{
    if (value.typeId() == QMetaType::QColor)
        return value.value<QColor>();
    if (value.typeId() == QMetaType::QString)
        return QColor::fromString(value.toString());
    if (value.typeId() != QMetaType::QByteArray)
        return {};
    QByteArray data = value.toByteArray();
    QDataStream stream(&data, QIODevice::ReadOnly);
    stream.setVersion(kArchiveVersion);
    QColor color;
    stream >> color;
    // A truncated or foreign archive, or one with bytes left over, is not a colour.
    if (stream.status() != QDataStream::Ok || !stream.atEnd())
        return {};
    return color;
}
