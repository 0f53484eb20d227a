#pragma once

#include <agent/agent_export.h>

#include <QSplitter>

#include <array>

/*
 * The panel's main split view: three panes from the top, each held within its own minimum and
 * maximum height, with thin light dividers. Moving a divider moves the next one along when a
 * pane in between would get smaller than its minimum. Divider i lies below pane i; its position
 * is its top edge, counted from the top of the split view.
 */
class TARVEL_AGENT_EXPORT TMXHudWindowSplitView final : public QSplitter
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TMXHudWindowSplitView)
public:
    static constexpr int PaneCount = 3;
    static constexpr std::array<int, PaneCount> MinHeights{100, 100, 170};
    static constexpr std::array<int, PaneCount> MaxHeights{10000, 200, 170};
    static constexpr int DividerThickness = 2;

    // Pane 0 takes what the split view gains or loses in height.
    TMXHudWindowSplitView(QWidget *pane0, QWidget *pane1, QWidget *pane2, QWidget *parent = nullptr);
    ~TMXHudWindowSplitView() override;

    int positionOfDividerAtIndex(int index) const;
    // As close to `position` as the panes' limits allow.
    void setPositionOfDivider(int position, int index);

protected:
    QSplitterHandle *createHandle() override;
};
