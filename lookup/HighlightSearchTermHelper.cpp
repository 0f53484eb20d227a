/*
 * Builds a styled copy of a text with its search matches marked, and shortens its front when the
 * first match would otherwise fall outside a narrow rectangle. Colours and weight are merged in
 * first, then the styled result is measured, and the cut comes last. That order matters: bold
 * changes the width, and the given ranges count positions in the uncut text. The input text is
 * never changed.
 */
#include "HighlightSearchTermHelper.h"

#include <QFont>
#include <QFontMetricsF>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace {

bool isLineBreak(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

// The range that should stay in view: the earliest whole-term range, or without any the
// earliest match range; ranges that do not begin in the text do not count.
TextRange firstOccurrence(const QList<TextRange> &matches, const QList<TextRange> &exactMatches, qsizetype length)
{
    for (const QList<TextRange> *ranges : {&exactMatches, &matches}) {
        TextRange first;
        for (const TextRange &range : *ranges) {
            // The last comparison needs a default-constructed range to lie beyond every real
            // position, so that the first valid range is accepted; after that a smaller location
            // wins, so the ranges may come in any order.
            if (range.isFound() && range.location >= 0 && range.location < length && range.location < first.location)
                first = range;
        }
        if (first.isFound())
            return first;
    }
    return {};
}

// `position`, or the grapheme boundary before it, so a cut never splits a surrogate pair or
// separates a mark from its base.
qsizetype graphemeBoundaryAtOrBefore(const QString &text, qsizetype position)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(position);
    if (finder.isAtBoundary())
        return position;
    // No earlier boundary is reported as -1; the 0 returned for it makes the caller cut nothing.
    const qsizetype previous = finder.toPreviousBoundary();
    return previous < 0 ? 0 : previous;
}

} // namespace

StyledString HighlightSearchTermHelper::string(const StyledString &s, const QColor &withTextColor,
                                               const QList<TextRange> &withHighlightedSearchTermRanges,
                                               const QList<TextRange> &withHighlightedExactSearchTermRanges,
                                               const QColor &highlightFgColor,
                                               const QColor &highlightFgColorForExactMatches,
                                               const QColor &highlightBgColor, bool useBoldSearchTerms,
                                               bool ensureFirstOccurrenceOfSearchTermIsVisible, const QRectF &inRect,
                                               const WidthMeasure &measure)
{
    QTextCharFormat base = s.formatAt(0);
    if (withTextColor.isValid())
        base.setForeground(withTextColor);
    StyledString result(s.text(), base);

    const auto mark = [&](const QList<TextRange> &ranges, const QColor &foreground) {
        // Carries just the properties asked for, so that merging it leaves the others as the base
        // format set them.
        QTextCharFormat format;
        if (useBoldSearchTerms)
            format.setFontWeight(QFont::Bold);
        if (foreground.isValid())
            format.setForeground(foreground);
        if (highlightBgColor.isValid())
            format.setBackground(highlightBgColor);
        if (format.properties().isEmpty())
            return;
        for (const TextRange &range : ranges)
            result.mergeFormat(range, format);
    };
    mark(withHighlightedSearchTermRanges, highlightFgColor);
    mark(withHighlightedExactSearchTermRanges, highlightFgColorForExactMatches);

    if (!ensureFirstOccurrenceOfSearchTermIsVisible || inRect.isNull())
        return result;
    const TextRange first = firstOccurrence(withHighlightedSearchTermRanges, withHighlightedExactSearchTermRanges,
                                            result.length());
    // Tested before the width because measuring is the costly part. A match at position 10 or
    // earlier already has no more in front of it than a cut would keep.
    if (!first.isFound() || first.location <= VisibleCharactersBeforeMatch)
        return result;
    // The rectangle's own width is not used as the limit: a measure that stops at its limit could
    // then never report that the text is too wide.
    const QSizeF limit(MeasuringWidthLimit, inRect.height());
    const qreal width = measure ? measure(result, limit) : measuredWidth(result, limit);
    if (width <= inRect.width())
        return result;
    // A match at 25 is cut at 15, leaving the ellipsis, ten characters and the match. If 15 falls
    // inside a grapheme that begins at 14, the cut moves to 14 and eleven characters stay.
    const qsizetype cut = graphemeBoundaryAtOrBefore(result.text(), first.location - VisibleCharactersBeforeMatch);
    if (cut > 0)
        result.replaceCharacters({0, cut}, QString(Ellipsis));
    return result;
}

QList<TextRange> HighlightSearchTermHelper::rangesOfSearchTerm(const QString &term, const QString &inString,
                                                               TextCompare::Options options)
{
    if (term.isEmpty() || inString.isEmpty())
        return {};
    return TextCompare::findAll(inString, term, options);
}

qreal HighlightSearchTermHelper::measuredWidth(const StyledString &s, const QSizeF &limit)
{
    const QString &text = s.text();
    qreal widest = 0;
    // Carried over from run to run, since a line with one bold word in the middle is three runs
    // whose widths add up.
    qreal line = 0;
    for (const QTextLayout::FormatRange &run : s.formats()) {
        const QFontMetricsF metrics(run.format.font());
        qsizetype from = run.start;
        const qsizetype end = run.start + run.length;
        while (from < end) {
            qsizetype to = from;
            while (to < end && !isLineBreak(text.at(to)))
                ++to;
            line += metrics.horizontalAdvance(text.mid(from, to - from));
            if (to < end) {
                widest = std::max(widest, line);
                line = 0;
                // Steps over the break itself. A carriage return followed by a line feed counts as
                // two breaks, and the empty line between them cannot change the maximum.
                ++to;
            }
            from = to;
        }
    }
    // The last line has no break after it, so it is compared here.
    widest = std::max(widest, line);
    return std::min(widest, limit.width());
}
