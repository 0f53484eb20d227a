#pragma once

#include <agent/agent_export.h>

#include <QTimer>
#include <QWidget>

/*
 * An indeterminate progress indicator: white spokes turning while it animates, nothing (but
 * its place) while it does not.
 */
class TARVEL_AGENT_EXPORT SpinningProgressIndicator final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SpinningProgressIndicator)
public:
    static constexpr int SpokeCount = 12;

    explicit SpinningProgressIndicator(QWidget *parent = nullptr);
    ~SpinningProgressIndicator() override;

    bool isAnimating() const { return m_timer.isActive(); }
    void setAnimating(bool animating);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void step();

    QTimer m_timer;
    int m_leadingSpoke = 0; // drawn brightest; moves on at every step
};
