#pragma once

#include <widgets/widgets_export.h>

#include <foundation/TextRange.h>

#include <QList>
#include <QString>

#include <functional>

class LookupController;

/*
 * Which parts of a shown text to mark: the ranges that match the search term and the ranges
 * that hold the whole term, for source and for target texts. The lookup panel hands the
 * lookup controller's answers to its cells and text views through one of these. A question
 * left unanswered (an empty function) gives no ranges.
 */
struct TARVEL_WIDGETS_EXPORT SearchTermHighlighter
{
    enum class Side { Source, Target };
    using Ranges = std::function<QList<TextRange>(const QString &text)>;

    Ranges sourceMatches;
    Ranges sourceWholeTerms;
    Ranges targetMatches;
    Ranges targetWholeTerms;

    QList<TextRange> matchRanges(const QString &text, Side side) const;
    QList<TextRange> wholeTermRanges(const QString &text, Side side) const;

    // Answers with `controller`'s ranges while it lives, and with none after.
    static SearchTermHighlighter of(LookupController *controller);
    // Answers with the ranges of whichever controller is the shared one when asked.
    static SearchTermHighlighter ofSharedController();
};
