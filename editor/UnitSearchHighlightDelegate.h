#pragma once

#include <editor/editor_export.h>

#include <document/DocumentSearch.h>

#include <QStyledItemDelegate>

/*
 * Draws a unit's source or target text as the units table shows it (wrapped at the cell's
 * width, in the table's colours) with each occurrence of the search terms black on yellow,
 * found under the compare options of the search that showed the unit. A cell without an
 * occurrence is drawn as every other cell.
 */
class TARVEL_EDITOR_EXPORT UnitSearchHighlightDelegate final : public QStyledItemDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UnitSearchHighlightDelegate)
public:
    UnitSearchHighlightDelegate(DocumentSearch::Highlight::Side side, QObject *parent = nullptr);

    void setHighlight(const DocumentSearch::Highlight &highlight);
    const DocumentSearch::Highlight &highlight() const { return m_highlight; }
    // The occurrences a cell of `text` marks.
    QList<TextRange> rangesIn(const QString &text) const { return m_highlight.ranges(text, m_side); }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    DocumentSearch::Highlight::Side m_side;
    DocumentSearch::Highlight m_highlight;
};
