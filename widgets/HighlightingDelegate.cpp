/*
 * Paints a cell in two steps: the style draws the item without its text, then the delegate draws
 * its own styled line into the text rectangle. displayedString builds that line from one-line
 * text, token labels, marked matches and a cut at the end. helpEvent goes through the same
 * function by way of isTruncated, so the tool tip agrees with the painting as long as both use the
 * same rectangle and font.
 */
#include "HighlightingDelegate.h"

#include "SegmentTokenPainter.h"
#include "SegmentTokens.h"

#include <lookup/HighlightSearchTermHelper.h>
#include <lookup/SearchTermHighlightStyle.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>
#include <QToolTip>

namespace {

constexpr QRgb kTextColor = qRgb(255, 255, 255);
// An alpha of 178 out of 255 leaves the white about 70 percent opaque.
constexpr QRgb kPlaceholderColor = qRgba(255, 255, 255, 178);

bool isLineBreak(QChar c)
{
    return c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f' || c == QChar(0x85) || c == QChar::LineSeparator
        || c == QChar::ParagraphSeparator;
}

// Same length as `text`, so ranges into the text fit the line too. Tabs become spaces as well:
// laid out at their tab stops, a few leading tabs push the whole text past the cell's end.
QString oneLine(QString text)
{
    // Characters are replaced one for one: a carriage return and line feed pair becomes two
    // spaces, not one, or later ranges would be off by one.
    for (QChar &c : text) {
        if (isLineBreak(c) || c == u'\t')
            c = u' ';
    }
    return text;
}

// A laid-out single line of `s`; the layout must outlive the line.
QTextLine layOutLine(QTextLayout &layout, const StyledString &s)
{
    layout.setText(s.text());
    layout.setFormats(s.formats());
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // setLineWidth is what fills the line with text. The measuring limit stands in for the cell's
    // width because callers want the width the text takes by itself.
    if (line.isValid())
        line.setLineWidth(HighlightSearchTermHelper::MeasuringWidthLimit);
    layout.endLayout();
    return line;
}

// The unnamed size is there because highlighted() hands this function to the helper for measuring;
// a line that never wraps does not depend on it.
qreal lineWidth(const StyledString &s, const QSizeF & = {})
{
    QTextLayout layout;
    const QTextLine line = layOutLine(layout, s);
    return line.isValid() ? line.naturalTextWidth() : 0;
}

// `s` cut at a character boundary and ended by «…», so that it fits in `width`.
StyledString elidedAtEnd(const StyledString &s, qreal width)
{
    QTextLayout layout;
    const QTextLine line = layOutLine(layout, s);
    if (!line.isValid() || line.naturalTextWidth() <= width)
        return s;
    const QString ellipsis(HighlightSearchTermHelper::Ellipsis);
    // The first cut is an estimate. The character at the full width supplies the font for
    // measuring the ellipsis, then the cut moves left by that much: with a width of 100 and an
    // ellipsis of 12 it is looked up at 88.
    const qsizetype rough = line.xToCursor(width, QTextLine::CursorOnCharacter);
    const qreal ellipsisWidth = QFontMetricsF(s.formatAt(rough).font()).horizontalAdvance(ellipsis);
    int cut = line.xToCursor(width - ellipsisWidth, QTextLine::CursorOnCharacter);
    // The ellipsis takes the format of the first character it replaces; step back until it fits.
    while (cut > 0) {
        StyledString candidate = s;
        candidate.replaceCharacters({cut, s.length() - cut}, ellipsis);
        if (lineWidth(candidate) <= width)
            return candidate;
        // Another pass is needed when the replaced character's font makes the ellipsis wider than
        // estimated. Stepping by cursor positions keeps surrogate pairs and combined characters
        // whole.
        cut = layout.previousCursorPosition(cut);
    }
    // No character fits beside the ellipsis, so it stands alone, even if it is itself wider than
    // the cell; drawLine clips it.
    return StyledString(ellipsis, s.formatAt(0));
}

// Expects an option already filled by initStyleOption. The margin matches the one Qt's common
// style leaves beside item text, so the line starts where ordinary cells start theirs.
QRectF textRectangle(const QStyleOptionViewItem &option)
{
    const QStyle *style = option.widget ? option.widget->style() : QApplication::style();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option.widget) + 1;
    return QRectF(style->subElementRect(QStyle::SE_ItemViewItemText, &option, option.widget)).adjusted(margin, 0, -margin, 0);
}

// Token labels are text of the line; their boxes go under them.
void drawTokenBoxes(QPainter *painter, const StyledString &s, const QTextLine &line, QPointF origin,
                    const QPalette &palette)
{
    for (const TextRange &token : SegmentTokens::tokenRanges(s)) {
        // cursorToX counts from the start of the line, so the origin is added; it has to be the
        // same point that the layout is drawn at.
        const qreal left = line.cursorToX(int(token.location));
        const qreal right = line.cursorToX(int(token.end()));
        SegmentTokenPainter::drawBox(painter, QRectF(origin.x() + left, origin.y(), right - left, line.height()),
                                     palette, false);
    }
}

void drawLine(QPainter *painter, const StyledString &s, const QRectF &rect, Qt::Alignment alignment,
              const QPalette &palette)
{
    QTextLayout layout;
    const QTextLine line = layOutLine(layout, s);
    if (!line.isValid())
        return;
    qreal top = rect.top() + (rect.height() - line.height()) / 2;
    if (alignment & Qt::AlignTop)
        top = rect.top();
    else if (alignment & Qt::AlignBottom)
        top = rect.bottom() - line.height();
    painter->save();
    // Intersecting keeps the clip the view has already set, and restore() brings it back for the
    // next cell.
    painter->setClipRect(rect, Qt::IntersectClip);
    // Boxes go first, or they would cover their labels.
    drawTokenBoxes(painter, s, line, QPointF(rect.left(), top), palette);
    layout.draw(painter, QPointF(rect.left(), top));
    painter->restore();
}

// Ranges of a cell's text as the cell shows it, tokens in place of markup.
QList<TextRange> inCell(const QString &line, QList<TextRange> ranges)
{
    for (TextRange &range : ranges)
        range = SegmentTokens::cellRange(line, range);
    return ranges;
}

// The whole text as the tool tip shows it: wrapped, with its own line breaks.
QString expansionText(const QString &text)
{
    // Escaping makes angle brackets in the text show as typed instead of being read as rich text.
    return QStringLiteral("<p style=\"white-space:pre-wrap\">%1</p>").arg(text.toHtmlEscaped());
}

} // namespace

HighlightingDelegate::HighlightingDelegate(SearchTermHighlighter::Side side,
                                                                                   QObject *parent)
    : QStyledItemDelegate(parent)
    , m_side(side)
{
}

HighlightingDelegate::~HighlightingDelegate() = default;

void HighlightingDelegate::setHighlighter(SearchTermHighlighter highlighter)
{
    // Nothing is repainted here; the new highlighter shows when the view next draws its cells.
    m_highlighter = std::move(highlighter);
}

void HighlightingDelegate::setPlaceholderString(const QString &placeholder)
{
    m_placeholder = placeholder;
}

StyledString HighlightingDelegate::displayedString(const QString &text, const QFont &font,
                                                                       qreal width) const
{
    // The front cut happens in highlighted() and the end cut afterwards on what is left, so one
    // line can carry an ellipsis at both ends.
    const StyledString shown = text.isEmpty() ? placeholder(font) : highlighted(oneLine(text), text, font, width);
    return elidedAtEnd(shown, width);
}

bool HighlightingDelegate::isTruncated(const QString &text, const QFont &font, qreal width) const
{
    if (text.isEmpty())
        return false;
    const QString line = oneLine(text);
    // Replaced line breaks or tabs count as truncation even when everything fits, since the tool
    // tip can show them. Otherwise the shown text is compared with the uncut cell text, not with
    // the raw line, because labels in place of markup are not a cut.
    return line != text || displayedString(text, font, width).text() != SegmentTokens::cellText(line);
}

// The placeholder is not the unit's text, so nothing in it is marked.
StyledString HighlightingDelegate::placeholder(const QFont &font) const
{
    QFont slanted = font;
    slanted.setItalic(true);
    QTextCharFormat format;
    format.setFont(slanted);
    // fromRgba keeps the alpha; the QColor constructor that takes a QRgb would ignore it and the
    // placeholder would not be dimmed.
    format.setForeground(QColor::fromRgba(kPlaceholderColor));
    return StyledString(oneLine(m_placeholder), format);
}

// Whole-term ranges alone, without a match range, are not marked.
StyledString HighlightingDelegate::highlighted(const QString &line, const QString &text,
                                                                   const QFont &font, qreal width) const
{
    QTextCharFormat format;
    format.setFont(font);
    format.setForeground(QColor::fromRgba(kTextColor));
    StyledString plain = SegmentTokens::cellString(line, format);
    QTextCharFormat label;
    // Labels have a font of their own, so it is merged before anything is measured; otherwise the
    // widths would not be those of the drawn line.
    label.setFont(SegmentTokenPainter::labelFont(font));
    label.setForeground(SegmentTokenPainter::labelColor(QApplication::palette(), false));
    for (const TextRange &token : SegmentTokens::tokenRanges(plain))
        plain.mergeFormat(token, label);
    // The highlighter is asked about the original text, with its real line breaks. Its ranges can
    // still be converted against `line`, because oneLine keeps the length.
    const QList<TextRange> matches = inCell(line, m_highlighter.matchRanges(text, m_side));
    if (matches.isEmpty())
        return plain;
    const QRectF cell(0, 0, width, QFontMetricsF(font).height());
    const StyledString marked = HighlightSearchTermHelper::string(
        plain, QColor(), matches, inCell(line, m_highlighter.wholeTermRanges(text, m_side)),
        SearchTermHighlightStyle::searchTermColor(), SearchTermHighlightStyle::exactSearchTermColor(), QColor(),
        SearchTermHighlightStyle::boldSearchTerms(), true, cell, &lineWidth);
    return SegmentTokens::withTokensOf(plain, marked);
}

void HighlightingDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                                     const QModelIndex &index) const
{
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    const QString text = cell.text;
    // Taken while the text is still in the option, since a style may place the text rectangle by
    // the text's size; helpEvent measures with the text in place too.
    const QRectF rect = textRectangle(cell);
    // With no text left, the style draws the background, selection and icon only, and the line is
    // not painted twice.
    cell.text.clear();
    const QStyle *style = cell.widget ? cell.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, cell.widget);
    drawLine(painter, displayedString(text, cell.font, rect.width()), rect, cell.displayAlignment, cell.palette);
}

bool HighlightingDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view,
                                                         const QStyleOptionViewItem &option, const QModelIndex &index)
{
    // A tool tip supplied by the model wins over the expansion, and other kinds of help event keep
    // their usual handling.
    if (!event || !view || event->type() != QEvent::ToolTip || index.data(Qt::ToolTipRole).isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    if (!isTruncated(cell.text, cell.font, textRectangle(cell).width())) {
        // Removes the tip of a truncated cell the pointer has just left.
        QToolTip::hideText();
        return false;
    }
    // The rectangle is in viewport coordinates, hence the viewport as the widget; the tip goes
    // away once the pointer leaves the cell.
    QToolTip::showText(event->globalPos(), expansionText(cell.text), view->viewport(), option.rect);
    return true;
}
