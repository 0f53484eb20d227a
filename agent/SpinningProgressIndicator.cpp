/*
 * Draws a ring of turning spokes, paced by a timer whose running state is also the animating flag.
 * Each timeout moves the leading spoke on and asks for a repaint; with the timer stopped, painting
 * leaves the widget empty.
 */
#include "SpinningProgressIndicator.h"

#include <QPainter>

namespace {
// One turn a second.
constexpr int StepMilliseconds = 1000 / SpinningProgressIndicator::SpokeCount;
} // namespace

SpinningProgressIndicator::SpinningProgressIndicator(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TranslucentBackground);
    // 1000 / 12 is 83 in whole numbers, so a turn takes 996 ms.
    m_timer.setInterval(StepMilliseconds);
    connect(&m_timer, &QTimer::timeout, this, &SpinningProgressIndicator::step);
}

SpinningProgressIndicator::~SpinningProgressIndicator() = default;

void SpinningProgressIndicator::setAnimating(bool animating)
{
    if (animating == isAnimating())
        return;
    if (animating)
        m_timer.start();
    else
        m_timer.stop();
    // Needed on stopping too, to clear the spokes last drawn.
    update();
}

QSize SpinningProgressIndicator::sizeHint() const
{
    return {16, 16};
}

void SpinningProgressIndicator::step()
{
    m_leadingSpoke = (m_leadingSpoke + 1) % SpokeCount;
    update();
}

void SpinningProgressIndicator::paintEvent(QPaintEvent *)
{
    if (!isAnimating())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal side = qMin(width(), height());
    p.translate(width() / 2.0, height() / 2.0);
    QPen pen(Qt::white);
    pen.setWidthF(qMax(1.5, side / 10.0));
    pen.setCapStyle(Qt::RoundCap);
    for (int i = 0; i < SpokeCount; ++i) {
        // The leading spoke is opaque; those behind it fade out.
        const int behind = (m_leadingSpoke - i + SpokeCount) % SpokeCount;
        // With spoke 2 leading, spoke 1 is 1 behind, alpha about 0.93, and spoke 3 is 11 behind,
        // alpha 0.2.
        QColor color(Qt::white);
        color.setAlphaF(float(1.0 - 0.8 * behind / (SpokeCount - 1)));
        pen.setColor(color);
        p.setPen(pen);
        p.save();
        p.rotate(360.0 * i / SpokeCount);
        // Negative y is up; at side 16 the spoke runs from about 3.5 to 7 pixels from the centre.
        p.drawLine(QPointF(0, -side * 0.22), QPointF(0, -side * 0.44));
        p.restore();
    }
}
