#include "SearchTermHighlighter.h"

#include <lookup/referenceController.h>

#include <QPointer>

namespace {

using RangeQuestion = QList<TextRange> (referenceController::*)(const QString &) const;

SearchTermHighlighter::Ranges ask(std::function<referenceController *()> controller, RangeQuestion question)
{
    return [controller = std::move(controller), question](const QString &text) -> QList<TextRange> {
        const referenceController *answering = controller();
        return answering ? (answering->*question)(text) : QList<TextRange>{};
    };
}

SearchTermHighlighter askingEach(const std::function<referenceController *()> &controller)
{
    return {ask(controller, &referenceController::highlightedSearchTermRangesInSourceString),
            ask(controller, &referenceController::highlightedEntireSearchTermRangesInSourceString),
            ask(controller, &referenceController::highlightedSearchTermRangesInTargetString),
            ask(controller, &referenceController::highlightedEntireSearchTermRangesInTargetString)};
}

QList<TextRange> answer(const SearchTermHighlighter::Ranges &question, const QString &text)
{
    return question ? question(text) : QList<TextRange>{};
}

} // namespace

QList<TextRange> SearchTermHighlighter::matchRanges(const QString &text, Side side) const
{
    return answer(side == Side::Source ? sourceMatches : targetMatches, text);
}

QList<TextRange> SearchTermHighlighter::wholeTermRanges(const QString &text, Side side) const
{
    return answer(side == Side::Source ? sourceWholeTerms : targetWholeTerms, text);
}

SearchTermHighlighter SearchTermHighlighter::of(referenceController *controller)
{
    const QPointer<referenceController> guarded(controller);
    return askingEach([guarded] { return guarded.data(); });
}

SearchTermHighlighter SearchTermHighlighter::ofSharedController()
{
    return askingEach(&referenceController::sharedInstance);
}
