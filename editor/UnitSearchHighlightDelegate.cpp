#include "UnitSearchHighlightDelegate.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>

namespace {
// The text rectangle of the style's item view cell, within its text margins.
QRectF textRectangle(const QStyleOptionViewItem &option)
{
    const QStyle *style = option.widget ? option.widget->style() : QApplication::style();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option.widget) + 1;
    return QRectF(style->subElementRect(QStyle::SE_ItemViewItemText, &option, option.widget)).adjusted(margin, 0, -margin, 0);
}

QList<QTextLayout::FormatRange> marks(const QList<TextRange> &ranges)
{
    QTextCharFormat format;
    format.setBackground(QColor(Qt::yellow));
    format.setForeground(QColor(Qt::black));
    QList<QTextLayout::FormatRange> formats;
    for (const TextRange &range : ranges)
        formats.append({int(range.location), int(range.length), format});
    return formats;
}
} // namespace

UnitSearchHighlightDelegate::UnitSearchHighlightDelegate(DocumentSearch::Highlight::Side side, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_side(side)
{
}

void UnitSearchHighlightDelegate::setHighlight(const DocumentSearch::Highlight &highlight)
{
    m_highlight = highlight;
}

// Laid out as the style lays out a cell's text: line breaks kept, words wrapped where the cell
// wraps, so that the rows the table measured fit.
void UnitSearchHighlightDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    const QList<TextRange> ranges = m_highlight.isEmpty() ? QList<TextRange>() : rangesIn(cell.text);
    if (ranges.isEmpty()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QString text = cell.text;
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    const QRectF rect = textRectangle(cell);
    cell.text.clear();
    const QStyle *style = cell.widget ? cell.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, cell.widget);

    QTextLayout layout(text, cell.font);
    QTextOption textOption;
    textOption.setWrapMode(cell.features & QStyleOptionViewItem::WrapText ? QTextOption::WordWrap : QTextOption::ManualWrap);
    textOption.setTextDirection(cell.direction);
    textOption.setAlignment(QStyle::visualAlignment(cell.direction, cell.displayAlignment));
    layout.setTextOption(textOption);
    layout.setFormats(marks(ranges));
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(rect.width());
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    qreal top = rect.top() + (rect.height() - height) / 2;
    if (cell.displayAlignment & Qt::AlignTop)
        top = rect.top();
    else if (cell.displayAlignment & Qt::AlignBottom)
        top = rect.bottom() - height;
    const bool selected = cell.state & QStyle::State_Selected;
    const QPalette::ColorGroup group = cell.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    painter->save();
    painter->setPen(cell.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    painter->setClipRect(rect, Qt::IntersectClip);
    layout.draw(painter, QPointF(rect.left(), std::max(top, rect.top())));
    painter->restore();
}
