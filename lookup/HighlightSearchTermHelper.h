#pragma once

#include <lookup/StyledString.h>
#include <lookup/lookup_export.h>

#include <foundation/TextCompare.h>
#include <foundation/TextRange.h>

#include <QColor>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>

/*
 * Marks the parts of a shown text that match the search term: matched words in one colour,
 * occurrences of the whole term in another, optionally bold; and when a one-line cell is too
 * narrow, cuts the text at the front so that the first match stays in view. The result is a
 * styled text that a view draws; nothing here draws. Class operations; inputs are left alone.
 */
class TARVEL_LOOKUP_EXPORT HighlightSearchTermHelper final
{
public:
    HighlightSearchTermHelper() = delete;

    // Width of a styled text laid out within `limit`; the default measures with the fonts of
    // its formats.
    using WidthMeasure = std::function<qreal(const StyledString &, const QSizeF &limit)>;

    // Characters that stay visible before the first match when the front is cut.
    static constexpr qsizetype VisibleCharactersBeforeMatch = 10;
    static constexpr qreal MeasuringWidthLimit = 10000;
    static constexpr QChar Ellipsis = QChar(0x2026);

    /*
     * A new styled text: the text of `s` in the format of its first character; the text colour
     * (an invalid colour is none) over all of it; then each match range and after them each
     * whole-term range in bold (when asked), its foreground colour and the background colour,
     * so whole-term styling wins where both overlap. With `ensureFirstOccurrenceOfSearchTermIsVisible`
     * and a non-null rectangle, a text wider than the rectangle whose first whole-term range
     * (or, without any, first match range) starts after character 10 loses its front up to 10
     * characters before that range to a single «…». Ranges outside the text are clipped.
     */
    static StyledString string(const StyledString &s, const QColor &withTextColor,
                               const QList<TextRange> &withHighlightedSearchTermRanges,
                               const QList<TextRange> &withHighlightedExactSearchTermRanges,
                               const QColor &highlightFgColor, const QColor &highlightFgColorForExactMatches,
                               const QColor &highlightBgColor, bool useBoldSearchTerms,
                               bool ensureFirstOccurrenceOfSearchTermIsVisible, const QRectF &inRect,
                               const WidthMeasure &measure = {});

    // Every occurrence of the term in order, each search starting after the previous match;
    // none for an empty term or string.
    static QList<TextRange> rangesOfSearchTerm(const QString &term, const QString &inString,
                                               TextCompare::Options options);

    // The widest line (lines end at line breaks and paragraph separators), each run measured
    // with the font of its format, no wider than `limit`'s width.
    static qreal measuredWidth(const StyledString &s, const QSizeF &limit);
};
