/*
 * Holds a search highlight and gives the ranges of a text to mark, none while the highlight is
 * empty.
 */
#include "UnitSearchHighlightDelegate.h"

UnitSearchHighlightDelegate::UnitSearchHighlightDelegate(DocumentSearch::Highlight::Side side, QObject *parent)
    : SegmentTokenDelegate(parent)
    , m_side(side)
{
}

void UnitSearchHighlightDelegate::setHighlight(const DocumentSearch::Highlight &highlight)
{
    // Only stores it; no repaint is requested here.
    m_highlight = highlight;
}

QList<TextRange> UnitSearchHighlightDelegate::marksIn(const QString &text) const
{
    return m_highlight.isEmpty() ? QList<TextRange>() : rangesIn(text);
}
