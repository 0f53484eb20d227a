#pragma once

#include <lookup/lookup_export.h>

#include <QByteArray>
#include <QColor>
#include <QVariant>

/*
 * The highlight style from the user's settings, read at each call so that a changed setting
 * shows at the next draw: "searchTermColor" and "exactSearchTermColor" (archived colours),
 * "boldSearchTerms" and "tmxFontSize". A key without a value, or a colour that does not
 * decode, gives the default below. Main thread only.
 */
class TARVEL_LOOKUP_EXPORT SearchTermHighlightStyle final
{
public:
    SearchTermHighlightStyle() = delete;

    // Readable on the panel's dark background beside white text, and apart from each other.
    static QColor defaultSearchTermColor() { return QColor(0xff, 0xc8, 0x3c); }
    static QColor defaultExactSearchTermColor() { return QColor(0xff, 0x7a, 0x5c); }
    static constexpr bool DefaultBoldSearchTerms = true;
    static constexpr double DefaultTmxFontSize = 13;
    static constexpr double MinimumTmxFontSize = 6;

    static QColor searchTermColor();
    static QColor exactSearchTermColor();
    static bool boldSearchTerms();
    // Never below 6.
    static double tmxFontSize();

    // A colour as a settings value holds it: the colour's data stream form.
    static QByteArray archivedColor(const QColor &color);
    // A settings value as a colour: the archived form, or a colour name ("#ffc83c", "orange")
    // as a hand-edited settings file may hold it; an invalid colour when it is neither.
    static QColor colorFromArchive(const QVariant &value);
};
