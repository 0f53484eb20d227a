/*
 * Measures and draws the inline objects that stand for tags. installOn registers a painter with a
 * document's layout, which then calls intrinsicSize while laying out and drawObject while
 * painting. Both take label and font from the character format, so no state is kept per token and
 * the two agree.
 */
#include "SegmentTokenPainter.h"

#include "SegmentTokens.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QTextDocument>

namespace {
constexpr qreal kLabelScale = 0.8;
constexpr qreal kBorderWidth = 1;
const char *const kInstalled = "tarvelSegmentTokenPainter";

QString labelOf(const QTextFormat &format)
{
    return SegmentTokens::tagLabel(format.stringProperty(SegmentTokens::MarkupProperty));
}

// A selection lays its background over the token's format.
bool isSelected(const QTextFormat &format)
{
    return format.hasProperty(QTextFormat::BackgroundBrush)
        && format.brushProperty(QTextFormat::BackgroundBrush).style() != Qt::NoBrush;
}
} // namespace

SegmentTokenPainter::SegmentTokenPainter(QObject *parent)
    : QObject(parent)
{
}

SegmentTokenPainter::~SegmentTokenPainter() = default;

void SegmentTokenPainter::installOn(QTextDocument *document)
{
    QAbstractTextDocumentLayout *layout = document->documentLayout();
    // The mark sits on the layout, not the document, so a document given another layout gets a
    // painter again.
    if (layout->property(kInstalled).toBool())
        return;
    // Registering does not hand over ownership; the layout owns the painter as its parent, and
    // both go together.
    layout->registerHandler(SegmentTokens::TokenObjectType, new SegmentTokenPainter(layout));
    layout->setProperty(kInstalled, true);
}

QFont SegmentTokenPainter::labelFont(const QFont &textFont)
{
    QFont font = textFont;
    // A QFont is sized in pixels or in points, and pixelSize() is -1 for the latter. Pixel sizes
    // are cut to whole numbers but stay at least 1: 16 becomes 12, and 1 stays 1.
    if (textFont.pixelSize() > 0)
        font.setPixelSize(std::max(1, int(textFont.pixelSize() * kLabelScale)));
    else
        font.setPointSizeF(textFont.pointSizeF() * kLabelScale);
    return font;
}

QColor SegmentTokenPainter::labelColor(const QPalette &palette, bool highlighted)
{
    return palette.color(highlighted ? QPalette::HighlightedText : QPalette::ButtonText);
}

void SegmentTokenPainter::drawBox(QPainter *painter, const QRectF &rect, const QPalette &palette, bool highlighted)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QColor fill = highlighted ? palette.color(QPalette::Highlight) : palette.color(QPalette::Button).darker(110);
    const QColor border = highlighted ? QColor(Qt::white) : palette.color(QPalette::Mid);
    QPen pen(border);
    pen.setWidthF(kBorderWidth);
    painter->setPen(pen);
    painter->setBrush(fill);
    // Half the pen's width keeps the stroke inside rect and the extra 0.5 leaves a small gap
    // around it: with a width of 1 the inset is 1.
    const qreal inset = kBorderWidth / 2 + 0.5;
    painter->drawRoundedRect(rect.adjusted(inset, inset, -inset, -inset), CornerRadius, CornerRadius);
    painter->restore();
}

QSizeF SegmentTokenPainter::intrinsicSize(QTextDocument *, int, const QTextFormat &format)
{
    const QFont font = format.toCharFormat().font();
    const qreal labelWidth = QFontMetricsF(labelFont(font)).horizontalAdvance(labelOf(format));
    // The height comes from the text font, not the smaller label font, so a token is as tall as
    // the text beside it. A label 30 wide gives 30 + 2 * 5 = 40.
    return QSizeF(labelWidth + 2 * Padding, QFontMetricsF(font).height());
}

void SegmentTokenPainter::drawObject(QPainter *painter, const QRectF &rect, QTextDocument *, int,
                                     const QTextFormat &format)
{
    const QPalette palette = QGuiApplication::palette();
    const bool highlighted = isSelected(format);
    drawBox(painter, rect, palette, highlighted);
    painter->save();
    painter->setFont(labelFont(format.toCharFormat().font()));
    painter->setPen(labelColor(palette, highlighted));
    painter->drawText(rect, Qt::AlignCenter, labelOf(format));
    painter->restore();
}
