#include "TMXHudWindowSplitView.h"

#include "TarvelHudTheme.h"

#include <QPainter>
#include <QSplitterHandle>

namespace {
class Divider final : public QSplitterHandle
{
public:
    using QSplitterHandle::QSplitterHandle;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(contentsRect(), TarvelHudTheme::dividerColor());
    }
};
} // namespace

TMXHudWindowSplitView::TMXHudWindowSplitView(QWidget *pane0, QWidget *pane1, QWidget *pane2, QWidget *parent)
    : QSplitter(Qt::Vertical, parent)
{
    setHandleWidth(DividerThickness);
    setChildrenCollapsible(false);
    const std::array<QWidget *, PaneCount> panes{pane0, pane1, pane2};
    for (int i = 0; i < PaneCount; ++i) {
        panes[i]->setMinimumHeight(MinHeights[i]);
        panes[i]->setMaximumHeight(MaxHeights[i]);
        addWidget(panes[i]);
        setStretchFactor(i, i == 0 ? 1 : 0);
    }
    // QSplitter hands out extra height by the panes' present heights; before the first layout
    // they are 0, and the height would go to the fixed panes beyond their maximum.
    setSizes({MaxHeights[0], MinHeights[1], MinHeights[2]});
}

TMXHudWindowSplitView::~TMXHudWindowSplitView() = default;

int TMXHudWindowSplitView::positionOfDividerAtIndex(int index) const
{
    // Not the handle's place: QSplitter widens thin handles over their neighbours for grabbing.
    const QWidget *pane = widget(index);
    return pane->y() + pane->height();
}

void TMXHudWindowSplitView::setPositionOfDivider(int position, int index)
{
    moveSplitter(position, index + 1);
}

QSplitterHandle *TMXHudWindowSplitView::createHandle()
{
    return new Divider(orientation(), this);
}
