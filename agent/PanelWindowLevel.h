#pragma once

#include <agent/agent_export.h>

#include <QObject>
#include <QSet>

class QWidget;

/*
 * Keeps the panel floating above other programs' windows except while one of this program's
 * own dialogs (alerts, the About box, the hot-key capture window, colour and file dialogs) or
 * a watched window such as the preferences is on screen. Window managers stack an
 * always-on-top window over every ordinary one, its own program's dialogs included; so the
 * panel leaves that layer while they show, and goes back when the last one hides.
 */
class TARVEL_AGENT_EXPORT PanelWindowLevel final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PanelWindowLevel)
public:
    explicit PanelWindowLevel(QWidget *panel, QObject *parent = nullptr);
    ~PanelWindowLevel() override;

    // A window besides the dialogs that the panel must not cover; watching twice is harmless.
    void watch(QWidget *window);
    bool isFloating() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool counts(const QWidget *window) const;
    void follow(QWidget *window, bool shown);
    void forget(QObject *window);
    void apply();

    QWidget *m_panel;
    QSet<const QObject *> m_watched;
    QSet<const QObject *> m_shown;
};
