/*
 * Turns a lookup controller's four range queries into the four functions of a highlighter. Each
 * function fetches its controller anew on every call, and the side passed to a query picks which
 * function runs. A missing function and a missing controller both end in an empty list.
 */
#include "SearchTermHighlighter.h"

#include <lookup/LookupController.h>

#include <QPointer>

namespace {

using RangeQuestion = QList<TextRange> (LookupController::*)(const QString &) const;

SearchTermHighlighter::Ranges ask(std::function<LookupController *()> controller, RangeQuestion question)
{
    // The provider runs per question, not once here, so a controller that is null now may still
    // answer later.
    return [controller = std::move(controller), question](const QString &text) -> QList<TextRange> {
        const LookupController *answering = controller();
        return answering ? (answering->*question)(text) : QList<TextRange>{};
    };
}

SearchTermHighlighter askingEach(const std::function<LookupController *()> &controller)
{
    // Must follow the order of the struct's fields: all four have the same type, so a swap would
    // compile unnoticed.
    return {ask(controller, &LookupController::highlightedSearchTermRangesInSourceString),
            ask(controller, &LookupController::highlightedEntireSearchTermRangesInSourceString),
            ask(controller, &LookupController::highlightedSearchTermRangesInTargetString),
            ask(controller, &LookupController::highlightedEntireSearchTermRangesInTargetString)};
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

SearchTermHighlighter SearchTermHighlighter::of(LookupController *controller)
{
    // A QPointer turns null by itself when the controller is destroyed.
    const QPointer<LookupController> guarded(controller);
    return askingEach([guarded] { return guarded.data(); });
}

SearchTermHighlighter SearchTermHighlighter::ofSharedController()
{
    return askingEach(&LookupController::sharedInstance);
}
