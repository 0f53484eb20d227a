#pragma once

#include <widgets/widgets_export.h>

#include <QFont>
#include <QObject>
#include <QTextObjectInterface>

class QPainter;
class QPalette;
class QTextDocument;

/*
 * Draws tag tokens: a small rounded box with the tag's label in a smaller font, in the
 * palette's button colours, or in its selection colours while the token is selected. As a text
 * object of documents it lays out the tokens of SegmentTokens; cells that show labels as
 * text draw the same box behind them with `drawBox`. Main thread only.
 */
class TARVEL_WIDGETS_EXPORT SegmentTokenPainter final : public QObject, public QTextObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    // Room left and right of the label, and the box's corner radius.
    static constexpr qreal Padding = 5;
    static constexpr qreal CornerRadius = 4;

    explicit SegmentTokenPainter(QObject *parent = nullptr);
    ~SegmentTokenPainter() override;

    // The document's layout draws tokens with a painter of its own (once per layout).
    static void installOn(QTextDocument *document);
    static QFont labelFont(const QFont &textFont);
    // The rounded box of a token in `rect`, without its label.
    static void drawBox(QPainter *painter, const QRectF &rect, const QPalette &palette, bool highlighted);
    static QColor labelColor(const QPalette &palette, bool highlighted);

    QSizeF intrinsicSize(QTextDocument *document, int position, const QTextFormat &format) override;
    void drawObject(QPainter *painter, const QRectF &rect, QTextDocument *document, int position,
                    const QTextFormat &format) override;
};
