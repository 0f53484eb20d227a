#pragma once

#include <widgets/SearchTermHighlighter.h>
#include <widgets/widgets_export.h>

#include <lookup/StyledString.h>

#include <QStyledItemDelegate>

class QFont;

/*
 * Draws a source or target text of the results table on one line in white, with the parts the
 * highlighter reports as matches in the search-term colour and the whole-term occurrences in
 * the exact-match colour (bold when the settings say so). When the first match would lie
 * beyond the cell's width, the front of the text gives way to «…» so that the match stays in
 * view; a text still too wide ends in «…». A cell whose text does not show whole offers it in
 * full as a tool tip. An empty cell shows the placeholder, slanted and dimmed. The style is
 * read from the settings at every draw; nothing is kept between draws.
 */
class TARVEL_WIDGETS_EXPORT HighlightingDelegate final : public QStyledItemDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HighlightingDelegate)
public:
    // Source cells ask for source ranges, target cells for target ranges.
    explicit HighlightingDelegate(SearchTermHighlighter::Side side, QObject *parent = nullptr);
    ~HighlightingDelegate() override;

    SearchTermHighlighter::Side side() const { return m_side; }
    const SearchTermHighlighter &highlighter() const { return m_highlighter; }
    void setHighlighter(SearchTermHighlighter highlighter);
    const QString &placeholderString() const { return m_placeholder; }
    void setPlaceholderString(const QString &placeholder);

    // What a cell shows of `text` on a line `width` wide in `font`: line breaks and tabs as spaces,
    // the highlighting, the front cut and the «…» at the end; for an empty text, the
    // placeholder. Positions in the result are those of the shown text.
    StyledString displayedString(const QString &text, const QFont &font, qreal width) const;
    // Whether a cell of that width leaves part of `text` unseen.
    bool isTruncated(const QString &text, const QFont &font, qreal width) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

private:
    StyledString highlighted(const QString &line, const QString &text, const QFont &font, qreal width) const;
    StyledString placeholder(const QFont &font) const;

    SearchTermHighlighter::Side m_side;
    SearchTermHighlighter m_highlighter;
    QString m_placeholder;
};
