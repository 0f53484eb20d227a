#pragma once

#include <agent/agent_export.h>

#include <QWidget>

/*
 * The panel's content below its title bar. While files that may be dropped are dragged over
 * the panel it draws a focus ring inside its edges.
 */
class TARVEL_AGENT_EXPORT TMXHudContentView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TMXHudContentView)
public:
    // Distance of the drop highlight from the view's edges.
    static constexpr int DragHiliteInset = 4;

    explicit TMXHudContentView(QWidget *parent = nullptr);
    ~TMXHudContentView() override;

    bool drawsDragHilite() const { return m_drawsDragHilite; }
    void setDrawsDragHilite(bool on);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_drawsDragHilite = false;
};
