/*
 * Turns a plain text into a styled one. The text's markup first becomes token labels in a base
 * format, then the highlighter's ranges are converted to positions in that shown text, and the
 * helper marks them there. transformedValue wraps this for callers that hold a QVariant, while
 * highlightedString can be called directly.
 */
#include "HighlightedSearchTermTransformer.h"

#include "SegmentTokens.h"

#include <lookup/HighlightSearchTermHelper.h>
#include <lookup/SearchTermHighlightStyle.h>

#include <QFontDatabase>

HighlightedSearchTermTransformer::HighlightedSearchTermTransformer()
    : HighlightedSearchTermTransformer(SearchTermHighlighter::ofSharedController())
{
}

HighlightedSearchTermTransformer::HighlightedSearchTermTransformer(
    SearchTermHighlighter highlighter, SearchTermHighlighter::Side side)
    : m_highlighter(std::move(highlighter))
    , m_side(side)
{
}

QString HighlightedSearchTermTransformer::name()
{
    return QStringLiteral("NSStringWithHighlightedSearchTermTransformer");
}

void HighlightedSearchTermTransformer::registerTransformer()
{
    setValueTransformer(std::make_shared<HighlightedSearchTermTransformer>(), name());
}

StyledString HighlightedSearchTermTransformer::highlightedString(const QString &text) const
{
    // Size, colours and weight are read at each call, so a string handed out earlier keeps its old
    // look after the settings change.
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(SearchTermHighlightStyle::tmxFontSize());
    const QColor white(Qt::white);
    QTextCharFormat base;
    base.setFont(font);
    base.setForeground(white);
    // The highlighter counts positions in the raw text, while the cell string has labels where the
    // markup was. Unconverted ranges would mark the wrong characters after the first token.
    const auto inShownText = [&](QList<TextRange> ranges) {
        for (TextRange &range : ranges)
            range = SegmentTokens::cellRange(text, range);
        return ranges;
    };
    const StyledString cell = SegmentTokens::cellString(text, base);
    const StyledString marked = HighlightSearchTermHelper::string(
        cell, white, inShownText(m_highlighter.matchRanges(text, m_side)),
        inShownText(m_highlighter.wholeTermRanges(text, m_side)), SearchTermHighlightStyle::searchTermColor(),
        SearchTermHighlightStyle::exactSearchTermColor(), QColor(), SearchTermHighlightStyle::boldSearchTerms(), true,
        QRectF()); // the null rectangle: nothing is cut
    return SegmentTokens::withTokensOf(cell, marked);
}

QVariant HighlightedSearchTermTransformer::transformedValue(const QVariant &value) const
{
    // A null QString still has the string type, so it needs a test of its own; an empty string
    // that is not null passes and is styled.
    if (value.typeId() != QMetaType::QString || value.toString().isNull())
        return {};
    return QVariant::fromValue(highlightedString(value.toString()));
}
