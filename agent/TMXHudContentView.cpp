/*
 * Draws a rounded outline in the focus ring colour while the drag highlight is on, and nothing
 * otherwise.
 */
#include "TMXHudContentView.h"

#include "TarvelHudTheme.h"

#include <QPainter>

TMXHudContentView::TMXHudContentView(QWidget *parent)
    : QWidget(parent)
{
}

TMXHudContentView::~TMXHudContentView() = default;

void TMXHudContentView::setDrawsDragHilite(bool on)
{
    if (on == m_drawsDragHilite)
        return;
    m_drawsDragHilite = on;
    update();
}

void TMXHudContentView::paintEvent(QPaintEvent *)
{
    if (!m_drawsDragHilite)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(TarvelHudTheme::focusRingColor());
    pen.setWidthF(3.0);
    p.setPen(pen);
    // The stroke is centred on its path, so half its width, 1.5, is added to keep its outer edge
    // DragHiliteInset from the border.
    const qreal inset = DragHiliteInset + pen.widthF() / 2;
    p.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), 5, 5);
}
