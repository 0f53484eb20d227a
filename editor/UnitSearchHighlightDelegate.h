#pragma once

#include <editor/editor_export.h>

#include <document/DocumentSearch.h>
#include <widgets/SegmentTokenDelegate.h>

/*
 * Draws a unit's source or target text as the units table shows it (wrapped, markup as tag
 * tokens) with each occurrence of the search terms black on yellow, found under the compare
 * options of the search that showed the unit.
 */
class TARVEL_EDITOR_EXPORT UnitSearchHighlightDelegate final : public SegmentTokenDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UnitSearchHighlightDelegate)
public:
    UnitSearchHighlightDelegate(DocumentSearch::Highlight::Side side, QObject *parent = nullptr);

    void setHighlight(const DocumentSearch::Highlight &highlight);
    const DocumentSearch::Highlight &highlight() const { return m_highlight; }
    // The occurrences a cell of `text` marks.
    QList<TextRange> rangesIn(const QString &text) const { return m_highlight.ranges(text, m_side); }

protected:
    QList<TextRange> marksIn(const QString &text) const override;

private:
    DocumentSearch::Highlight::Side m_side;
    DocumentSearch::Highlight m_highlight;
};
