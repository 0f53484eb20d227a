/*
 * Paints and measures table cells by way of a temporary text document when they hold markup or
 * marks. In paint the style draws the cell without its text, then the document is laid over it;
 * sizeHint fills the same kind of document to measure it. Cells without an opening angle bracket
 * keep the base class's size, and its painting too unless marksIn gives ranges.
 */
#include "SegmentTokenDelegate.h"

#include "SegmentTokens.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>

namespace {
// A cell's text as a document of one wrapped column, tokens for its markup.
void fillDocument(QTextDocument &document, const QStyleOptionViewItem &cell)
{
    // The default margin would shift the text away from the rectangle the style gives for it.
    document.setDocumentMargin(0);
    QTextOption option = document.defaultTextOption();
    option.setWrapMode((cell.features & QStyleOptionViewItem::WrapText) ? QTextOption::WrapAtWordBoundaryOrAnywhere
                                                                        : QTextOption::NoWrap);
    document.setDefaultTextOption(option);
    SegmentTokens::setSegment(&document, TMXSegmentText::withUnknownTags(cell.text), cell.font);
}

// Expects ranges in document positions, where a token counts as one character. Merging adds the
// two colours and leaves the font and the token properties in place.
void mark(QTextDocument &document, const QList<TextRange> &ranges)
{
    QTextCharFormat marked;
    marked.setBackground(QColor(Qt::yellow));
    marked.setForeground(QColor(Qt::black));
    for (const TextRange &range : ranges) {
        QTextCursor cursor(&document);
        cursor.setPosition(int(range.location));
        cursor.setPosition(int(range.location + range.length), QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(marked);
    }
}

QRect textRectangle(const QStyleOptionViewItem &cell)
{
    const QStyle *style = cell.widget ? cell.widget->style() : QApplication::style();
    // The inset Qt's common style uses for item text, so cells drawn here line up with those the
    // base class draws. A metric of 2 gives 3 pixels on each side.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, cell.widget) + 1;
    return style->subElementRect(QStyle::SE_ItemViewItemText, &cell, cell.widget).adjusted(margin, 0, -margin, 0);
}
} // namespace

SegmentTokenDelegate::SegmentTokenDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

SegmentTokenDelegate::~SegmentTokenDelegate() = default;

void SegmentTokenDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    const QList<TextRange> marks = marksIn(cell.text);
    if (!cell.text.contains(u'<') && marks.isEmpty()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const QRect rect = textRectangle(cell);
    QTextDocument document;
    fillDocument(document, cell);
    // Marks count characters of the cell's text, markup included, so they are converted first:
    // after a three-character tag shown as one token, a word at 3 sits at 1.
    if (!marks.isEmpty())
        mark(document, SegmentTokens::documentRanges(TMXSegmentText::withUnknownTags(cell.text), marks));
    document.setTextWidth(rect.width());
    // Cleared only now that the document holds the text; otherwise the style would draw it a
    // second time underneath.
    cell.text.clear();
    const QStyle *style = cell.widget ? cell.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, cell.widget);
    QAbstractTextDocumentLayout::PaintContext context;
    const bool selected = cell.state & QStyle::State_Selected;
    context.palette = cell.palette;
    // The layout paints text that has no colour of its own in the Text role, so the selection's
    // text colour is put there.
    context.palette.setColor(QPalette::Text, cell.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    context.clip = QRectF(0, 0, rect.width(), rect.height());
    const qreal height = document.size().height();
    // Centres the text unless top alignment is asked for or it fills the cell: a height of 20 in a
    // cell of 30 starts 5 down, a height of 40 starts at the top and is cut off.
    const qreal top = (cell.displayAlignment & Qt::AlignTop) || height >= rect.height()
                          ? rect.top()
                          : rect.top() + (rect.height() - height) / 2;
    painter->save();
    painter->translate(rect.left(), top);
    painter->setClipRect(context.clip);
    document.documentLayout()->draw(painter, context);
    painter->restore();
}

QList<TextRange> SegmentTokenDelegate::marksIn(const QString &) const
{
    return {};
}

QSize SegmentTokenDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    if (!cell.text.contains(u'<'))
        return QStyledItemDelegate::sizeHint(option, index);
    QTextDocument document;
    fillDocument(document, cell);
    return document.size().toSize();
}
